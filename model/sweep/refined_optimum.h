#pragma once

// What the sweep's grid of alfas leaves open, found after it.
//
// alfa** is the first alfa of the grid whose peak control passed u0, so an
// optimum set by the limit exceeds it by up to one alfastep. The refined
// limit is an alfa where the peak crosses u0: bisection over the
// floats between the run before alfa** (within u0) and alfa** (past it), each
// a RunModel run with the program's own arithmetic, until the two are
// adjacent floats:
//     peak(alfa) <= u0 < peak(next float above alfa).
// The peak need not grow with alfa everywhere (the rounding noise of the
// differences is not smooth, and jagged from one float to the next), so
// this is a crossing of u0 between the two grid alfas, the one the
// bisection reaches; a float above it may keep u0 again, so no text that
// shows it calls it the largest alfa within u0.
//
// With a vector run kernel the probes' whole runs are made several at a
// time in its lanes, ahead of the walk that uses them (see LaneBisection in
// refined_optimum.cpp); the probes, the path and the result are the same
// bit for bit.

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "model/core/host.h"
#include "model/core/state.h"

namespace modal {

struct RefinedLimit {
    float alfa = 0; // below the crossing: its peak stays within u0
    float e = 0; // its run's error
    float umax = 0; // its run's peak control, <= u0
    TControllerCoeffs coeffs; // Ke, b2, b1 for it
    float alfaAbove = 0; // the next float above alfa
    float umaxAbove = 0; // its peak, > u0 (0 when its run did not complete)
    int runs = 0; // runs the bisection made
};

// Nothing when the sweep never passed u0, or passed it at its first alfa.
// Throws ArithmeticFault only where a run of the two grid alfas would.
std::optional<RefinedLimit> RefineLimit(const TModelParams& params, const SweepFindings& findings);

// RefineLimit for work done beside the sweep: nothing, with stopped set,
// once stop is requested before it ends.
std::optional<RefinedLimit> RefineLimit(
    const TModelParams& params, const SweepFindings& findings, std::stop_token stop, bool& stopped);

// Notes on a sweep's result, one English line each, for stderr or a status
// bar: the refined limit, a sweep that ended before alfa2 (so the minimum of
// e is the minimum up to there), an optimum on alfa1.
std::vector<std::string> SweepNotes(
    const TModelParams& params, const SweepFindings& findings, const std::optional<RefinedLimit>& refined);

} // namespace modal
