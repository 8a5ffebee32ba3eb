/*
 * Builds linear views of the loop for its stability checks: the continuous closed loop as an
 * 8-state matrix with its input vector, and the Euler-stepped run as a 10-state step matrix whose
 * spectral radius is measured. ControlRow supplies the controller's row to ClosedLoopMatrix, and
 * EulerStepMatrix applies EulerStep to each unit vector.
 */
#include "model/loop_model.h"

#include <Eigen/Eigenvalues>

#include <cmath>
#include <limits>

namespace modal {

namespace {

using Vector10 = Eigen::Matrix<double, 10, 1>;

// One Euler step of the run without its constant input, on the states
// before the step.
Vector10 EulerStep(const LoopValues& v, const Vector10& x)
{
    const double dt = v.dt;
    Vector10 y;
    y(kQ) = x(kQ) + dt * x(kQ1);
    y(kQ1) = x(kQ1) + dt * x(kQ2);
    // q1 is already the new one here; q2 and u are those of the last step.
    y(kQ2) = x(kQ2) + dt * (v.Ku * x(kU) - y(kQ1) - v.a1 * x(kQ2)) / v.a2;
    const double lags[5] = {v.tay1, v.tay1, v.tay2, v.tay2, v.tay2};
    for (int i = 0; i < 5; ++i) {
        const double input = i == 0 ? y(kQ) : x(kM0 + i - 1);
        y(kM0 + i) = x(kM0 + i) + dt * (input - x(kM0 + i)) / lags[i];
    }
    // These are backward differences over the new, previous and stored older m4; kM4Back is
    // shifted only after d2m has read it.
    const double dm = (y(kM4) - x(kM4)) / dt;
    const double d2m = (y(kM4) - 2 * x(kM4) + x(kM4Back)) / (dt * dt);
    y(kM4Back) = x(kM4);
    y(kU) = -v.Ke * (y(kM4) + v.b1 * dm + v.b2 * d2m);
    return y;
}

} // namespace

LoopValues LoopValues::Of(const TModelParams& p, const TControllerCoeffs& c)
{
    return LoopValues{p.Ku, p.a1, p.a2, p.tay1, p.tay2, p.dt, c.Ke, c.b1, c.b2};
}

Eigen::Matrix<double, 1, 8> ControlRow(const LoopValues& v)
{
    const double t2 = v.tay2;
    Eigen::Matrix<double, 1, 8> row = Eigen::Matrix<double, 1, 8>::Zero();
    // The chain gives m4' = (m3 - m4)/t2 and m4'' = (m2 - 2 m3 + m4)/t2^2, so u = -Ke(m4 + b1 m4'
    // + b2 m4'') splits into these three coefficients; the set point's term is left to
    // ClosedLoopInput.
    row(kM4) = -v.Ke * (1 - v.b1 / t2 + v.b2 / (t2 * t2));
    row(kM3) = -v.Ke * (v.b1 / t2 - 2 * v.b2 / (t2 * t2));
    row(kM2) = -v.Ke * (v.b2 / (t2 * t2));
    return row;
}

Matrix8 ClosedLoopMatrix(const LoopValues& v)
{
    Matrix8 a = Matrix8::Zero();
    a(kQ, kQ1) = 1;
    a(kQ1, kQ2) = 1;
    // This assignment overwrites the whole row, so the plant's own -1/a2 and -a1/a2 terms must be
    // subtracted after it.
    a.row(kQ2) = v.Ku * ControlRow(v) / v.a2;
    a(kQ2, kQ1) -= 1 / v.a2;
    a(kQ2, kQ2) -= v.a1 / v.a2;
    const double lags[5] = {v.tay1, v.tay1, v.tay2, v.tay2, v.tay2};
    for (int i = 0; i < 5; ++i) {
        const int input = i == 0 ? int(kQ) : kM0 + i - 1;
        a(kM0 + i, input) = 1 / lags[i];
        a(kM0 + i, kM0 + i) = -1 / lags[i];
    }
    return a;
}

Vector8 ClosedLoopInput(const LoopValues& v)
{
    Vector8 b = Vector8::Zero();
    b(kQ2) = v.Ku * v.Ke / v.a2;
    return b;
}

double SpectralRadius(const Matrix10& step)
{
    if (!step.allFinite()) return std::numeric_limits<double>::quiet_NaN();
    // Balancing as in LAPACK's gebal: scale row and column i by a power of
    // two until their off-diagonal sums match; the eigenvalues stay exact.
    Matrix10 m = step;
    for (int sweep = 0; sweep < 32; ++sweep) {
        bool changed = false;
        for (int i = 0; i < 10; ++i) {
            const double column = m.col(i).cwiseAbs().sum() - std::fabs(m(i, i));
            const double row = m.row(i).cwiseAbs().sum() - std::fabs(m(i, i));
            if (column == 0 || row == 0) continue;
            // f is the power of two nearest sqrt(row/column): an off-diagonal row sum of 16 and
            // column sum of 1 give f = 4, after which both sums are 4.
            const double f = std::exp2(std::round(std::log2(std::sqrt(row / column))));
            if (f == 1) continue;
            m.col(i) *= f;
            m.row(i) /= f;
            changed = true;
        }
        if (!changed) break;
    }
    Eigen::EigenSolver<Matrix10> solver(m, false);
    if (solver.info() != Eigen::Success) return std::numeric_limits<double>::quiet_NaN();
    return solver.eigenvalues().cwiseAbs().maxCoeff();
}

Matrix10 EulerStepMatrix(const LoopValues& v)
{
    Matrix10 step;
    for (int j = 0; j < 10; ++j) {
        // Without its constant input EulerStep is linear, so its image of unit vector j is column
        // j of the step matrix.
        step.col(j) = EulerStep(v, Vector10::Unit(j));
    }
    return step;
}

} // namespace modal
