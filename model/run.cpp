// The closed-loop run.
//
// Plant (output q, control u, set point 1):
//     q' = q1,  q1' = q2,  a2 q2' = Ku u - q1 - a1 q2
// Measuring chain of five first-order lags, output m4:
//     tay1 m0' = q - m0,   tay1 m1' = m0 - m1,
//     tay2 m2' = m1 - m2,  tay2 m3' = m2 - m3,  tay2 m4' = m3 - m4
// Controller, with m4' and m4'' taken as backward differences over steps:
//     u = Ke (1 - m4 - b1 m4' - b2 m4'')
// Criterion:
//     E = integral of |1 - q| dt,  e = x1 E
//
// Explicit Euler with the step dt from rest. Every assignment of a step is
// evaluated in extended precision and rounded to float when stored (see
// model/arith.h); the plant sees the control computed at the end of the
// previous step. The number of steps is what float accumulation of t gives:
// 99937 for dt = 0.0001 and tfinite = 10.

#include "model/run_kernel.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "model/commands.h"

namespace modal {

namespace {

// Steps of a run between two looks at the state for a fault.
constexpr std::int64_t kBlockSteps = 1024;

struct Progress {
    RunState s;
    float umax = 0;
    std::int64_t steps = 0;
};

// A value that left the float range stays out of it: every state variable
// but u takes its own last value into its next one, and u feeds q2. So a
// fault anywhere in a block leaves an infinity or NaN among these.
bool AllFinite(const RunState& s)
{
    return std::isfinite(s.q) && std::isfinite(s.q1) && std::isfinite(s.q2) && std::isfinite(s.m0) &&
        std::isfinite(s.m1) && std::isfinite(s.m2) && std::isfinite(s.m3) && std::isfinite(s.m4) &&
        std::isfinite(s.u) && std::isfinite(s.E) && std::isfinite(s.t);
}

// Makes up to maxSteps steps; gives the outcome when the run ends inside
// them, nullopt when the steps ran out first.
template <bool Checked>
std::optional<RunOutcome> RunSteps(Progress& g, const RunConstants& k, float tfinite, std::int64_t maxSteps)
{
    RunState& s = g.s;
    for (std::int64_t n = 0; n < maxSteps; ++n) {
        if (!(s.t < tfinite)) return RunOutcome::Completed;
        Step<Checked>(s, k);
        ++g.steps;
        g.umax = std::max(g.umax, std::fabs(s.u));
        if (s.E > 10) return RunOutcome::Diverged;
        const float t = Round<Checked>(X(s.t) + k.dt);
        if (t == s.t) return RunOutcome::TimeStalled;
        s.t = t;
    }
    return std::nullopt;
}

constexpr std::int64_t kUnlimited = INT64_MAX;

RunOutcome Finish(const Progress& g, RunOutcome outcome, float x1, TRunResult& result)
{
    if (outcome == RunOutcome::Completed) {
        result.e = Store(X(g.s.E) * X(x1));
        result.umax = g.umax;
        result.steps = g.steps;
    }
    return outcome;
}

} // namespace

RunConstants RunConstants::From(const TModelParams& p, const TControllerCoeffs& c)
{
    RunConstants k;
    k.Ku = X(p.Ku);
    k.a1 = X(p.a1);
    k.a2 = X(p.a2);
    k.tay1 = X(p.tay1);
    k.tay2 = X(p.tay2);
    k.dt = X(p.dt);
    k.dt2 = k.dt * k.dt;
    k.Ke = X(c.Ke);
    k.b1 = X(c.b1);
    k.b2 = X(c.b2);
    k.divisorsNonZero = p.a2 != 0 && p.tay1 != 0 && p.tay2 != 0 && p.dt != 0;
    k.invA2 = k.divisorsNonZero ? 1 / k.a2 : 0;
    return k;
}

RunOutcome RunModel(TModelState& state, float alfa, TRunResult& result)
{
    ComputeCoefficients(state, alfa);
    const TModelParams& p = state.params;
    const RunConstants k = RunConstants::From(p, state.coeffs);
    Progress g;
    if (!k.divisorsNonZero) {
        return Finish(g, *RunSteps<true>(g, k, p.tfinite, kUnlimited), p.x1, result);
    }
    // With non-zero divisors no division can fault and no intermediate can
    // leave the extended range, so the only possible fault is a store leaving
    // the float range. The steps run unchecked, a block at a time; a block
    // that leaves a non-finite value behind is run again from its start with
    // every operation checked, which raises the fault exactly where it is.
    for (;;) {
        const Progress start = g;
        std::optional<RunOutcome> outcome = RunSteps<false>(g, k, p.tfinite, kBlockSteps);
        if (!AllFinite(g.s)) {
            g = start;
            outcome = RunSteps<true>(g, k, p.tfinite, kUnlimited);
        }
        if (outcome) return Finish(g, *outcome, p.x1, result);
    }
}

RunOutcome RunModelAlwaysChecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result)
{
    Progress g;
    return Finish(g, *RunSteps<true>(g, RunConstants::From(p, c), p.tfinite, kUnlimited), p.x1, result);
}

RunOutcome RunModelUnchecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result)
{
    Progress g;
    const RunOutcome outcome = *RunSteps<false>(g, RunConstants::From(p, c), p.tfinite, kUnlimited);
    if (outcome == RunOutcome::Completed) {
        result.e = static_cast<float>(X(g.s.E) * X(p.x1));
        result.umax = g.umax;
        result.steps = g.steps;
    }
    return outcome;
}

} // namespace modal
