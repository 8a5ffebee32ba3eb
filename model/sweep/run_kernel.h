#pragma once

// The closed-loop run: its equations, stated here once, and one Euler step
// of them, shared by the checked run and the unchecked variants used to
// cross-check it and to measure the cost of the checks. The design check's
// linear models (model/loop/loop_model.h) are these equations in double
// precision; tests/model/loop/loop_model_test.cpp holds the two together.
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
// model/core/arith.h); the plant sees the control computed at the end of the
// previous step. The number of steps is what float accumulation of t gives:
// 99937 for dt = 0.0001 and tfinite = 10.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stop_token>

#include "model/core/arith.h"
#include "model/core/state.h"
#include "model/sweep/commands.h"

namespace modal {

struct RunState {
    float q = 0, q1 = 0, q2 = 0;
    float m0 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    float mPrev1 = 0, mPrev2 = 0; // m4 one and two steps back
    float u = 0;
    float E = 0;
    float t = 0;
};

// The run's parameters widened once; they do not change during a run.
struct RunConstants {
    Ext Ku, a1, a2, tay1, tay2, dt, dt2, Ke, b1, b2;
    Ext invA2; // 1 / a2, valid when divisorsNonZero
    bool divisorsNonZero; // a2, tay1, tay2 and dt are all non-zero

    static RunConstants From(const TModelParams& p, const TControllerCoeffs& c);
};

template <bool Checked> inline Ext Quotient(Ext num, Ext den)
{
    if constexpr (Checked) {
        return Div(num, den);
    } else {
        return num / den;
    }
}

template <bool Checked> inline float Round(Ext v)
{
    if constexpr (Checked) {
        return Store(v);
    } else {
        return static_cast<float>(v);
    }
}

// Sub-steps 1 to 9 of a step: plant, chain, differences, control, criterion.
template <bool Checked> inline void Step(RunState& s, const RunConstants& k)
{
    const Ext dt = k.dt;
    s.q = Round<Checked>(X(s.q) + X(s.q1) * dt);
    s.q1 = Round<Checked>(X(s.q1) + X(s.q2) * dt);
    // q1 is already the new one here; q2 and u are those of the last step.
    const Ext plant = k.Ku * X(s.u) - X(s.q1) - k.a1 * X(s.q2);
    const Ext invA2 = Checked ? Quotient<Checked>(1, k.a2) : k.invA2;
    s.q2 = Round<Checked>(X(s.q2) + (plant * invA2) * dt);

    const float d0 = Round<Checked>(Quotient<Checked>(X(s.q) - X(s.m0), k.tay1));
    const float d1 = Round<Checked>(Quotient<Checked>(X(s.m0) - X(s.m1), k.tay1));
    const float d2 = Round<Checked>(Quotient<Checked>(X(s.m1) - X(s.m2), k.tay2));
    const float d3 = Round<Checked>(Quotient<Checked>(X(s.m2) - X(s.m3), k.tay2));
    const float d4 = Round<Checked>(Quotient<Checked>(X(s.m3) - X(s.m4), k.tay2));
    s.m0 = Round<Checked>(X(s.m0) + X(d0) * dt);
    s.m1 = Round<Checked>(X(s.m1) + X(d1) * dt);
    s.m2 = Round<Checked>(X(s.m2) + X(d2) * dt);
    s.m3 = Round<Checked>(X(s.m3) + X(d3) * dt);
    s.m4 = Round<Checked>(X(s.m4) + X(d4) * dt);

    const float dm = Round<Checked>(Quotient<Checked>(X(s.m4) - X(s.mPrev1), dt));
    const float d2m = Round<Checked>(Quotient<Checked>(X(s.m4) - 2 * X(s.mPrev1) + X(s.mPrev2), k.dt2));
    s.mPrev2 = s.mPrev1;
    s.mPrev1 = s.m4;

    s.u = Round<Checked>((1 - X(s.m4) - k.b1 * X(dm) - k.b2 * X(d2m)) * k.Ke);
    // |1 - q| goes through a double, as the absolute value is taken there.
    const double deviation = std::fabs(static_cast<double>(1 - X(s.q)));
    s.E = Round<Checked>(X(s.E) + static_cast<Ext>(deviation) * dt);
}

// A run as it stands: its state, the peak control so far and the steps made.
// When a fault is raised it holds the run as assigned up to the faulting
// operation.
struct RunProgress {
    RunState s;
    float umax = 0;
    std::int64_t steps = 0;
};

constexpr std::int64_t kUnlimitedSteps = INT64_MAX;

// Makes up to maxSteps steps of the run; gives the outcome when the run ends
// inside them, nullopt when the steps ran out first. afterStep(g) sees each
// step made and counted, before the peak control takes it in. Always
// inlined, as is the fast path that calls it: called out of line, the steps
// go through the caller's memory for the state and the constants, which is
// measurably slower (docs/benchmarks.md).
struct NothingAfterStep {
    void operator()(const RunProgress&) const { }
};

template <bool Checked, typename AfterStep = NothingAfterStep>
[[gnu::always_inline]] inline std::optional<RunOutcome> StepsOf(
    RunProgress& g, const RunConstants& k, float tfinite, std::int64_t maxSteps, AfterStep afterStep = {})
{
    RunState& s = g.s;
    for (std::int64_t n = 0; n < maxSteps; ++n) {
        if (!(s.t < tfinite)) return RunOutcome::Completed;
        Step<Checked>(s, k);
        ++g.steps;
        afterStep(g);
        g.umax = std::max(g.umax, std::fabs(s.u));
        if (s.E > 10) return RunOutcome::Diverged;
        const float t = Round<Checked>(X(s.t) + k.dt);
        if (t == s.t) return RunOutcome::TimeStalled;
        s.t = t;
    }
    return std::nullopt;
}

// The run of RunModel from rest with the given constants, without the
// coefficients: the fast path, and the path with every operation checked.
// The fast path gives up between blocks of steps once stop is requested
// (nullopt then).
std::optional<RunOutcome> RunSteps(RunProgress& g, const RunConstants& k, float tfinite, std::stop_token stop = {});
RunOutcome RunStepsAlwaysChecked(RunProgress& g, const RunConstants& k, float tfinite);

// RunModel for work done ahead of the sweep on a copy of the state: nullopt
// when stop was requested before the run ended.
std::optional<RunOutcome> RunModelUnlessStopped(
    TModelState& state, float alfa, TRunResult& result, std::stop_token stop);

// RunModel with coefficients given rather than designed for an alfa (the
// band study's frozen controller on another plant): the same steps, the same
// faults; nullopt when stop was requested before the run ended.
std::optional<RunOutcome> RunWithCoefficients(
    const TModelParams& p, const TControllerCoeffs& c, TRunResult& result, std::stop_token stop);

// Variants for cross-checks and measurements: every step checked, and the
// floor with no fault check at all.
RunOutcome RunModelAlwaysChecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result);
RunOutcome RunModelUnchecked(const TModelParams& p, const TControllerCoeffs& c, TRunResult& result);

} // namespace modal
