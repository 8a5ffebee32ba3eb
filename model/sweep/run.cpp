// The closed-loop run: the fast path and its checked fallback over the
// step of model/sweep/run_kernel.h, where the equations and the rounding rule are
// stated.

#include "model/sweep/run_kernel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/sweep/commands.h"

namespace modal {

// The kernel's exactness rests on x87 extended precision: a 64-bit
// significand and a 15-bit exponent.
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
    "the run needs the 80-bit x87 long double");

namespace {

// Steps of a run between two looks at the state for a fault.
constexpr std::int64_t kBlockSteps = 1024;

// A value that left the float range stays out of it: every state variable
// but u takes its own last value into its next one, and u feeds q2. So a
// fault anywhere in a block leaves an infinity or NaN among these.
bool AllFinite(const RunState& s)
{
    return std::isfinite(s.q) && std::isfinite(s.q1) && std::isfinite(s.q2) && std::isfinite(s.m0) &&
        std::isfinite(s.m1) && std::isfinite(s.m2) && std::isfinite(s.m3) && std::isfinite(s.m4) &&
        std::isfinite(s.u) && std::isfinite(s.E) && std::isfinite(s.t);
}

// The checked steps to the run's end, kept out of line: the fast path's
// loop stays small.
[[gnu::noinline]] RunOutcome CheckedToTheEnd(RunProgress& g, const RunConstants& k, float tfinite)
{
    return *StepsOf<true>(g, k, tfinite, kUnlimitedSteps);
}

RunOutcome Finish(const RunProgress& g, RunOutcome outcome, float x1, TRunResult& result)
{
    if (outcome == RunOutcome::Completed) {
        result.e = Store(X(g.s.E) * X(x1));
        result.umax = g.umax;
        result.steps = g.steps;
    }
    return outcome;
}

// The fast path runs the steps unchecked, a block at a time, and runs a
// block again from its start with every operation checked when it leaves a
// non-finite value behind. It raises the same fault at the same operation,
// with the same state, as checking everything would, because:
//
// 1. With a2, tay1, tay2 and dt non-zero no division can fault: the divisors
//    are these, dt*dt (the square of a non-zero float is non-zero in the
//    extended range) and 1/a2. Every operand is a finite float, so no
//    intermediate of one assignment can leave the extended range (none
//    comes near 1e200, the limit is about 1e4932) and none is a NaN. The
//    only fault left is a store that leaves the float range: an overflow.
// 2. Checked and unchecked steps are one template: the same expressions in
//    the same order, rounded by the same conversion to float; the checked
//    one only adds comparisons that throw. invA2 is 1/a2 in extended
//    precision either way. With contraction into fused operations off
//    (-ffp-contract=off, part of the library's public usage since Step is
//    compiled where it is used) both give the same bits.
// 3. Unchecked, an overflowing store leaves an infinity. A temporary
//    d0..d4, dm, d2m passes it on within the same step: into m0..m4 (times
//    the finite non-zero dt), or into u (b1 or b2 times infinity, infinite
//    or NaN since 0 * infinity is NaN). q, q1, q2, m0..m4, E and t add their
//    own last value into the next, so once non-finite they stay so; u feeds
//    q2 at the next step (Ku is non-zero, or the coefficients faulted). So
//    a fault anywhere in a block leaves a non-finite value among the state
//    at its end, and a block that ends all finite had no fault.
// 4. The unchecked block may end with an outcome made from the non-finite
//    values: an infinite E passes 10 (Diverged); a NaN in E fails that test,
//    so the steps go on to tfinite (Completed); an infinite t ends the time
//    loop (Completed). So the non-finite check must come before the block's
//    outcome is used: the outcome of a faulted block is never the run's.
template <bool Stoppable>
[[gnu::always_inline]] inline std::optional<RunOutcome> FastSteps(
    RunProgress& g, const RunConstants& k, float tfinite, const std::stop_token& stop)
{
    if (!k.divisorsNonZero) return CheckedToTheEnd(g, k, tfinite);
    for (;;) {
        if constexpr (Stoppable) {
            if (stop.stop_requested()) return std::nullopt;
        }
        const RunProgress start = g;
        std::optional<RunOutcome> outcome = StepsOf<false>(g, k, tfinite, kBlockSteps);
        if (!AllFinite(g.s)) {
            g = start;
            outcome = CheckedToTheEnd(g, k, tfinite);
        }
        if (outcome) return outcome;
    }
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

std::optional<RunOutcome> RunSteps(RunProgress& g, const RunConstants& k, float tfinite, std::stop_token stop)
{
    return FastSteps<true>(g, k, tfinite, stop);
}

RunOutcome RunStepsAlwaysChecked(RunProgress& g, const RunConstants& k, float tfinite)
{
    return CheckedToTheEnd(g, k, tfinite);
}

// Both step a progress and constants of their own, which the compiler knows
// nothing else sees: faster than stepping through the caller's memory
// (docs/benchmarks.md).
std::optional<RunOutcome> RunModelUnlessStopped(
    TModelState& state, float alfa, TRunResult& result, std::stop_token stop)
{
    ComputeCoefficients(state, alfa);
    const TModelParams& p = state.params;
    const RunConstants k = RunConstants::From(p, state.coeffs);
    RunProgress g;
    const std::optional<RunOutcome> outcome = FastSteps<true>(g, k, p.tfinite, stop);
    if (!outcome) return std::nullopt;
    return Finish(g, *outcome, p.x1, result);
}

std::optional<RunOutcome> RunWithCoefficients(
    const TModelParams& p, const TControllerCoeffs& c, TRunResult& result, std::stop_token stop)
{
    const RunConstants k = RunConstants::From(p, c);
    RunProgress g;
    const std::optional<RunOutcome> outcome = FastSteps<true>(g, k, p.tfinite, stop);
    if (!outcome) return std::nullopt;
    return Finish(g, *outcome, p.x1, result);
}

RunOutcome RunModel(TModelState& state, float alfa, TRunResult& result)
{
    ComputeCoefficients(state, alfa);
    const TModelParams& p = state.params;
    const RunConstants k = RunConstants::From(p, state.coeffs);
    RunProgress g;
    return Finish(g, *FastSteps<false>(g, k, p.tfinite, {}), p.x1, result);
}

RunOutcome RunModelAlwaysChecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result)
{
    RunProgress g;
    return Finish(g, RunStepsAlwaysChecked(g, RunConstants::From(p, c), p.tfinite), p.x1, result);
}

RunOutcome RunModelUnchecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result)
{
    RunProgress g;
    const RunOutcome outcome = *StepsOf<false>(g, RunConstants::From(p, c), p.tfinite, kUnlimitedSteps);
    if (outcome == RunOutcome::Completed) {
        result.e = static_cast<float>(X(g.s.E) * X(p.x1));
        result.umax = g.umax;
        result.steps = g.steps;
    }
    return outcome;
}

} // namespace modal
