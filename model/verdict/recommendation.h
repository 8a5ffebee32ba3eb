#pragma once

// The sweep's recommendation: the grid alfa of least e among those whose
// design passes every requirement, beside the original rule's optimum,
// which it never changes. Each completed run of the sweep is judged by
// JudgeDesign with the coefficients designed for its alfa, its e and its
// peak |u|; a run that did not complete has no e and does not pass.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/verdict/verdict.h"

namespace modal {

struct Recommendation {
    // One per run of the sweep, in its order.
    std::vector<Verdict> verdicts;
    std::vector<bool> pass; // the run completed and its verdict passes
    // The recommended run: none when no run passes.
    std::optional<std::size_t> index;
    float alfa = 0, e = 0;
    TControllerCoeffs coeffs{};
    // When no run passes: the names of the smallest set of checks (the
    // requirements given and umax) that no completed run meets together;
    // of sets equally small the first in the order of the checks. Empty
    // when a run passes or none completed.
    std::vector<std::string> conflicts;
};

Recommendation RecommendAlfa(
    const TModelParams& params, const std::vector<SweepRunResult>& runs, const TRequirements& req);

// One English line: the recommendation and why it differs from the
// original rule's optimum (its failed checks, or a larger e), or why there
// is none.
std::string RecommendationNote(const Recommendation& recommendation, const std::vector<SweepRunResult>& runs,
    const std::optional<SweepFindings>& findings);

} // namespace modal
