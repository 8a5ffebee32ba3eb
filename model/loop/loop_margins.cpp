/*
 * Evaluates the loop broken at u, either in continuous time or as the Euler step in delta form,
 * and derives its stability margins. The LoopResponse constructor fixes the frequency range from
 * the corners of L and records closed-loop stability, and At evaluates L. ComputeMargins samples L
 * once on a logarithmic grid (SampleLoop). FindCrossovers and FindPeakSensitivity both read that
 * grid, bisecting or golden-sectioning between neighbours. PickMargins then marks the reported
 * crossover of each kind. ComputeLoopCurve and PhaseAt supply L with its phase unwrapped for the
 * plots.
 */
#include "model/loop/loop_margins.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/loop/loop_model.h"

namespace modal {

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
// Grid points per decade of frequency: crossovers closer than this apart
// would be missed; the loop's corners are far wider apart.
constexpr double kPointsPerDecade = 200;
// Decades looked at beyond the lowest and highest corner of L.
constexpr double kDecadesBeyond = 3;

// Magnitudes of the roots of c2 s^2 + c1 s + 1 (none when it is constant).
void AddRootMagnitudes(double c2, double c1, std::vector<double>& out)
{
    // With c2 = 0 the polynomial is c1 s + 1, whose root has magnitude 1/|c1|; for example, c1 =
    // 0.5 gives 2.
    if (c2 == 0) {
        if (c1 != 0) out.push_back(std::fabs(1 / c1));
        return;
    }
    // The complex square root handles complex pairs: c2 = 1 and c1 = 0 give roots ±j, both of
    // magnitude 1.
    const Complex d = std::sqrt(Complex(c1 * c1 - 4 * c2));
    out.push_back(std::abs((-c1 + d) / (2 * c2)));
    out.push_back(std::abs((-c1 - d) / (2 * c2)));
}

double Degrees(double radians)
{
    return radians * 180 / kPi;
}

// Phase margin in (-180, 180] from L at a gain crossover.
double PhaseMarginOf(Complex L)
{
    // Since arg lies in (-180, 180], pm lies in (0, 360] before the wrap. For example, arg -120°
    // gives 60, and arg 170° gives 350, which wraps to -10.
    double pm = 180 + Degrees(std::arg(L));
    if (pm > 180) pm -= 360;
    return pm;
}

// Bisection on log w for a sign change of f between a and b.
template <typename F> double Bisect(F f, double a, double b)
{
    // The search halves the interval in log w using geometric midpoints, so a and b must be
    // positive. f(a) keeps its sign throughout, which assumes f changes sign between a and b. It
    // stops after 200 halvings or at a relative width of 1e-15.
    double fa = f(a);
    for (int i = 0; i < 200 && b / a - 1 > 1e-15; ++i) {
        const double m = std::sqrt(a * b);
        const double fm = f(m);
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return std::sqrt(a * b);
}

} // namespace

struct LoopResponse::Impl {
    Kind kind;
    LoopValues v;
    bool valid = false;
    bool stable = false;
    // Both bounds stay 0 when the constructor returns early.
    double wMin = 0, wMax = 0;
};

LoopResponse::LoopResponse(Kind kind, const TModelParams& params, const TControllerCoeffs& coeffs)
    : m_impl(std::make_unique<Impl>())
{
    Impl& m = *m_impl;
    m.kind = kind;
    m.v = LoopValues::Of(params, coeffs);
    const LoopValues& v = m.v;
    // Only the simulated kind needs dt > 0.
    if (!v.HasModel() || (kind == Kind::Simulated && !(v.dt > 0))) return;

    // The corners are the two lag frequencies, the loop gain |Ku·Ke| and the magnitudes of the
    // numerator and denominator quadratic roots.
    std::vector<double> corners{std::fabs(1 / v.tay1), std::fabs(1 / v.tay2), std::fabs(v.Ku * v.Ke)};
    AddRootMagnitudes(v.a2, v.a1, corners);
    AddRootMagnitudes(v.b2, v.b1, corners);
    // Zero, negative, infinite and NaN corners are dropped.
    corners.erase(std::remove_if(corners.begin(), corners.end(), [](double w) { return !(w > 0 && std::isfinite(w)); }),
        corners.end());
    if (corners.empty()) return;
    // For example, corners 0.5 and 20 give a range from 5e-4 to 2e4 rad/s.
    const double scale = std::pow(10.0, kDecadesBeyond);
    m.wMin = *std::min_element(corners.begin(), corners.end()) / scale;
    m.wMax = *std::max_element(corners.begin(), corners.end()) * scale;

    if (kind == Kind::Continuous) {
        const std::vector<Complex> poles = ClosedLoopPoles(v);
        if (poles.empty()) return;
        // Stability is taken from the first pole that ClosedLoopPoles returns.
        m.stable = poles.front().real() < 0;
    } else {
        const EulerSpectrum spectrum = EulerStepSpectrum(v);
        if (std::isnan(spectrum.radius)) return;
        m.stable = spectrum.stable;
        // The simulated range ends at Nyquist. wMin is lowered if needed so the range still spans
        // three decades below it: dt = 0.001 gives wMax ≈ 3141.6 and wMin ≤ 3.14.
        m.wMax = kPi / v.dt;
        m.wMin = std::min(m.wMin, m.wMax / scale);
    }
    // valid also requires a finite range with wMin < wMax.
    m.valid = std::isfinite(m.wMin) && std::isfinite(m.wMax) && m.wMin < m.wMax;
}

LoopResponse::~LoopResponse() = default;

bool LoopResponse::Valid() const
{
    return m_impl->valid;
}

LoopResponse::Kind LoopResponse::kind() const
{
    return m_impl->kind;
}

bool LoopResponse::ClosedLoopStable() const
{
    return m_impl->stable;
}

double LoopResponse::WMin() const
{
    return m_impl->wMin;
}

double LoopResponse::WMax() const
{
    return m_impl->wMax;
}

Complex LoopResponse::At(double w) const
{
    const Impl& m = *m_impl;
    const LoopValues& v = m.v;
    if (m.kind == Kind::Continuous) {
        const Complex s(0, w);
        const Complex lag1 = v.tay1 * s + 1.0;
        const Complex lag2 = v.tay2 * s + 1.0;
        const Complex numerator = v.Ke * v.Ku * (1.0 + v.b1 * s + v.b2 * s * s);
        const Complex denominator = s * (v.a2 * s * s + v.a1 * s + 1.0) * lag1 * lag1 * lag2 * lag2 * lag2;
        return numerator / denominator;
    }
    // z - 1 = 2j sin(w dt / 2) exp(j w dt / 2), without the cancellation of
    // exp(j w dt) - 1 when w dt is small.
    const double half = w * v.dt / 2;
    const double sinHalf = std::sin(half);
    // The real part -2 sin²(half) equals cos(w dt) - 1, and the imaginary part is sin(w dt).
    const Complex zMinus1(-2 * sinHalf * sinHalf, std::sin(w * v.dt));
    const Complex z = 1.0 + zMinus1;
    // As w dt goes to 0, delta tends to jw, so L_sim approaches the continuous L.
    const Complex delta = zMinus1 / v.dt;
    const Complex lag1 = v.tay1 * delta + 1.0;
    const Complex lag2 = v.tay2 * delta + 1.0;
    const Complex numerator = v.Ke * v.Ku * (z + v.b1 * delta + v.b2 * delta * delta / z);
    const Complex denominator =
        delta * (v.a2 * delta * delta + (v.a1 + v.dt) * delta + 1.0) * lag1 * lag1 * lag2 * lag2 * lag2;
    return numerator / denominator;
}

namespace {

// L on the logarithmic grid the crossovers are looked for on.
struct Grid {
    std::vector<double> w;
    std::vector<Complex> L;
};

Grid SampleLoop(const FrequencyResponse& loop)
{
    const double wMin = loop.wMin;
    const double wMax = loop.wMax;
    // For example, 1e-3 to 1e4 rad/s spans 7 decades, giving 7·200 + 1 = 1401 points.
    const int n = static_cast<int>(std::ceil(std::log10(wMax / wMin) * kPointsPerDecade)) + 1;
    Grid g{std::vector<double>(n), std::vector<Complex>(n)};
    for (int k = 0; k < n; ++k) {
        // The last point is set to wMax exactly, so pow's rounding cannot shift it.
        g.w[k] = k + 1 == n ? wMax : wMin * std::pow(wMax / wMin, static_cast<double>(k) / (n - 1));
        g.L[k] = loop.at(g.w[k]);
    }
    return g;
}

// Every crossover between the grid's neighbours, refined by bisection.
std::vector<Crossover> FindCrossovers(const FrequencyResponse& loop, const Grid& g)
{
    const bool simulated = loop.endsAtNyquist;
    auto imag = [&](double x) { return loop.at(x).imag(); };
    auto logMagnitude = [&](double x) { return std::log(std::abs(loop.at(x))); };
    const std::vector<double>& w = g.w;
    const std::vector<Complex>& L = g.L;
    const int n = static_cast<int>(w.size());
    std::vector<Crossover> all;
    for (int k = 0; k + 1 < n; ++k) {
        const bool lastInterval = k + 2 == n;
        // For the simulated loop the last interval is skipped: L is real at Nyquist, and that
        // endpoint is handled after the loop.
        if ((L[k].imag() < 0) != (L[k + 1].imag() < 0) && !(simulated && lastInterval)) {
            const double wc = Bisect(imag, w[k], w[k + 1]);
            const Complex at = loop.at(wc);
            // Only crossings of the negative real axis count. L = -0.25 gives a gain margin of 4.
            if (at.real() < 0) all.push_back({CrossoverKind::Phase, wc, -1 / at.real(), 0, 0, false});
        }
        const double m0 = std::abs(L[k]);
        const double m1 = std::abs(L[k + 1]);
        if ((m0 < 1) != (m1 < 1)) {
            // Bisecting log|L| turns |L| = 1 into a sign change at zero.
            const double wc = Bisect(logMagnitude, w[k], w[k + 1]);
            const double pm = PhaseMarginOf(loop.at(wc));
            // The delay margin uses the phase margin wrapped into [0, 360). For example, pm = 45°
            // at wc = 2 gives 0.785/2 ≈ 0.393 s, and pm = -10° is taken as 350°.
            const double wrapped = pm < 0 ? pm + 360 : pm;
            all.push_back({CrossoverKind::Gain, wc, 0, pm, wrapped * kPi / 180 / wc, false});
        }
    }
    // A discrete L is real at the Nyquist frequency itself.
    if (simulated && L[n - 1].real() < 0) {
        all.push_back({CrossoverKind::Phase, w[n - 1], -1 / L[n - 1].real(), 0, 0, false});
    }
    // Phase and gain crossovers are found interleaved within each interval, so the list is sorted
    // by frequency.
    std::sort(all.begin(), all.end(), [](const Crossover& x, const Crossover& y) { return x.w < y.w; });
    return all;
}

// The peak sensitivity: the grid's largest point, refined by a golden
// section search between its neighbours.
void FindPeakSensitivity(const FrequencyResponse& loop, const Grid& g, LoopMargins& r)
{
    const int n = static_cast<int>(g.w.size());
    int msAt = 0;
    // Starting at -1 makes the first grid point always taken.
    double msBest = -1;
    for (int k = 0; k < n; ++k) {
        const double s = 1 / std::abs(1.0 + g.L[k]);
        if (s > msBest) {
            msBest = s;
            msAt = k;
        }
    }
    // The neighbours of the best grid point bracket the search, clamped at the grid's ends.
    double a = std::log(g.w[std::max(msAt - 1, 0)]);
    double b = std::log(g.w[std::min(msAt + 1, n - 1)]);
    auto sensitivity = [&](double logW) { return 1 / std::abs(1.0 + loop.at(std::exp(logW))); };
    const double golden = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 100 && b - a > 1e-13; ++i) {
        const double x1 = b - golden * (b - a);
        const double x2 = a + golden * (b - a);
        if (sensitivity(x1) > sensitivity(x2)) {
            b = x2;
        } else {
            a = x1;
        }
    }
    const double wPeak = std::exp((a + b) / 2);
    const double sPeak = sensitivity(std::log(wPeak));
    // The grid value is kept if the refined point comes out lower, for example when the bracket
    // holds more than one peak.
    r.ms = std::max(sPeak, msBest);
    r.wMs = sPeak >= msBest ? wPeak : g.w[msAt];
}

// The reported margin of each kind, marked among the crossovers.
void PickMargins(LoopMargins& r)
{
    Crossover* increase = nullptr;
    Crossover* reduction = nullptr;
    Crossover* phase = nullptr;
    for (Crossover& c : r.all) {
        if (c.kind == CrossoverKind::Phase) {
            // The increase margin is the least gm at or above 1, and the reduction margin is the
            // greatest gm below 1. For example, gms 0.3, 0.6, 2.5 and 4 give 2.5 and 0.6.
            if (c.gm >= 1 && (!increase || c.gm < increase->gm)) increase = &c;
            if (c.gm < 1 && (!reduction || c.gm > reduction->gm)) reduction = &c;
        } else {
            if (!phase || std::fabs(c.pm) < std::fabs(phase->pm)) phase = &c;
            // The least delay margin is taken over all gain crossovers, so it can belong to a
            // different crossover than the reported phase margin.
            if (!r.dm || c.dm < *r.dm) {
                r.dm = c.dm;
                r.wDm = c.w;
            }
        }
    }
    // The pointers into r.all stay valid because the vector is not resized while they are held.
    if (increase) {
        increase->smallest = true;
        r.gm = increase->gm;
        r.wGm = increase->w;
    }
    if (reduction) {
        reduction->smallest = true;
        r.gmReduction = reduction->gm;
        r.wGmReduction = reduction->w;
    }
    if (phase) {
        phase->smallest = true;
        r.pm = phase->pm;
        r.wPm = phase->w;
    }
}

} // namespace

