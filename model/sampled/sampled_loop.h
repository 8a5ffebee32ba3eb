#pragma once

// The sampled-data loop: the continuous plant and measuring chain of the
// design check (the eight states x = (q, q1, q2, m0, ..., m4) of
// model/loop/loop_model.h, without the controller),
//     x' = A x + B sat(u),   B = Ku / a2 into q2',   y = m4,
// advanced exactly between samples with the applied output held (zero-order
// hold), and the controller of model/sampled/sampled_controller.h at the
// samples t = k Ts:
//     y[k] = m4(k Ts),  u[k] from (r, y[k]),  x((k + 1) Ts) = Phi x(k Ts) + Gamma sat(u[k]),
// with r = x1 from t = 0 on and everything at rest before. Phi = exp(A Ts)
// and Psi = integral of exp(A s) over [0, Ts] come from one matrix
// exponential, exp([[A, I], [0, 0]] Ts) = [[Phi, Psi], [0, I]], and
// Gamma = Psi B; Phi - I = A Psi is taken from there too, without the
// cancellation of Phi - I at the plant's integrator.
//
// Figures on the sample grid k = 0 .. N, N = the largest k with k Ts <= tfinite:
//   e       x1 times the integral of |1 - q / x1|, by the rectangle rule on
//           the samples k = 1 .. N (Ts |x1 - q[k]| each), as the run sums its e
//           after each step;
//   umax    the largest |u[k]| the controller computed (before saturation),
//           umaxApplied that of sat(u[k]);
//   overshoot and settling (2 %) of q / x1 (model/loop/step_figures.h).
// The continuous design's figures beside them are those of the ideal
// response (model/loop/ideal_response.h), without saturation: e summed the
// same way on the run's grid, the peak, overshoot and settling on the
// ideal response's peak grid.
//
// Margins of the discrete loop broken at the plant's input,
//     L(z) = -K_y(z) P(z),   z = exp(j w Ts),  0 < w <= pi / Ts,
// where K_y = Cd (zI - Ad)^-1 Bd_y + Dd_y is the controller from y (its
// delay state, when there is one, is the z^-1) and P = e8' ((z - 1) I - A Psi)^-1 Gamma
// the zero-order-hold plant and chain, by a complex solve with z - 1 formed as
// -2 sin^2(w Ts / 2) + j sin(w Ts), so the integrator's pole at z = 1 does not
// cancel. Crossovers and Ms by model/loop/loop_margins.h; the delay margin in
// seconds. Closed-loop stability: every eigenvalue of the linear loop (no
// saturation) inside the unit circle.

#include <Eigen/Core>

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/core/state.h"
#include "model/loop/loop_margins.h"
#include "model/sampled/sampled_controller.h"

namespace modal {

using PlantMatrix = Eigen::Matrix<double, 8, 8>;
using PlantVector = Eigen::Matrix<double, 8, 1>;

// The plant and chain between two samples.
struct HeldPlant {
    PlantMatrix a; // A
    PlantVector b; // B
    PlantMatrix phi; // exp(A Ts)
    PlantMatrix aPsi; // Phi - I, as A Psi
    PlantVector gamma; // Psi B
};
HeldPlant HoldPlant(const TModelParams& params, double ts);

struct SampledFigures {
    double e = 0;
    double umax = 0;
    double umaxApplied = 0;
    double overshootPct = 0;
    std::optional<double> settlingTime; // s
};

struct SampledResponse {
    // On the sample grid, k = 0 .. N: the output, the measured m4 the
    // controller read, its u and the applied sat(u).
    std::vector<double> t, q, y, u, uApplied;
    SampledFigures figures;
};

// The samples k = 0 .. N of a run, N + 1, and the most a run makes.
std::int64_t SampleCount(const TModelParams& params, double ts);
inline constexpr std::int64_t kMaxSamples = 10'000'000;

// The samples of the loop up to tfinite, and their figures; at most
// kMaxSamples are asked for.
SampledResponse SimulateSampledLoop(const TModelParams& params, const SampledController& controller, double ts);

// The continuous design's figures, as said above.
SampledFigures ContinuousFigures(const TModelParams& params, const TControllerCoeffs& coeffs);

// L(exp(j w Ts)) of the discrete loop.
std::complex<double> SampledLoopAt(const HeldPlant& plant, const SampledController& controller, double ts, double w);

// The largest |eigenvalue| of the linear sampled loop (no saturation).
double SampledLoopRadius(const HeldPlant& plant, const SampledController& controller);

LoopMargins SampledMargins(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup);

} // namespace modal
