#pragma once

// The controller as it runs on a target: every Ts seconds, on the samples of
// the set point r and the measured output y, with filtered derivatives.
//
// The continuous law is that of the real loop (model/real_loop/real_loop.h),
//     u = Ke (r - y - (b1 s + b2 s^2) / (Td s + 1)^2 y),
// realised with the two lags of the filter as states, w1 = y / (Td s + 1) and
// w2 = w1 / (Td s + 1), whose derivatives are read off their own equations:
//     w1' = (y - w1) / Td,  w2' = (w1 - w2) / Td,
//     s w2 = (w1 - w2) / Td,  s^2 w2 = (y - 2 w1 + w2) / Td^2,
//     u = Ke (r - y - b1 (w1 - w2) / Td - b2 (y - 2 w1 + w2) / Td^2).
// Td must be above zero: the ideal derivatives (Td = 0) are improper and
// have no sampled equivalent.
//
// With a set-point prefilter of time constant Tp the controller acts on the
// filtered set point r_f = r / (Tp s + 1)^3 instead of r, as the real loop's
// does: three more states, the lags p1' = (r - p1) / Tp,
// p2' = (p1 - p2) / Tp, p3' = (p2 - p3) / Tp, and r_f = p3, so
//     u = Ke (p3 - y - b1 (w1 - w2) / Td - b2 (y - 2 w1 + w2) / Td^2).
// The states are (w1, w2) or (w1, w2, p1, p2, p3). The prefilter acts on r
// alone: the controller from y, and so the loop broken at the plant's
// input and its margins, do not see it.
//
// Discretisation: Tustin's bilinear map s = (2 / T) (z - 1) / (z + 1), on
// the state-space form (A, B, C, D) above, with T = Ts, or, pre-warped at
// the frequency w (0 < w < pi / Ts), T = 2 tan(w Ts / 2) / w: the map is
// then s = (w / tan(w Ts / 2)) (z - 1) / (z + 1), which takes z = exp(j w Ts)
// to s = j w exactly, so the sampled controller's frequency response equals
// the continuous one's at w (and only there):
//     M = (I - A T / 2)^-1,
//     Ad = M (I + A T / 2),  Bd = M B T,  Cd = C M,  Dd = D + Cd B T / 2,
// which gives, on the inputs v[k] = (r[k], y[k]),
//     x[k+1] = Ad x[k] + Bd v[k],   u[k] = Cd x[k] + Dd v[k].
// With a one-sample computation delay the u computed at sample k is applied
// from sample k + 1: a third state holds it,
//     x = (x, h),  h[k+1] = Cd x[k] + Dd v[k],  u[k] = h[k].
// The output the actuator receives is sat(u) = max(-u0, min(u0, u)) when the
// controller saturates. Everything is double precision.

#include <Eigen/Core>

#include <optional>
#include <string>

#include "model/core/state.h"

namespace modal {

struct SampledSetup {
    double ts = 0; // s, the sampling period
    double filter = 0; // Td, s
    bool delay = false; // one sample of computation delay
    bool saturation = true; // the output limited to u0
    double prefilter = 0; // Tp, s, of the set point's three lags; 0: none
    double prewarp = 0; // w, rad/s, where Tustin's map is made exact; 0: none
};

struct SampledController {
    Eigen::MatrixXd ad, bd, cd, dd; // n x n, n x 2, 1 x n, 1 x 2; inputs (r, y)
    double u0 = 0; // the limit of the output, when saturating
    bool saturation = true;

    int States() const { return static_cast<int>(ad.rows()); }
    double Limit(double u) const;
    // One sample: u[k] before saturation, x advanced to x[k+1]. The sums are
    // made in the order of the exported C (model/sampled/c_export.h), so the
    // compiled controller gives these very doubles.
    double Step(Eigen::VectorXd& x, double r, double y) const;
};

// Why the setup gives no sampled controller (none when it does): Ts or Td
// not above zero or not finite, Tp below zero or not finite, a pre-warping
// frequency outside (0, pi / Ts).
std::optional<std::string> SampledProblem(const SampledSetup& setup);

// The continuous controller of the setup's filter (and prefilter, when
// above zero), (A, B, C, D) above.
struct ContinuousController {
    Eigen::MatrixXd a, b, c, d;
};
ContinuousController FilteredController(const TControllerCoeffs& coeffs, double filter, double prefilter = 0);

// T of Tustin's map above: Ts, or 2 tan(w Ts / 2) / w pre-warped at w.
double TustinPeriod(const SampledSetup& setup);

// The controller of the design at the setup's period; the setup must have
// no problem.
SampledController DiscretiseController(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup);

} // namespace modal
