/*
 * Evaluates the realised loop's sensitivity functions over a logarithmic frequency grid and finds
 * their peaks. ComputeSensitivity checks the loop through LoopResponse, which also gives the
 * frequency range, and widens the upper end when a derivative filter is set. It fills the curves
 * at count points, then searches each of S, T, CS and PS with PeakOf on a denser grid. At
 * evaluates one frequency at s = jw from the Loop's C, G and H.
 */
#include "model/real_loop/sensitivity.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

#include "model/loop/loop_margins.h"

namespace modal {

namespace {

using Complex = std::complex<double>;

// Points per decade of the grid the peaks are searched on, as for Ms.
constexpr double kPointsPerDecade = 200;
// Decades beyond the derivative filter's corner.
constexpr double kDecadesBeyond = 3;

struct Loop {
    double Ku, a1, a2, tay1, tay2, Ke, b1, b2, Td;

    Complex C(Complex s) const
    {
        const Complex filter = Td * s + 1.0;
        // The filter is squared, so the derivative terms roll off through (Td s + 1)^2; Td = 0
        // leaves the ideal controller.
        return Ke * (1.0 + (b1 * s + b2 * s * s) / (filter * filter));
    }
    Complex G(Complex s) const { return Ku / (s * (a2 * s * s + a1 * s + 1.0)); }
    Complex H(Complex s) const
    {
        const Complex l1 = tay1 * s + 1.0;
        const Complex l2 = tay2 * s + 1.0;
        return 1.0 / (l1 * l1 * l2 * l2 * l2);
    }
};

struct Values {
    double s, t, cs, ps;
};

Values At(const Loop& loop, double w)
{
    const Complex s(0, w);
    const Complex c = loop.C(s);
    const Complex g = loop.G(s);
    const Complex L = c * loop.H(s) * g;
    const Complex sensitivity = 1.0 / (1.0 + L);
    // T is computed as L times S rather than L / (1 + L), reusing S.
    return {std::abs(sensitivity), std::abs(L * sensitivity), std::abs(c * sensitivity), std::abs(g * sensitivity)};
}

// The largest of f over the grid, refined between the neighbours of its point.
SensitivityPeak PeakOf(const std::vector<double>& w, const std::function<double(double)>& f)
{
    const int n = static_cast<int>(w.size());
    int at = 0;
    // best starts at -1, below any magnitude, so the first non-negative value replaces it.
    double best = -1;
    for (int k = 0; k < n; ++k) {
        const double v = f(w[k]);
        if (v > best) {
            best = v;
            at = k;
        }
    }
    // The bracket runs between the grid neighbours of the best point, in log frequency; at either
    // end of the grid it is one-sided.
    double a = std::log(w[std::max(at - 1, 0)]);
    double b = std::log(w[std::min(at + 1, n - 1)]);
    const double golden = (std::sqrt(5.0) - 1) / 2;
    // The golden-section search stops after 100 steps or when the log bracket is narrower than
    // 1e-13.
    for (int i = 0; i < 100 && b - a > 1e-13; ++i) {
        const double x1 = b - golden * (b - a);
        const double x2 = a + golden * (b - a);
        if (f(std::exp(x1)) > f(std::exp(x2))) {
            b = x2;
        } else {
            a = x1;
        }
    }
    const double wPeak = std::exp((a + b) / 2);
    const double vPeak = f(wPeak);
    // The refined point is kept only when it is at least the best grid value, so the reported peak
    // is never below the grid's.
    return vPeak >= best ? SensitivityPeak{vPeak, wPeak} : SensitivityPeak{best, w[static_cast<std::size_t>(at)]};
}

std::vector<double> LogGrid(double lo, double hi, int count)
{
    std::vector<double> w(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        w[static_cast<std::size_t>(k)] = lo * std::pow(hi / lo, static_cast<double>(k) / (count - 1));
    return w;
}

} // namespace

SensitivityCurves ComputeSensitivity(
    const TModelParams& params, const TControllerCoeffs& coeffs, double derivativeFilter, int count)
{
    SensitivityCurves r;
    const LoopResponse continuous(LoopResponse::Kind::Continuous, params, coeffs);
    // The negated test also rejects a NaN filter.
    if (!continuous.Valid() || !(derivativeFilter >= 0) || count < 2) return r;
    const Loop loop{
        params.Ku, params.a1, params.a2, params.tay1, params.tay2, coeffs.Ke, coeffs.b1, coeffs.b2, derivativeFilter};
    const double lo = continuous.WMin();
    double hi = continuous.WMax();
    // For example, Td = 0.01 s with kDecadesBeyond = 3 raises hi to at least 10^3 / 0.01 = 1e5
    // rad/s.
    if (derivativeFilter > 0) hi = std::max(hi, std::pow(10.0, kDecadesBeyond) / derivativeFilter);
    r.valid = true;
    r.w = LogGrid(lo, hi, count);
    for (const double w : r.w) {
        const Values v = At(loop, w);
        r.s.push_back(v.s);
        r.t.push_back(v.t);
        r.cs.push_back(v.cs);
        r.ps.push_back(v.ps);
    }
    // The search grid has about kPointsPerDecade points per decade. For lo = 0.01 and hi = 100
    // that is ceil(4 × 200) + 1 = 801 points.
    const int searched = std::max(2, static_cast<int>(std::ceil(std::log10(hi / lo) * kPointsPerDecade)) + 1);
    const std::vector<double> grid = LogGrid(lo, hi, searched);
    r.ms = PeakOf(grid, [&](double w) { return At(loop, w).s; });
    r.mt = PeakOf(grid, [&](double w) { return At(loop, w).t; });
    r.csPeak = PeakOf(grid, [&](double w) { return At(loop, w).cs; });
    r.psPeak = PeakOf(grid, [&](double w) { return At(loop, w).ps; });
    return r;
}

} // namespace modal
