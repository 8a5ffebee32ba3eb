#include "model/loop/polynomial_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace modal {

namespace {

using Complex = std::complex<double>;

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Aberth's iteration converges cubically once the points are near the
// roots; from the Newton polygon's circles a few dozen sweeps suffice.
constexpr int kMaxSweeps = 500;

struct Evaluation {
    Complex p, dp;
    double error; // a bound on the rounding error of p
};

// p(x) and p'(x) by Horner's rule; the bound is that of the complex Horner
// recurrence, a few units of rounding per coefficient of the terms' sum.
Evaluation Evaluate(const std::vector<double>& c, Complex x)
{
    const double ax = std::abs(x);
    Complex p = c.back();
    Complex dp = 0;
    double terms = std::fabs(c.back());
    for (std::size_t k = c.size() - 1; k-- > 0;) {
        dp = dp * x + p;
        p = p * x + c[k];
        terms = terms * ax + std::fabs(c[k]);
    }
    return {p, dp, 8 * static_cast<double>(c.size()) * kEps * terms};
}

// Starting points on the circles of the upper convex hull of
// (k, log |c[k]|): each edge from i to j holds j - i roots of about the
// radius (|c[i]| / |c[j]|)^(1 / (j - i)). c[0] and c.back() are non-zero.
std::vector<Complex> StartingPoints(const std::vector<double>& c)
{
    const int n = static_cast<int>(c.size()) - 1;
    std::vector<double> logs(c.size());
    std::vector<int> hull;
    for (int k = 0; k <= n; ++k) {
        if (c[k] == 0) continue;
        logs[k] = std::log(std::fabs(c[k]));
        while (hull.size() >= 2) {
            const int a = hull[hull.size() - 2];
            const int b = hull.back();
            if ((logs[b] - logs[a]) * (k - a) > (logs[k] - logs[a]) * (b - a)) break;
            hull.pop_back();
        }
        hull.push_back(k);
    }
    // Off the real axis and turned from circle to circle, so that no two
    // points start alike.
    constexpr double kTurn = 0.7;
    std::vector<Complex> z;
    for (std::size_t e = 0; e + 1 < hull.size(); ++e) {
        const int i = hull[e];
        const int j = hull[e + 1];
        const double radius = std::exp((logs[i] - logs[j]) / (j - i));
        for (int m = 0; m < j - i; ++m) {
            const double angle = 2 * std::numbers::pi * (static_cast<double>(m) / (j - i) + static_cast<double>(i) / n);
            z.push_back(std::polar(radius, angle + kTurn));
        }
    }
    return z;
}

void Refine(const std::vector<double>& c, std::vector<Complex>& z)
{
    const std::size_t n = z.size();
    std::vector<bool> done(n, false);
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool all = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (done[i]) continue;
            const Evaluation at = Evaluate(c, z[i]);
            // At the level of its rounding the value says nothing more: one
            // last step from there, and the root is as good as it gets.
            if (std::abs(at.p) <= at.error) {
                done[i] = true;
            } else {
                all = false;
            }
            if (at.p == 0.0) continue;
            const Complex ratio = at.p / at.dp;
            Complex repulsion = 0;
            for (std::size_t j = 0; j < n; ++j) {
                if (j != i) repulsion += 1.0 / (z[i] - z[j]);
            }
            const Complex step = ratio / (1.0 - ratio * repulsion);
            if (std::isfinite(step.real()) && std::isfinite(step.imag())) {
                z[i] -= step;
            } else {
                // On another point or on a zero of p': move off it.
                z[i] += std::abs(z[i]) * Complex(1e-7, 1e-7) + Complex(0, 1e-300);
                done[i] = false;
                all = false;
            }
        }
        if (all) break;
    }
}

// The polynomial is real: a root that is its own conjugate's nearest root is
// real, and a pair of roots nearest each other's conjugates is a conjugate
// pair. Making them so removes the rounding's asymmetry.
void MakeConjugatesExact(std::vector<Complex>& z)
{
    const std::size_t n = z.size();
    auto nearestToConjugateOf = [&](std::size_t i) {
        std::size_t best = i;
        for (std::size_t j = 0; j < n; ++j) {
            if (std::abs(z[j] - std::conj(z[i])) < std::abs(z[best] - std::conj(z[i]))) best = j;
        }
        return best;
    };
    std::vector<std::size_t> partner(n);
    for (std::size_t i = 0; i < n; ++i) {
        partner[i] = nearestToConjugateOf(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = partner[i];
        if (j == i) {
            z[i] = z[i].real();
        } else if (partner[j] == i && i < j) {
            const Complex mean = (z[i] + std::conj(z[j])) / 2.0;
            z[i] = mean;
            z[j] = std::conj(mean);
        }
    }
}

} // namespace

std::vector<std::complex<double>> PolynomialRoots(const std::vector<double>& coefficients)
{
    std::vector<double> c = coefficients;
    if (!std::all_of(c.begin(), c.end(), [](double x) { return std::isfinite(x); })) return {};
    while (!c.empty() && c.back() == 0) {
        c.pop_back();
    }
    if (c.size() < 2) return {};
    std::vector<Complex> roots;
    while (c.front() == 0) {
        roots.emplace_back(0);
        c.erase(c.begin());
    }
    if (c.size() >= 2) {
        std::vector<Complex> z = StartingPoints(c);
        Refine(c, z);
        MakeConjugatesExact(z);
        roots.insert(roots.end(), z.begin(), z.end());
    }
    std::sort(roots.begin(), roots.end(), [](const Complex& a, const Complex& b) {
        if (a.real() != b.real()) return a.real() > b.real();
        return a.imag() > b.imag();
    });
    return roots;
}

} // namespace modal
