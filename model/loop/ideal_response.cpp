/*
 * Steps the loop's continuous model forward exactly and compares the run's control against that
 * result. ExactStep computes one exponential of the 9×9 augmented matrix [A b; 0 0]·h, so each
 * Advance is a single matrix-vector product on (x, 1). ComputeIdealResponse samples on the run's
 * grid (h = dt) and derives figures through ComputeFigures. IdealFiguresOnPeakGrid instead picks h
 * from tfinite and the shorter lag. MeasureControlNoise needs an IdealResponse sampled on the same
 * grid as the run's trajectory. DescribeIdealLines and DescribeIdeal then turn both results into
 * text lines.
 */
#include "model/loop/ideal_response.h"

#include <unsupported/Eigen/MatrixFunctions>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/core/log_format.h"
#include "model/loop/loop_model.h"
#include "model/loop/step_figures.h"

namespace modal {

namespace {

// The grid of IdealPeakControl: steps per shortest lag, and at most this many.
constexpr double kPeakStepsPerLag = 4;
constexpr double kPeakMaxSteps = 8000;

using Matrix9 = Eigen::Matrix<double, 9, 9>;
using Vector9 = Eigen::Matrix<double, 9, 1>;

// The exact step of x' = A x + b over h, on (x, 1).
class ExactStep {
public:
    // The augmented last row stays zero, so the ninth component stays 1 through every step and the
    // exponential's last column carries the integral of exp(A s) b.
    ExactStep(const LoopValues& v, double h)
    {
        Matrix9 augmented = Matrix9::Zero();
        augmented.topLeftCorner<8, 8>() = ClosedLoopMatrix(v);
        augmented.block<8, 1>(0, 8) = ClosedLoopInput(v);
        m_phi = (augmented * h).exp();
        // With the ninth entry fixed at 1, one dot product gives u = c x + Ke.
        m_control.head<8>() = ControlRow(v).transpose();
        m_control(8) = v.Ke;
        // x(0) = 0, with the constant input 1 in the ninth entry.
        m_x = Vector9::Unit(8);
    }
    // A large h or a fast-growing A can overflow the exponential to inf or NaN; both callers check
    // this before stepping.
    bool Valid() const { return m_phi.allFinite(); }
    void Advance() { m_x = m_phi * m_x; }
    double Q() const { return m_x(kQ); }
    double U() const { return m_control.dot(m_x); }

private:
    Matrix9 m_phi;
    Vector9 m_control;
    Vector9 m_x;
};

// The samples start at dt, so u(0) = Ke enters only as the starting maximum at time 0. The strict
// comparison keeps the earliest time of a tie. For example, Ke = 2 and u = [1.5, 2.5, 2.5] give
// umax 2.5 at t[1].
void ComputeFigures(IdealResponse& r, double ke)
{
    r.umax = std::fabs(ke);
    r.umaxTime = 0;
    for (std::size_t i = 0; i < r.t.size(); ++i) {
        if (std::fabs(r.u[i]) > r.umax) {
            r.umax = std::fabs(r.u[i]);
            r.umaxTime = r.t[i];
        }
    }
    const StepFigures f = MeasureStep(r.t, r.q);
    r.overshootPct = f.overshootPct;
    r.riseTime = f.riseTime;
    r.settlingTime = f.settlingTime;
}

} // namespace

IdealResponse ComputeIdealResponse(const TModelParams& params, const TControllerCoeffs& coeffs, std::size_t steps)
{
    IdealResponse r;
    const LoopValues v = LoopValues::Of(params, coeffs);
    // The negated comparison also rejects a NaN dt; r stays invalid with empty vectors.
    if (!v.HasModel() || !(v.dt > 0)) return r;
    ExactStep step(v, v.dt);
    if (!step.Valid()) return r;
    r.valid = true;
    r.t.resize(steps);
    r.q.resize(steps);
    r.u.resize(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        step.Advance();
        // The i-th sample comes after i + 1 steps, so t starts at dt, not 0.
        r.t[i] = static_cast<double>(i + 1) * v.dt;
        r.q[i] = step.Q();
        r.u[i] = step.U();
    }
    // With steps zero the vectors are empty, and umax is |Ke| at time 0.
    ComputeFigures(r, v.Ke);
    return r;
}

IdealPeakFigures IdealFiguresOnPeakGrid(const TModelParams& params, const TControllerCoeffs& coeffs)
{
    IdealPeakFigures figures;
    const LoopValues v = LoopValues::Of(params, coeffs);
    if (!v.HasModel()) return figures;
    // The result is valid as soon as the model exists, and |Ke| is the baseline peak before any
    // stepping.
    figures.valid = true;
    figures.umax = std::fabs(v.Ke);
    if (!(params.tfinite > 0)) return figures;
    const double shortest = std::min(std::fabs(v.tay1), std::fabs(v.tay2));
    // For example, tfinite = 10 and a shortest lag of 0.05 give ceil(10·4/0.05) = 800 steps with h
    // = 0.0125. Very short lags are held to 8000 steps, and the count is never below 1.
    const double count = std::clamp(std::ceil(params.tfinite * kPeakStepsPerLag / shortest), 1.0, kPeakMaxSteps);
    const double h = params.tfinite / count;
    ExactStep step(v, h);
    // A non-finite exponential returns the default figures (valid false, umax NaN), not partial
    // ones.
    if (!step.Valid()) return IdealPeakFigures{};
    const auto n = static_cast<std::size_t>(count);
    std::vector<double> t(n), q(n);
    for (std::size_t i = 0; i < n; ++i) {
        step.Advance();
        t[i] = static_cast<double>(i + 1) * h;
        q[i] = step.Q();
        // Only the running maximum of |u| is kept; u itself is not stored.
        figures.umax = std::max(figures.umax, std::fabs(step.U()));
    }
    const StepFigures f = MeasureStep(t, q);
    figures.overshootPct = f.overshootPct;
    figures.settlingTime = f.settlingTime;
    return figures;
}

double IdealPeakControl(const TModelParams& params, const TControllerCoeffs& coeffs)
{
    // The result is NaN when the model is missing, because IdealPeakFigures starts with a quiet
    // NaN.
    return IdealFiguresOnPeakGrid(params, coeffs).umax;
}

ControlNoise MeasureControlNoise(const TResponse& response, const IdealResponse& ideal)
{
    ControlNoise noise;
    if (!ideal.valid) return noise;
    const std::vector<float>& u = response.trajectory.u;
    // Sample i of the trajectory is matched to ideal sample i, at (i + 1)·dt. Only the shorter
    // length is compared.
    const std::size_t n = std::min(u.size(), ideal.u.size());
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Samples at or before kNoiseFrom are skipped, and so is a NaN time.
        if (!(ideal.t[i] > kNoiseFrom)) continue;
        const double d = u[i] - ideal.u[i];
        sum += d * d;
        noise.peak = std::max(noise.peak, std::fabs(d));
        ++count;
    }
    noise.measured = count > 0;
    if (noise.measured) noise.rms = std::sqrt(sum / static_cast<double>(count));
    // The ratio is infinite when the ideal peak is zero.
    noise.ratio = ideal.umax > 0 ? response.umax / ideal.umax : std::numeric_limits<double>::infinity();
    // For example, an ideal peak of 2.0 and a simulated peak of 2.03 exceed 2.0·1.01 = 2.02, so
    // setsPeak is true.
    noise.setsPeak = noise.measured && response.umax > kNoiseSetsPeak * ideal.umax;
    return noise;
}

