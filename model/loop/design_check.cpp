/*
 * Runs the response for alfa first; a fault there propagates to the caller. The loop analysis and
 * both frequency curves run inside a try. A fault there is stored in loopFault, so the run and its
 * lines are still returned.
 */
#include "model/loop/design_check.h"

#include "model/core/study_limits.h"

namespace modal {

DesignCheck CheckDesign(const TModelParams& params, float alfa)
{
    DesignCheck d;
    d.response = ComputeResponse(params, alfa);
    d.responseLines = DescribeResponse(d.response);
    try {
        d.check = ComputeLoopCheck(params, d.response);
        d.checkLines = DescribeLoopCheckLines(d.response, *d.check);
        const LoopResponse continuous(LoopResponse::Kind::Continuous, params, d.response.coeffs);
        // A curve is computed only when its LoopResponse is valid; otherwise it stays empty.
        if (continuous.Valid()) d.curve = ComputeLoopCurve(continuous, kCurvePoints);
        const LoopResponse simulated(LoopResponse::Kind::Simulated, params, d.response.coeffs);
        if (simulated.Valid()) d.curveAsSimulated = ComputeLoopCurve(simulated, kCurvePoints);
    } catch (const ArithmeticFault& fault) {
        // Catching the fault here keeps the run's response and its lines in the result.
        d.loopFault = fault;
    }
    return d;
}

} // namespace modal
