#include "model/sampled/sampling_period.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/sampled/sampled_loop.h"

namespace modal {

namespace {

bool Passes(const LoopMargins& m, double continuousPm)
{
    return m.valid && m.closedLoopStable && m.pm && std::fabs(*m.pm - continuousPm) <= kPhaseMarginLoss;
}

// Whether the requirements count: given, and any of them.
const TRequirements* Counting(const TRequirements* req)
{
    return req != nullptr && req->Any() ? req : nullptr;
}

bool PassesRequirements(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup,
    const TRequirements* req)
{
    if (req == nullptr) return true;
    const std::optional<Verdict> verdict = JudgeSampledLoop(params, coeffs, setup, *req);
    return verdict && verdict->pass;
}

} // namespace

std::optional<Verdict> JudgeSampledLoop(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements& req)
{
    if (SampleCount(params, setup.ts) > kMaxSamples) return std::nullopt;
    const SampledController controller = DiscretiseController(params, coeffs, setup);
    const SampledFigures f = SimulateSampledLoop(params, controller, setup.ts).figures;
    const Verdict linear = JudgeDesign(params, coeffs, req, NAN, NAN);
    return JudgeLoopRun(linear, req, SampledMargins(params, coeffs, setup),
        LoopRunFigures{f.e, f.overshootPct, f.settlingTime, f.umaxApplied, f.umax});
}

bool KeepsPhaseMargin(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup,
    double continuousPm)
{
    return Passes(SampledMargins(params, coeffs, setup), continuousPm);
}

PeriodChoice ChooseSamplingPeriod(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements* given)
{
    const TRequirements* req = Counting(given);
    PeriodChoice choice;
    const LoopMargins continuous = ContinuousMargins(params, coeffs);
    if (!continuous.valid || !continuous.pm || !continuous.wPm) return choice;
    choice.continuousPm = *continuous.pm;
    const double nyquistAtCrossover = std::numbers::pi / *continuous.wPm;
    choice.bracketLow = kBracketLow * nyquistAtCrossover;
    choice.bracketHigh = kBracketHigh * nyquistAtCrossover;
    choice.requirements = req != nullptr;
    if (req != nullptr) {
        // Above the period of kMaxSamples samples, whose response can be judged.
        choice.bracketLow = std::max(choice.bracketLow, 1.01 * params.tfinite / (kMaxSamples - 1));
        if (!(choice.bracketLow < choice.bracketHigh)) return choice;
    }
    auto passes = [&](double ts) {
        SampledSetup at = setup;
        at.ts = ts;
        return KeepsPhaseMargin(params, coeffs, at, choice.continuousPm) &&
            PassesRequirements(params, coeffs, at, req);
    };
    double low = choice.bracketLow;
    double high = choice.bracketHigh;
    if (!passes(low)) return choice;
    if (passes(high)) {
        choice.ts = high;
        return choice;
    }
    while (high / low - 1 > kPeriodTolerance) {
        const double middle = std::sqrt(low * high);
        (passes(middle) ? low : high) = middle;
    }
    choice.ts = low;
    return choice;
}

std::vector<PeriodRow> PeriodTable(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, double continuousPm, const TRequirements* given)
{
    const TRequirements* req = Counting(given);
    std::vector<PeriodRow> rows;
    for (const double factor : kPeriodTableFactors) {
        SampledSetup at = setup;
        at.ts = setup.ts * factor;
        PeriodRow row{at.ts, SampledMargins(params, coeffs, at), false};
        row.passes = Passes(row.margins, continuousPm) && PassesRequirements(params, coeffs, at, req);
        rows.push_back(row);
    }
    return rows;
}

} // namespace modal
