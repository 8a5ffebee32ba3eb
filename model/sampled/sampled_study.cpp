/*
 * Checks whether a setup can be studied, then builds the study. StudySampled fills the export
 * record, discretises the controller, simulates the sampled loop, and adds the continuous figures,
 * both loops' margins, the period choice and the period table. Only when requirements count does
 * it also give a verdict. SampledStudyProblem must return none before StudySampled is called.
 */
#include "model/sampled/sampled_study.h"

#include <cmath>

#include "model/core/log_format.h"

namespace modal {

std::optional<std::string> SampledStudyProblem(const TModelParams& params, const SampledSetup& setup)
{
    if (auto problem = SampledProblem(setup)) return problem;
    // SampleCount includes k = 0, so the limit applies to N + 1 samples.
    if (SampleCount(params, setup.ts) > kMaxSamples) {
        return "Ts " + SignificantText(setup.ts, 6) + " s makes more than " + std::to_string(kMaxSamples) +
            " samples over tfinite";
    }
    return std::nullopt;
}

SampledStudy StudySampled(const TModelParams& params, double alfa, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements* req)
{
    SampledStudy s;
    ControllerExport& code = s.code;
    code.params = params;
    code.alfa = alfa;
    code.coeffs = coeffs;
    code.setup = setup;
    code.controller = DiscretiseController(params, coeffs, setup);
    s.response = SimulateSampledLoop(params, code.controller, setup.ts);
    s.continuous = ContinuousFigures(params, coeffs);
    s.sampledMargins = SampledMargins(params, coeffs, setup);
    s.continuousMargins = ContinuousMargins(params, coeffs);
    s.period = ChooseSamplingPeriod(params, coeffs, setup, req);
    // The table's rows are judged against the continuous phase margin that the choice found.
    s.table = PeriodTable(params, coeffs, setup, s.period.continuousPm, req);
    if (req != nullptr && req->Any()) {
        s.verdict = JudgeSampledFigures(
            JudgeDesign(params, coeffs, *req, NAN, NAN), *req, s.sampledMargins, s.response.figures);
    }
    return s;
}

} // namespace modal
