#pragma once

// What the sweep's grid of alfas leaves open, found after it.
//
// alfa** is the first alfa of the grid whose peak control passed u0, so an
// optimum set by the limit exceeds it by up to one alfastep. The refined
// limit is the largest alfa whose peak stays within u0: bisection over the
// floats between the run before alfa** (within u0) and alfa** (past it), each
// a RunModel run with the program's own arithmetic, until the two are
// adjacent floats:
//     peak(alfa) <= u0 < peak(next float above alfa).
// The peak need not grow with alfa everywhere (the rounding noise of the
// differences is not smooth), so this is a crossing of u0 between the two
// grid alfas, the largest one the bisection reaches from below.

#include <optional>
#include <string>
#include <vector>

#include "model/host.h"
#include "model/state.h"

namespace modal {

struct RefinedLimit {
    float alfa = 0; // the largest alfa found whose peak stays within u0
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

// Notes on a sweep's result, one English line each, for stderr or a status
// bar: the refined limit, a sweep that ended before alfa2 (so the minimum of
// e is the minimum up to there), an optimum on alfa1.
std::vector<std::string> SweepNotes(
    const TModelParams& params, const SweepFindings& findings, const std::optional<RefinedLimit>& refined);

} // namespace modal
