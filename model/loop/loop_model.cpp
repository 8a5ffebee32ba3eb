#include "model/loop/loop_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/loop/polynomial_roots.h"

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
    const double dm = (y(kM4) - x(kM4)) / dt;
    const double d2m = (y(kM4) - 2 * x(kM4) + x(kM4Back)) / (dt * dt);
    y(kM4Back) = x(kM4);
    y(kU) = -v.Ke * (y(kM4) + v.b1 * dm + v.b2 * d2m);
    return y;
}

using Polynomial = std::vector<double>; // coefficients, lowest power first

Polynomial Times(const Polynomial& a, const Polynomial& b)
{
    Polynomial product(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] += a[i] * b[j];
        }
    }
    return product;
}

// x (a2 x^2 + plantX x + 1) (tay1 x + 1)^2 (tay2 x + 1)^3, the open loop's
// denominator in s (plantX = a1) or in delta (plantX = a1 + dt).
Polynomial LoopDenominator(const LoopValues& v, double plantX)
{
    Polynomial p = Times({0, 1}, {1, plantX, v.a2});
    for (const double tay : {v.tay1, v.tay1, v.tay2, v.tay2, v.tay2}) {
        p = Times(p, {1, tay});
    }
    return p;
}

bool AllFinite(const Polynomial& p)
{
    for (const double x : p) {
        if (!std::isfinite(x)) return false;
    }
    return true;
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

Matrix10 EulerStepMatrix(const LoopValues& v)
{
    Matrix10 step;
    for (int j = 0; j < 10; ++j) {
        step.col(j) = EulerStep(v, Vector10::Unit(j));
    }
    return step;
}

std::vector<double> ClosedLoopCharacteristic(const LoopValues& v)
{
    Polynomial p = LoopDenominator(v, v.a1);
    // Ke and Ku are floats, so Ke Ku is exact, and each fused sum rounds
    // once: the design makes 1 + Ke Ku b1 and a1 + Ke Ku b2 cancel to terms
    // of alfa^2 and alfa, which a small alfa would otherwise lose.
    const double gain = v.Ke * v.Ku;
    p[0] += gain;
    p[1] = std::fma(gain, v.b1, p[1]);
    p[2] = std::fma(gain, v.b2, p[2]);
    return p;
}

std::vector<std::complex<double>> ClosedLoopPoles(const LoopValues& v)
{
    if (!v.HasModel()) return {};
    const Polynomial p = ClosedLoopCharacteristic(v);
    if (!AllFinite(p)) return {};
    return PolynomialRoots(p);
}

std::vector<double> EulerStepCharacteristic(const LoopValues& v)
{
    const double dt = v.dt;
    Polynomial p = Times({1, dt}, LoopDenominator(v, v.a1 + dt));
    // Ke Ku (z^2 + b1 z delta + b2 delta^2) with z = 1 + dt delta, each
    // fused sum rounding once, as in the continuous polynomial.
    const double gain = v.Ke * v.Ku;
    p[0] += gain;
    p[1] = std::fma(gain, v.b1, std::fma(gain, 2 * dt, p[1]));
    p[2] = std::fma(gain, v.b2, std::fma(gain, v.b1 * dt, std::fma(gain, dt * dt, p[2])));
    return p;
}

EulerSpectrum EulerStepSpectrum(const LoopValues& v)
{
    EulerSpectrum s;
    if (!v.HasModel() || v.dt == 0) return s;
    const Polynomial p = EulerStepCharacteristic(v);
    if (!AllFinite(p)) return s;
    const std::vector<std::complex<double>> roots = PolynomialRoots(p);
    if (roots.empty()) return s;
    // |z|^2 - 1 of the eigenvalue farthest out; the eigenvalue 0 is inside.
    double largest = -1;
    for (const std::complex<double>& delta : roots) {
        const double re = delta.real();
        const double im = delta.imag();
        largest = std::max(largest, v.dt * (2 * re + v.dt * (re * re + im * im)));
    }
    s.stable = largest < 0;
    // sqrt(1 + x) - 1 = x / (sqrt(1 + x) + 1), with no cancellation near 1.
    s.radius = 1 + largest / (std::sqrt(1 + largest) + 1);
    return s;
}

} // namespace modal
