#include "model/sampled/sampling_period.h"

#include <cmath>
#include <numbers>

#include "model/sampled/sampled_loop.h"

namespace modal {

namespace {

bool Passes(const LoopMargins& m, double continuousPm)
{
    return m.valid && m.closedLoopStable && m.pm && std::fabs(*m.pm - continuousPm) <= kPhaseMarginLoss;
}

} // namespace

bool KeepsPhaseMargin(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup,
    double continuousPm)
{
    return Passes(SampledMargins(params, coeffs, setup), continuousPm);
}

PeriodChoice ChooseSamplingPeriod(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup)
{
    PeriodChoice choice;
    const LoopMargins continuous = ContinuousMargins(params, coeffs);
    if (!continuous.valid || !continuous.pm || !continuous.wPm) return choice;
    choice.continuousPm = *continuous.pm;
    const double nyquistAtCrossover = std::numbers::pi / *continuous.wPm;
    choice.bracketLow = kBracketLow * nyquistAtCrossover;
    choice.bracketHigh = kBracketHigh * nyquistAtCrossover;
    auto passes = [&](double ts) {
        SampledSetup at = setup;
        at.ts = ts;
        return KeepsPhaseMargin(params, coeffs, at, choice.continuousPm);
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
    const SampledSetup& setup, double continuousPm)
{
    std::vector<PeriodRow> rows;
    for (const double factor : kPeriodTableFactors) {
        SampledSetup at = setup;
        at.ts = setup.ts * factor;
        PeriodRow row{at.ts, SampledMargins(params, coeffs, at), false};
        row.passes = Passes(row.margins, continuousPm);
        rows.push_back(row);
    }
    return rows;
}

} // namespace modal
