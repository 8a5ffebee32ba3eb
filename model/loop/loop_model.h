#pragma once

// The closed loop as linear models in double precision, for the design
// check's poles, margins and ideal response: the equations of
// model/sweep/run_kernel.h, with u = Ke (1 - m4 - b1 m4' - b2 m4'') taken apart
// into the set point's constant part and a part linear in the states.
//
// Continuous time: eight states x = (q, q1, q2, m0, m1, m2, m3, m4) with
//     x' = A x + b,   u = Ke + c x,
// where m4' = (m3 - m4) / tay2 and m4'' = (m2 - 2 m3 + m4) / tay2^2 are
// written with the chain's own equations.
//
// One Euler step of the run: a linear map of ten states
//     (q, q1, q2, m0, m1, m2, m3, m4, m4 one step back, u)
// taken before the step, without the constant input Ke into u. m4 is also
// the run's "m4 one step back" of the next difference (mPrev1), so it is not
// repeated; u is the control of the last step, the one the plant sees.

#include <Eigen/Core>

#include <complex>
#include <limits>
#include <vector>

#include "model/core/state.h"

namespace modal {

struct LoopValues {
    double Ku, a1, a2, tay1, tay2, dt, Ke, b1, b2;

    static LoopValues Of(const TModelParams& p, const TControllerCoeffs& c);
    // a2, tay1 and tay2 non-zero: the continuous model exists.
    bool HasModel() const { return a2 != 0 && tay1 != 0 && tay2 != 0; }
};

enum LoopState { kQ, kQ1, kQ2, kM0, kM1, kM2, kM3, kM4, kM4Back, kU };

using Matrix8 = Eigen::Matrix<double, 8, 8>;
using Vector8 = Eigen::Matrix<double, 8, 1>;
using Matrix10 = Eigen::Matrix<double, 10, 10>;

// A of the continuous closed loop.
Matrix8 ClosedLoopMatrix(const LoopValues& v);
// b: the set point's constant input, Ku Ke / a2 into q2'.
Vector8 ClosedLoopInput(const LoopValues& v);
// c: the control's dependence on the states, u = Ke + c x.
Eigen::Matrix<double, 1, 8> ControlRow(const LoopValues& v);

// The matrix of one Euler step on the ten states above.
Matrix10 EulerStepMatrix(const LoopValues& v);

// The characteristic polynomial of the continuous closed loop, the
// coefficients of s^0 to s^8:
//     s (a2 s^2 + a1 s + 1) (tay1 s + 1)^2 (tay2 s + 1)^3 + Ke Ku (1 + b1 s + b2 s^2)
std::vector<double> ClosedLoopCharacteristic(const LoopValues& v);

// The eight poles of the continuous closed loop, largest real part first, as
// the roots of its characteristic polynomial (model/loop/polynomial_roots.h): the
// eigenvalues of A lose the slow poles of a small alfa, 1e-5 of the fast
// ones, to the rounding of the fast ones. Empty when the model does not exist
// or a value is not finite.
std::vector<std::complex<double>> ClosedLoopPoles(const LoopValues& v);

// One Euler step in delta form. Every block of the step is the continuous
// block with s replaced by delta = (z - 1) / dt: the plant, whose q2 sees
// the new q1, is 1 / (delta (a2 delta^2 + (a1 + dt) delta + 1)), the first
// lag, stepped from the new q, is z / (tay1 delta + 1), the others
// 1 / (tay delta + 1), the differences of m4 are delta and delta^2 / z, and
// the control acts one step late. The step's
// eigenvalues are then 0 and z = 1 + dt delta for the roots delta of
//     z delta (a2 delta^2 + (a1 + dt) delta + 1) (tay1 delta + 1)^2 (tay2 delta + 1)^3
//         + Ke Ku (z^2 + b1 z delta + b2 delta^2)
// (coefficients of delta^0 to delta^9 here). Formed from the step matrix, the
// eigenvalues cluster at 1 with entries of b2 Ke / dt^2 beside them, and 1 - |z|
// drowns in their rounding when dt is small against the loop; from delta,
//     |z|^2 = 1 + dt (2 Re delta + dt |delta|^2)
// without cancellation.
std::vector<double> EulerStepCharacteristic(const LoopValues& v);

struct EulerSpectrum {
    // The largest |eigenvalue| of the step; NaN when dt or a divisor is zero
    // or a value is not finite.
    double radius = std::numeric_limits<double>::quiet_NaN();
    // Every eigenvalue strictly inside the unit circle, decided on
    // 2 Re delta + dt |delta|^2 < 0, also where the radius rounds to 1.
    bool stable = false;
};
EulerSpectrum EulerStepSpectrum(const LoopValues& v);

} // namespace modal
