/*
 * Re-judges a linear design's verdict with the real loop's figures. The set-point checks take the
 * real loop's overshoot, settling time, e and applied peak. ms_max may be recomputed with the
 * filtered controller, and the other checks are kept. The overall pass is then recomputed.
 */
#include "model/verdict/real_loop_verdict.h"

#include <cmath>
#include <string>

#include "model/real_loop/sensitivity.h"

namespace modal {

namespace {

// The frequencies of the realised controller's |S|, before the peak's refinement.
constexpr int kSensitivityPoints = 200;

// Non-finite values count as missing and fail. Otherwise slack is non-negative on the good side:
// an overshoot limit of 10 with a value of 12 gives a slack of -2 and a failure.
void SetValue(RequirementCheck& check, std::optional<double> value)
{
    check.value = value && std::isfinite(*value) ? value : std::nullopt;
    check.slack.reset();
    check.pass = false;
    if (check.value) {
        check.slack = CheckIsMaximum(check.name) ? check.limit - *check.value : *check.value - check.limit;
        check.pass = *check.slack >= 0;
    }
}

} // namespace

Verdict JudgeRealLoop(const TModelParams& params, const TControllerCoeffs& coeffs, const TRequirements& req,
    const Verdict& linear, const std::optional<RealLoopSetpoint>& setpoint, double derivativeFilter)
{
    Verdict verdict = linear;
    for (RequirementCheck& check : verdict.checks) {
        const std::string& name = check.name;
        const bool fromRun = name == "overshoot_max" || name == "settling_max" || name == "e_max" || name == "umax";
        if (fromRun) {
            // The notes and simulated peak inherited from the linear verdict describe the ideal
            // response, so they are cleared before the real loop's values go in.
            check.note.clear();
            check.valueSimulated.reset();
            if (!setpoint) {
                SetValue(check, std::nullopt);
                check.note = "no_real_loop";
            } else if (name == "overshoot_max") {
                SetValue(check, setpoint->overshootPct);
            } else if (name == "settling_max") {
                SetValue(check, setpoint->settlingTime);
                if (!setpoint->settlingTime) check.note = "not_settled";
            } else if (name == "e_max") {
                SetValue(check, setpoint->e);
            } else {
                SetValue(check, setpoint->umaxApplied);
                check.valueSimulated = setpoint->umaxUnsaturated;
            }
        } else if (name == "ms_max" && req.msMax && check.note.empty() && derivativeFilter > 0) {
            const SensitivityCurves s = ComputeSensitivity(params, coeffs, derivativeFilter, kSensitivityPoints);
            SetValue(check, s.valid ? std::optional(s.ms.value) : std::nullopt);
        }
    }
    // Recomputed from scratch because the checks above may have changed either way.
    verdict.pass = true;
    for (const RequirementCheck& check : verdict.checks)
        verdict.pass = verdict.pass && check.pass;
    return verdict;
}

} // namespace modal
