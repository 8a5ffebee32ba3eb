#pragma once

// The sampled controller as C source for a target: modal_controller.h and
// modal_controller.c, C99, no dynamic memory and no library at all (the
// saturation is two comparisons), and the same difference equation as plain
// text. Every coefficient is printed as printf's "%.17g" would print it in
// the C locale, so the compiled constants are the doubles computed here:
// the compiled controller steps exactly as model/sampled/sampled_loop.h
// simulates it, up to the order of its additions.
//
//     typedef struct { double x[MODAL_CONTROLLER_STATES]; } modal_controller_state;
//     void   modal_controller_reset(modal_controller_state *s);
//     double modal_controller_step(modal_controller_state *s, double setpoint, double measured);
//
// step takes r[k] and y[k] at sample k, advances the state and returns
// sat(u[k]), the output to hold until the next sample.

#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/sampled/sampled_controller.h"

namespace modal {

struct ControllerExport {
    TModelParams params;
    double alfa = 0;
    TControllerCoeffs coeffs;
    SampledSetup setup;
    SampledController controller;
    std::string settingsSha256; // 64 hex digits
    std::string version; // the program's
};

inline constexpr char kExportHeaderName[] = "modal_controller.h";
inline constexpr char kExportSourceName[] = "modal_controller.c";

// The shortest "%.17g" text of value with '.' whatever the locale, with
// ".0" added where it would read as an integer in C.
std::string CDouble(double value);

std::string ExportHeader(const ControllerExport& e);
std::string ExportSource(const ControllerExport& e);

// The difference equation with its numbers, one line each.
std::vector<std::string> DescribeDifferenceEquation(const ControllerExport& e);

} // namespace modal