LoopMargins ComputeMargins(const FrequencyResponse& loop)
{
    LoopMargins r;
    // Valid is set without checks here; this overload needs 0 < wMin < wMax from its caller.
    r.valid = true;
    r.closedLoopStable = loop.closedLoopStable;
    r.wMax = loop.wMax;
    const Grid grid = SampleLoop(loop);
    r.all = FindCrossovers(loop, grid);
    FindPeakSensitivity(loop, grid, r);
    PickMargins(r);
    return r;
}

LoopMargins ComputeMargins(const LoopResponse& loop)
{
    if (!loop.Valid()) return LoopMargins{};
    // The lambda holds loop by reference and is used only within this call.
    return ComputeMargins(FrequencyResponse{[&loop](double w) { return loop.At(w); }, loop.WMin(), loop.WMax(),
        loop.ClosedLoopStable(), loop.kind() == LoopResponse::Kind::Simulated});
}

LoopMargins ContinuousMargins(const TModelParams& params, const TControllerCoeffs& coeffs)
{
    return ComputeMargins(LoopResponse(LoopResponse::Kind::Continuous, params, coeffs));
}

LoopMargins SimulatedMargins(const TModelParams& params, const TControllerCoeffs& coeffs)
{
    return ComputeMargins(LoopResponse(LoopResponse::Kind::Simulated, params, coeffs));
}

