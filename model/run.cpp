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

#include "model/commands.h"

namespace modal {

namespace {

bool AllFinite(const RunState& s)
{
    return std::isfinite(s.q) && std::isfinite(s.q1) && std::isfinite(s.q2) && std::isfinite(s.m0) &&
           std::isfinite(s.m1) && std::isfinite(s.m2) && std::isfinite(s.m3) && std::isfinite(s.m4) &&
           std::isfinite(s.u) && std::isfinite(s.E);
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

template <bool Checked>
RunOutcome RunLoop(const TModelParams& p, const RunConstants& k, TRunResult& result)
{
    RunState s;
    float umax = 0;
    std::int64_t steps = 0;
    const float tfinite = p.tfinite;
    const bool fast = !Checked && k.divisorsNonZero;
    while (s.t < tfinite) {
        if (fast) {
            // No division can fault and no intermediate can overflow the
            // extended range, so the only possible fault is a store leaving
            // the float range, which leaves an infinity or NaN in the state.
            // Such a step is taken again with every operation checked, which
            // raises the fault exactly where it happens.
            RunState next = s;
            Step<false>(next, k);
            if (AllFinite(next)) {
                s = next;
            } else {
                Step<true>(s, k);
            }
        } else {
            Step<true>(s, k);
        }
        ++steps;
        umax = std::max(umax, std::fabs(s.u));
        if (s.E > 10) return RunOutcome::Diverged;
        const float t = Store(X(s.t) + k.dt);
        if (t == s.t) return RunOutcome::TimeStalled;
        s.t = t;
    }
    result.e = Store(X(s.E) * X(p.x1));
    result.umax = umax;
    result.steps = steps;
    return RunOutcome::Completed;
}

RunOutcome RunModel(TModelState& state, float alfa, TRunResult& result)
{
    ComputeCoefficients(state, alfa);
    return RunLoop<false>(state.params, RunConstants::From(state.params, state.coeffs), result);
}

RunOutcome RunModelAlwaysChecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result)
{
    return RunLoop<true>(p, RunConstants::From(p, c), result);
}

RunOutcome RunModelUnchecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result)
{
    const RunConstants k = RunConstants::From(p, c);
    RunState s;
    float umax = 0;
    std::int64_t steps = 0;
    while (s.t < p.tfinite) {
        Step<false>(s, k);
        ++steps;
        umax = std::max(umax, std::fabs(s.u));
        if (s.E > 10) return RunOutcome::Diverged;
        const float t = static_cast<float>(X(s.t) + k.dt);
        if (t == s.t) return RunOutcome::TimeStalled;
        s.t = t;
    }
    result.e = static_cast<float>(X(s.E) * X(p.x1));
    result.umax = umax;
    result.steps = steps;
    return RunOutcome::Completed;
}

} // namespace modal
