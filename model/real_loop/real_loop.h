#pragma once

// The design in the real loop: the same plant, measuring chain and
// controller coefficients as the run, with what a real installation adds,
// each part switchable:
//   - an actuator that saturates: the plant receives sat(u), |sat(u)| <= u0;
//   - a set-point prefilter 1 / (Tp s + 1)^3 in front of the controller;
//   - a load disturbance f(t) = f0 1(t - tf) entering through Kf:
//         a2 q''' + a1 q'' + q' = Ku sat(u) + Kf f;
//   - measurement noise n on m4, and the derivatives taken by the
//     realisable filter (b1 s + b2 s^2) / (Td s + 1)^2 of the measured y:
//         y = m4 + n,   u = Ke (r - y - (b1 s + b2 s^2) / (Td s + 1)^2 y),
//     with r the (prefiltered) set point x1 1(t). With Td = 0 the
//     derivatives are those of m4 itself, taken from the chain's equations
//     (the ideal controller); noise then has no derivative to go through,
//     so a noisy loop needs Td > 0.
// Everything is double precision, apart from the run and its rounding.
//
// Integration: the classical fourth-order Runge-Kutta method on the run's
// grid t = i dt, each interval cut into equal sub-steps no longer than a
// tenth of the loop's shortest time constant (tay1, tay2, Td, Tp and the
// plant's own), and an interval cut at tf, so the disturbance's step falls on
// a sub-step's edge. The noise is a sequence of independent normal values,
// one for each interval of the grid, held over it: a sampled white noise of
// RMS sigma whose values do not depend on the sub-steps, so halving them
// converges to one loop. tests/model/real_loop holds the figures of halved
// sub-steps equal to those printed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/core/state.h"

namespace modal {

// What the real loop adds to the run, as the settings give it.
struct TRealLoop {
    bool saturation = true;
    double prefilter = 0; // Tp, s; 0 is no prefilter
    bool prefilterAuto = false; // choose Tp: see AutoPrefilter
    std::optional<double> disturbanceTime; // tf, s; none: half of tfinite
    double noiseRms = 0; // sigma, in units of q
    std::int32_t noiseSeed = 1;
    double derivativeFilter = 0; // Td, s; 0 is the ideal derivative
};

// The loop as simulated: the settings resolved for one design.
struct RealLoopSetup {
    bool saturation = true;
    double prefilter = 0; // Tp actually used
    double disturbanceTime = 0; // tf
    double disturbance = 0; // Kf f0, the step's size at the plant's input
    double noiseRms = 0;
    std::int32_t noiseSeed = 1;
    double derivativeFilter = 0;
};

// Why the settings do not give a loop (none when they do): among the
// reasons, a derivative filter or prefilter faster than dt / kMaxFilterSpeedup.
inline constexpr double kMaxFilterSpeedup = 100;
std::optional<std::string> RealLoopProblem(const TModelParams& params, const TRealLoop& settings);

// The value of the noise over the i-th interval of the grid, for a seed,
// in units of sigma: Box-Muller on two uniform numbers of splitmix64.
double NoiseSample(std::int32_t seed, std::int64_t i);

// One simulation on the run's grid: q, the controller's output u and the
// applied sat(u) at t = (i + 1) dt for i below steps, with the value at t = 0
// first (index 0 is t = 0, so each vector has steps + 1 values).
struct RealLoopTrace {
    std::vector<double> t, q, u, uApplied;
};

struct RealLoopRunOptions {
    bool saturation = true;
    bool noise = true;
    bool disturbance = true;
    int substepsFactor = 1; // the sub-steps multiplied by it: the convergence check halves them
};

RealLoopTrace SimulateRealLoop(const TModelParams& params, const TControllerCoeffs& coeffs, const RealLoopSetup& setup,
    std::int64_t steps, const RealLoopRunOptions& options = {});

// The same simulation with no trace kept: each point, in order, handed to
// visit (the figures of a sweep's point need no trajectory of 100 000 points).
struct RealLoopPoint {
    std::size_t i; // index on the grid, t = i dt
    double t, q, u, uApplied;
};
using RealLoopVisitor = std::function<void(const RealLoopPoint&)>;
void VisitRealLoop(const TModelParams& params, const TControllerCoeffs& coeffs, const RealLoopSetup& setup,
    std::int64_t steps, const RealLoopVisitor& visit, const RealLoopRunOptions& options = {});

// The sub-steps of one interval of the grid.
int RealLoopSubsteps(const TModelParams& params, const RealLoopSetup& setup);

// The smallest prefilter constant Tp whose unsaturated, noise-free response
// keeps its peak |u| within u0, bracketed to a relative kPrefilterTolerance:
// the peak at the Tp returned is within u0, and at a Tp' no smaller than
// Tp (1 - kPrefilterTolerance) it is not (the peak falls as Tp grows, so Tp'
// is the edge to that tolerance). 0 when the loop keeps u0 without a
// prefilter; none when even kMaxPrefilterSpans times tfinite does not (or
// u0 is not positive).
inline constexpr double kPrefilterTolerance = 1e-4;
inline constexpr double kMaxPrefilterSpans = 100;
std::optional<double> AutoPrefilter(
    const TModelParams& params, const TControllerCoeffs& coeffs, const RealLoopSetup& setup, std::int64_t steps);

} // namespace modal
