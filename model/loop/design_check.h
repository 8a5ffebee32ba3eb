#pragma once

// The design check of one alfa, computed once for every front end: the run
// with its figures, poles and verdict, the loop beside it (margins, ideal
// response, noise), the lines that describe both, and the loop's frequency
// response as the Bode and Nyquist charts draw it. The command line prints
// its lines, the window and the report draw it.

#include <optional>
#include <vector>

#include "model/core/arith.h"
#include "model/core/shown_text.h"
#include "model/core/state.h"
#include "model/loop/loop_check.h"
#include "model/loop/loop_margins.h"
#include "model/loop/response.h"

namespace modal {

struct DesignCheck {
    TResponse response;
    std::vector<ResponseLine> responseLines; // DescribeResponse
    // The loop beside the run; none when its analysis met a fault, which
    // loopFault then holds: the run and its lines stand without it.
    std::optional<LoopCheck> check;
    std::optional<ArithmeticFault> loopFault;
    std::vector<ShownLine> checkLines; // DescribeLoopCheckLines
    // L over kCurvePoints frequencies, continuous and as simulated; empty
    // when that loop does not exist.
    LoopCurve curve;
    LoopCurve curveAsSimulated;
};

// The check of alfa on these values. A fault of the run itself is thrown
// (ArithmeticFault), as ComputeResponse throws it.
DesignCheck CheckDesign(const TModelParams& params, float alfa);

} // namespace modal