std::vector<ShownLine> DescribeIdealLines(const TResponse& r, const IdealResponse& ideal, const ControlNoise& noise)
{
    std::vector<ShownLine> lines;
    // An invalid ideal response yields this single line and nothing more.
    if (!ideal.valid) {
        lines.push_back(ShownLine().Add(
            QT_TRANSLATE_NOOP("modal::Model", "Идеальный отклик не определен: a2, tay1, tay2 или dt равны нулю")));
        return lines;
    }
    lines.push_back(
        ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model",
                            "Идеальный отклик (непрерывная модель, двойная точность): max|u|=%1 при t=%2 с"),
            {FixedText(ideal.umax, 3), FixedText(ideal.umaxTime, 4)}));
    ShownLine figures;
    figures.Add(QT_TRANSLATE_NOOP("modal::Model", "Идеальный отклик: перерегулирование %1 %"),
        {FixedText(ideal.overshootPct, 2)});
    if (ideal.riseTime)
        figures.Add(QT_TRANSLATE_NOOP("modal::Model", ", нарастание 10-90 % %1 с"), {FixedText(*ideal.riseTime, 4)});
    else
        figures.Add(QT_TRANSLATE_NOOP("modal::Model", ", нарастание 10-90 % не достигнуто"));
    if (ideal.settlingTime)
        figures.Add(QT_TRANSLATE_NOOP("modal::Model", ", установление ±2 % %1 с"), {FixedText(*ideal.settlingTime, 4)});
    else
        figures.Add(QT_TRANSLATE_NOOP("modal::Model", ", установление ±2 % не установился"));
    lines.push_back(figures);
    // Without measured noise, only the peak line and the figures line are returned.
    if (!noise.measured) return lines;
    lines.push_back(
        ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "Отличие u от идеального после %1 с: СКЗ %2, пик %3"),
            {FixedText(kNoiseFrom, 1), FixedText(noise.rms, 4), FixedText(noise.peak, 4)}));
    // Exactly one of the two verdict lines follows the noise line.
    if (noise.setsPeak) {
        lines.push_back(ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model",
                                            "max|u| расчета %1 в %2 раза больше идеального: его задает шум округления "
                                            "m4 в разностях при шаге dt, а не регулятор"),
            {FixedText(r.umax, 3), FixedText(noise.ratio, 2)}));
    } else {
        lines.push_back(ShownLine().Add(
            QT_TRANSLATE_NOOP("modal::Model", "max|u| расчета задает сам регулятор, а не шум округления")));
    }
    return lines;
}

// Renders each template of DescribeIdealLines to text with Text().
std::vector<std::string> DescribeIdeal(const TResponse& r, const IdealResponse& ideal, const ControlNoise& noise)
{
    std::vector<std::string> lines;
    for (const ShownLine& line : DescribeIdealLines(r, ideal, noise))
        lines.push_back(line.Text());
    return lines;
}

} // namespace modal