LoopCurve ComputeLoopCurve(const LoopResponse& loop, int count)
{
    LoopCurve curve;
    if (!loop.Valid() || count < 2) return curve;
    const double wMin = loop.WMin();
    const double wMax = loop.WMax();
    double phase = 0;
    for (int k = 0; k < count; ++k) {
        const double w = k + 1 == count ? wMax : wMin * std::pow(wMax / wMin, static_cast<double>(k) / (count - 1));
        const Complex L = loop.At(w);
        // Each step adds the argument of L over the previous L, a change in (-180, 180], so the
        // phase keeps unwrapping as long as neighbouring points differ by less than 180°. For
        // example, -170° followed by 175° gives -185°.
        phase = k == 0 ? Degrees(std::arg(L)) : phase + Degrees(std::arg(L / curve.L.back()));
        curve.w.push_back(w);
        curve.L.push_back(L);
        curve.magnitudeDb.push_back(20 * std::log10(std::abs(L)));
        curve.phaseDeg.push_back(phase);
    }
    return curve;
}

double PhaseAt(const LoopCurve& curve, double w)
{
    const auto it = std::lower_bound(curve.w.begin(), curve.w.end(), w);
    if (it == curve.w.begin()) return curve.phaseDeg.front();
    if (it == curve.w.end()) return curve.phaseDeg.back();
    const std::size_t i = it - curve.w.begin();
    // f is the fraction of the way in log w; w at the geometric mean of two points gives f = 0.5.
    // The curve's w must increase, as ComputeLoopCurve makes it.
    const double f = std::log(w / curve.w[i - 1]) / std::log(curve.w[i] / curve.w[i - 1]);
    return curve.phaseDeg[i - 1] + f * (curve.phaseDeg[i] - curve.phaseDeg[i - 1]);
}

} // namespace modal
