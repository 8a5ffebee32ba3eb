#pragma once

// The alfas of the alfa view at which the design meets the requirements.
// The view runs no simulation, so it has no e: every requirement but e_max
// is judged (JudgeDesign, the peak on the ideal response), and a view with
// e_max among the requirements says so.

#include <vector>

#include "model/core/state.h"
#include "model/loop/alfa_view.h"
#include "model/verdict/requirements.h"

namespace modal {

// A stretch of consecutive points of the view that pass, from its first
// point's alfa to its last's.
struct AlfaSpan {
    float from = 0, to = 0;
};

struct AlfaViewVerdict {
    std::vector<bool> passes; // by point of the view
    std::vector<AlfaSpan> spans; // the passing stretches, in order
    bool withoutE = false; // e_max is required but cannot be judged here
};

AlfaViewVerdict JudgeAlfaView(const TModelParams& params, const AlfaView& view, const TRequirements& req);

} // namespace modal
