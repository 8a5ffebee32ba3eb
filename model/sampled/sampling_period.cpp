/*
 * Finds the longest sampling period whose sampled loop keeps its phase margin within
 * kPhaseMarginLoss of the continuous one, and tabulates the same test over multiples of a period.
 * A period passes when its margins are valid, its closed loop is stable, and, when requirements
 * count, a simulated run at that period passes them too. Requirements judges the design once and
 * reuses that verdict for every period tried. The search bisects geometrically between brackets
 * set by the continuous crossover.
 */
#include "model/sampled/sampling_period.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/sampled/sampled_loop.h"

namespace modal {

namespace {

bool Passes(const LoopMargins& m, double continuousPm)
{
    // fabs makes a gain in margin of more than kPhaseMarginLoss fail as well as a loss.
    return m.valid && m.closedLoopStable && m.pm && std::fabs(*m.pm - continuousPm) <= kPhaseMarginLoss;
}

// Whether the requirements count: given, and any of them.
const TRequirements* Counting(const TRequirements* req)
{
    // No requirements, or none set, give nullptr, for which PassedAt passes every period.
    return req != nullptr && req->Any() ? req : nullptr;
}

// The verdict on the sampled loop at setup.ts with its margins already
// found; linear is the design's own verdict on req. None above kMaxSamples.
std::optional<Verdict> JudgeWithMargins(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements& req, const Verdict& linear, const LoopMargins& margins)
{
    // Beyond kMaxSamples no run is simulated; PassedAt reads the nullopt as a failure.
    if (SampleCount(params, setup.ts) > kMaxSamples) return std::nullopt;
    const SampledController controller = DiscretiseController(params, coeffs, setup);
    return JudgeSampledFigures(
        linear, req, margins, SimulateSampledLoop(params, controller, setup.ts).figures);
}

// The requirements a period must pass, with the design's own verdict on
// them, made once for all the periods tried.
struct Requirements {
    const TRequirements* req = nullptr; // none when they do not count
    Verdict linear;

    Requirements(const TModelParams& params, const TControllerCoeffs& coeffs, const TRequirements* given)
        : req(Counting(given))
    {
        if (req != nullptr) linear = JudgeDesign(params, coeffs, *req, NAN, NAN);
    }

    // Whether the loop at setup.ts, with these margins, passes them.
    bool PassedAt(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup,
        const LoopMargins& margins) const
    {
        if (req == nullptr) return true;
        const std::optional<Verdict> verdict = JudgeWithMargins(params, coeffs, setup, *req, linear, margins);
        return verdict && verdict->pass;
    }
};

} // namespace

Verdict JudgeSampledFigures(
    const Verdict& linear, const TRequirements& req, const LoopMargins& margins, const SampledFigures& f)
{
    return JudgeLoopRun(
        linear, req, margins, LoopRunFigures{f.e, f.overshootPct, f.settlingTime, f.umaxApplied, f.umax});
}

std::optional<Verdict> JudgeSampledLoop(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements& req)
{
    return JudgeWithMargins(params, coeffs, setup, req, JudgeDesign(params, coeffs, req, NAN, NAN),
        SampledMargins(params, coeffs, setup));
}

bool KeepsPhaseMargin(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup,
    double continuousPm)
{
    return Passes(SampledMargins(params, coeffs, setup), continuousPm);
}

PeriodChoice ChooseSamplingPeriod(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements* given)
{
    const Requirements requirements(params, coeffs, given);
    const TRequirements* req = requirements.req;
    PeriodChoice choice;
    const LoopMargins continuous = ContinuousMargins(params, coeffs);
    if (!continuous.valid || !continuous.pm || !continuous.wPm) return choice;
    choice.continuousPm = *continuous.pm;
    // The period whose Nyquist frequency pi / Ts falls at the crossover: wPm = 10 rad/s gives
    // about 0.314 s, and the brackets are multiples of it.
    const double nyquistAtCrossover = std::numbers::pi / *continuous.wPm;
    choice.bracketLow = kBracketLow * nyquistAtCrossover;
    choice.bracketHigh = kBracketHigh * nyquistAtCrossover;
    choice.requirements = req != nullptr;
    if (req != nullptr) {
        // Above the period of kMaxSamples samples, whose response can be judged.
        choice.bracketLow = std::max(choice.bracketLow, 1.01 * params.tfinite / (kMaxSamples - 1));
        // When that raise passes the upper bracket, no period is chosen.
        if (!(choice.bracketLow < choice.bracketHigh)) return choice;
    }
    auto passes = [&](double ts) {
        SampledSetup at = setup;
        at.ts = ts;
        const LoopMargins margins = SampledMargins(params, coeffs, at);
        return Passes(margins, choice.continuousPm) && requirements.PassedAt(params, coeffs, at, margins);
    };
    double low = choice.bracketLow;
    double high = choice.bracketHigh;
    // If even the short end fails, no period is chosen.
    if (!passes(low)) return choice;
    // A passing long end is taken as it is: the search never looks above the bracket.
    if (passes(high)) {
        choice.ts = high;
        return choice;
    }
    // Each step keeps low passing and high failing and halves the ratio's logarithm; 0.01 and 0.04
    // try 0.02. The last passing period is returned.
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
    const Requirements requirements(params, coeffs, given);
    std::vector<PeriodRow> rows;
    for (const double factor : kPeriodTableFactors) {
        SampledSetup at = setup;
        at.ts = setup.ts * factor;
        PeriodRow row{at.ts, SampledMargins(params, coeffs, at), false};
        // The same test the search applies, so a row and the choice agree at equal periods.
        row.passes = Passes(row.margins, continuousPm) && requirements.PassedAt(params, coeffs, at, row.margins);
        rows.push_back(row);
    }
    return rows;
}

} // namespace modal
