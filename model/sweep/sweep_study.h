#pragma once

// A sweep's study, completed: what its grid found, the refined limit
// between the grid's alfas, and the notes on both. Front ends show it as it
// is; none of them refines or writes notes of its own.

#include <optional>
#include <string>
#include <vector>

#include "model/core/arith.h"
#include "model/core/state.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/refined_optimum.h"

namespace modal {

struct SweepStudy {
    SweepFindings findings;
    // RefineLimit's: nothing when there is nothing to refine, or the
    // refinement faulted.
    std::optional<RefinedLimit> refined;
    // The refinement's fault, where one of its runs faulted; the grid's
    // alfa** stands.
    std::optional<ArithmeticFault> fault;
    // SweepNotes for the findings and the refined limit, one English line each.
    std::vector<std::string> notes;
};

// The study of a sweep that ended with findings, run with params. The
// refinement is ahead's when it started one for these values (the sweep
// starts it beside its runs), else made on the caller's thread.
SweepStudy CompleteSweep(RefineAhead* ahead, const TModelParams& params, const SweepFindings& findings);

} // namespace modal
