#pragma once

// Choosing the sampling period: the largest Ts at which the sampled loop
// (model/sampled/sampled_loop.h) is stable and keeps its phase margin within
// kPhaseMarginLoss degrees of the continuous design's
// (model/loop/loop_margins.h), the derivative filter and the delay as set.
//
// The phase the sampled loop loses grows with Ts (the hold alone costs
// w Ts / 2 at the crossover w), so the Ts that pass form an interval from
// zero, whose end is found by bisection on log Ts over the bracket
// [kBracketLow, kBracketHigh] times pi / wc, wc the continuous gain
// crossover (a period of pi / wc puts the Nyquist frequency on it), to a
// relative width of kPeriodTolerance. The Ts returned passes; a Ts larger
// by that tolerance does not.
//
// With requirements (model/verdict/requirements.h), a Ts passes only if the
// sampled loop also passes them (JudgeSampledLoop below): its margins, its
// response's figures and its applied peak |u|. Its response is simulated
// at each Ts tried, so the bracket then starts no lower than the period of
// kMaxSamples samples over tfinite.

#include <optional>
#include <vector>

#include "model/core/state.h"
#include "model/loop/loop_margins.h"
#include "model/sampled/sampled_controller.h"
#include "model/sampled/sampled_loop.h"
#include "model/verdict/verdict.h"

namespace modal {

inline constexpr double kPhaseMarginLoss = 5; // degrees
inline constexpr double kBracketLow = 1e-5;
inline constexpr double kBracketHigh = 1;
inline constexpr double kPeriodTolerance = 1e-3;

// Whether the sampled loop at setup.ts passes: stable, and its phase margin
// within kPhaseMarginLoss of continuousPm.
bool KeepsPhaseMargin(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup,
    double continuousPm);

// The verdict on the sampled loop at setup.ts against req (model/verdict/
// verdict.h, JudgeLoopRun): none when it has more than kMaxSamples samples.
std::optional<Verdict> JudgeSampledLoop(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements& req);
// The same judgement of a sampled loop whose margins and response figures
// are known; linear is the design's own verdict on req (JudgeDesign).
Verdict JudgeSampledFigures(
    const Verdict& linear, const TRequirements& req, const LoopMargins& margins, const SampledFigures& figures);

struct PeriodChoice {
    std::optional<double> ts; // none when even the bracket's low end fails, or the design has no margin
    double continuousPm = 0; // degrees
    double bracketLow = 0, bracketHigh = 0; // s
    bool requirements = false; // whether a Ts had to pass the requirements too
};
// req: the requirements a Ts must pass too; none, or none given, for the
// phase margin alone.
PeriodChoice ChooseSamplingPeriod(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements* req = nullptr);

// A row of the table over a few periods.
struct PeriodRow {
    double ts = 0;
    LoopMargins margins;
    bool passes = false; // keeps the phase margin, and passes the requirements when they count
};
// The periods ts times each factor, with their margins.
inline constexpr double kPeriodTableFactors[] = {0.25, 0.5, 1, 2, 4};
std::vector<PeriodRow> PeriodTable(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, double continuousPm, const TRequirements* req = nullptr);

} // namespace modal
