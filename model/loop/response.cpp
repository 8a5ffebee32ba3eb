/*
 * Builds the design check of one set of coefficients: it runs the loop through the shared step
 * with every step recorded, draws the figures of merit from that trajectory, adds the continuous
 * poles and the Euler step's spectrum, and turns the result into CSV or translatable description
 * lines. ComputeResponseWithCoefficients fixes the order: RecordRun fills the trajectory, steps,
 * umax and error integral, `completed` is set, and only then does ComputeFigures read both.
 * ComputePoles works on its own from the parameters and coefficients. DescribeResponse reads only
 * the finished TResponse.
 */
#include "model/loop/response.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/core/log_format.h"
#include "model/loop/ideal_response.h"
#include "model/loop/loop_model.h"
#include "model/loop/step_figures.h"
#include "model/sweep/run_kernel.h"

namespace modal {

namespace {

// The run of RunModel with every step recorded: RunModel's own steps, all
// checked, which give the bits of its fast path by construction of the
// shared step.
RunOutcome RecordRun(const TModelParams& p, const RunConstants& k, TResponse& r)
{
    TTrajectory& tr = r.trajectory;
    RunProgress g;
    // The callback runs once per step with the progress after it, so each vector gains one entry
    // per step, and a diverged run keeps every step up to the one that ended it.
    const RunOutcome outcome = *StepsOf<true>(g, k, p.tfinite, kUnlimitedSteps, [&](const RunProgress& now) {
        // The time of the record is taken without a check: only the run's own
        // t may fault, and only where RunModel's does.
        const float tEnd = static_cast<float>(X(now.s.t) + k.dt);
        // Overwritten each time the test holds, so the last step that passes it sets umaxTime.
        if (std::fabs(now.s.u) > now.umax) r.umaxTime = tEnd;
        tr.t.push_back(tEnd);
        tr.q.push_back(now.s.q);
        tr.u.push_back(now.s.u);
        tr.m4.push_back(now.s.m4);
    });
    // Read from the progress after StepsOf returns, so these are the values where the run ended,
    // complete or not.
    r.steps = g.steps;
    r.umax = g.umax;
    r.errorIntegral = g.s.E;
    return outcome;
}

void ComputeFigures(TResponse& r)
{
    const TTrajectory& tr = r.trajectory;
    // An empty trajectory leaves the defaults: 0 % overshoot, no rise or settling time, qFinal 0.
    if (tr.size() == 0) return;
    const StepFigures f = MeasureStep(tr.t, tr.q);
    r.overshootPct = f.overshootPct;
    r.riseTime = f.riseTime;
    // A run that ended early, or that leaves the band at its last step, has
    // not shown that it stays in the band.
    if (r.completed) r.settlingTime = f.settlingTime;
    r.qFinal = tr.q.back();
}

// The shortest text that reads back to the same double, '.' as point.
std::string ShortestDouble(double value)
{
    // 32 characters hold any shortest double text; on an error the value is written as an empty
    // field.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// Numbers in the description: fixed decimals, '.' as point.
std::string PoleText(const std::complex<double>& pole)
{
    std::string text = FixedText(pole.real(), 4);
    // Only a pole with an imaginary part of exactly 0 prints as real, which the conjugate pass of
    // the root finder gives real roots. The sign is written once and the magnitude after it, so
    // -0.5 - 1.25j reads "-0.5000-1.2500j" and not "+-".
    if (pole.imag() != 0) {
        text += pole.imag() > 0 ? '+' : '-';
        text += FixedText(std::fabs(pole.imag()), 4);
        text += 'j';
    }
    return text;
}

} // namespace

std::optional<DominantPole> DominantOf(const std::vector<std::complex<double>>& poles)
{
    if (poles.empty()) return std::nullopt;
    DominantPole d;
    // Takes the first pole because PolynomialRoots sorts by largest real part, upper conjugate
    // first. Its sign alone then decides stability for all poles.
    d.pole = poles.front();
    const double magnitude = std::abs(d.pole);
    // Example: pole -3+4j has magnitude 5 and damping 0.6. A pole at the origin would divide by
    // zero, so it gets 0.
    d.damping = magnitude > 0 ? -d.pole.real() / magnitude : 0;
    d.stable = d.pole.real() < 0;
    return d;
}

void ComputePoles(const TModelParams& p, const TControllerCoeffs& c, TResponse& r)
{
    // Every pole field is reset first, so each early return below leaves a consistent "not
    // determined" state, with the radius NaN for AddEulerLine.
    r.poles.clear();
    r.stable = false;
    r.dominant = {};
    r.damping = 0;
    r.eulerSpectralRadius = std::numeric_limits<double>::quiet_NaN();
    r.stableAsSimulated = false;
    const LoopValues v = LoopValues::Of(p, c);
    // Without a2, tay1 and tay2 non-zero the poles stay empty, and DescribeResponse stops at its
    // divisor line.
    if (!v.HasModel()) return;

    r.poles = ClosedLoopPoles(v);
    const std::optional<DominantPole> dominant = DominantOf(r.poles);
    // Still empty when a characteristic coefficient is not finite.
    if (!dominant) return;
    r.dominant = dominant->pole;
    r.stable = dominant->stable;
    r.damping = dominant->damping;

    // With dt zero the radius stays NaN and stableAsSimulated false.
    if (v.dt == 0) return;
    const EulerSpectrum spectrum = EulerStepSpectrum(v);
    r.eulerSpectralRadius = spectrum.radius;
    r.stableAsSimulated = spectrum.stable;
}

TResponse ComputeResponse(const TModelParams& params, float alfa)
{
    return ComputeResponseWithCoefficients(params, CoefficientsAt(params, alfa), alfa);
}

TResponse ComputeResponseWithCoefficients(const TModelParams& params, const TControllerCoeffs& coeffs, float alfa)
{
    TResponse r;
    r.alfa = alfa;
    r.coeffs = coeffs;
    r.u0 = params.u0;
    const RunConstants k = RunConstants::From(params, coeffs);
    // Room for the steps a completed run of ordinary settings makes (about
    // 10^5 with the bundled ones); longer runs grow the vectors as they go,
    // and a run that diverges early does not hold a large block for nothing.
    if (params.dt > 0 && params.tfinite > 0) {
        // Example: tfinite 10 and dt 1e-4 give 100002 entries. The cap keeps a very fine dt from
        // reserving more than 262144 per vector up front.
        const double expected = std::min(262144.0, static_cast<double>(params.tfinite) / params.dt + 2);
        const auto reserve = static_cast<std::size_t>(expected);
        r.trajectory.t.reserve(reserve);
        r.trajectory.q.reserve(reserve);
        r.trajectory.u.reserve(reserve);
        r.trajectory.m4.reserve(reserve);
    }
    r.outcome = RecordRun(params, k, r);
    // `completed` must be set before ComputeFigures, which withholds the settling time otherwise.
    r.completed = r.outcome == RunOutcome::Completed;
    if (r.completed) {
        // The product is taken in X's precision and stored back as the run's float, which matches
        // RunModel's e. An incomplete run keeps e at 0.
        r.e = Store(X(r.errorIntegral) * X(params.x1));
    }
    // The same float comparison as the sweep, so the alarm agrees with it.
    r.umaxExceedsU0 = r.umax > params.u0;
    ComputeFigures(r);

    // Always three copies of -alfa, even when the coefficients were not designed for this alfa.
    r.polesDesigned.assign(3, std::complex<double>(-static_cast<double>(alfa), 0));
    ComputePoles(params, coeffs, r);
    return r;
}

void WriteResponseCsv(std::ostream& out, const TResponse& response, const IdealResponse* ideal)
{
    const TTrajectory& tr = response.trajectory;
    // Ideal columns appear only when the ideal response is valid and has exactly one value per
    // step; otherwise the four-column form is written.
    const bool withIdeal = ideal != nullptr && ideal->valid && ideal->q.size() == tr.size();
    out << (withIdeal ? "t,q,u,m4,q_ideal,u_ideal\n" : "t,q,u,m4\n");
    // Writing stops at the first stream failure; the caller sees it on the stream.
    for (std::size_t i = 0; i < tr.size() && out; ++i) {
        out << ShortestText(tr.t[i]) << ',' << ShortestText(tr.q[i]) << ',' << ShortestText(tr.u[i]) << ','
            << ShortestText(tr.m4[i]);
        if (withIdeal) out << ',' << ShortestDouble(ideal->q[i]) << ',' << ShortestDouble(ideal->u[i]);
        out << '\n';
    }
}

namespace {

// The text is rendered now in the program's language, while `shown` keeps the templates and
// arguments for the window to render again in its own.
ResponseLine Line(const char* format, std::vector<std::string> args = {}, bool alarm = false)
{
    ShownLine shown;
    shown.Add(format, std::move(args));
    return {shown.Text(), alarm, std::move(shown)};
}

// How the run ended.
void AddOutcomeLine(const TResponse& r, std::vector<ResponseLine>& lines)
{
    const std::string steps = std::to_string(r.steps);
    switch (r.outcome) {
    case RunOutcome::Completed:
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("modal::Model", "Расчет завершен: %1 шагов, e=%2"), {steps, FixedText(r.e, 5)}));
        break;
    case RunOutcome::Diverged:
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("modal::Model", "Расчет прерван на шаге %1 (t=%2 с): интеграл ошибки превысил 10"),
                {steps, FixedText(r.trajectory.t.back(), 4)}));
        break;
    case RunOutcome::TimeStalled:
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("modal::Model", "Расчет остановлен на шаге %1: шаг dt больше не увеличивает t"),
                {steps}));
        break;
    }
}

// The control's peak and the figures of the step.
void AddStepLines(const TResponse& r, std::vector<ResponseLine>& lines)
{
    lines.push_back(Line(r.umaxExceedsU0 ? QT_TRANSLATE_NOOP("modal::Model", "max|u|=%1 при t=%2 с, больше u0=%3")
                                         : QT_TRANSLATE_NOOP("modal::Model", "max|u|=%1 при t=%2 с, не больше u0=%3"),
        {FixedText(r.umax, 3), FixedText(r.umaxTime, 4), FixedText(r.u0, 3)}, r.umaxExceedsU0));
    lines.push_back(Line(QT_TRANSLATE_NOOP("modal::Model", "Перерегулирование %1 %"), {FixedText(r.overshootPct, 2)}));
    lines.push_back(r.riseTime
            ? Line(QT_TRANSLATE_NOOP("modal::Model", "Время нарастания 10-90 %: %1 с"), {FixedText(*r.riseTime, 4)})
            : Line(QT_TRANSLATE_NOOP("modal::Model", "Время нарастания 10-90 %: не достигнуто")));
    lines.push_back(r.settlingTime
            ? Line(QT_TRANSLATE_NOOP("modal::Model", "Время установления ±2 %: %1 с"), {FixedText(*r.settlingTime, 4)})
            : Line(QT_TRANSLATE_NOOP("modal::Model", "Время установления ±2 %: не установился")));
    lines.push_back(Line(QT_TRANSLATE_NOOP("modal::Model", "q в конце расчета %1"), {FixedText(r.qFinal, 5)}));
}

// The closed loop's poles and its stability.
void AddPoleLines(const TResponse& r, std::vector<ResponseLine>& lines)
{
    std::string poles;
    for (std::size_t i = 0; i < r.poles.size(); ++i) {
        poles += i == 0 ? " " : ", ";
        poles += PoleText(r.poles[i]);
    }
    lines.push_back(Line(QT_TRANSLATE_NOOP("modal::Model", "Полюса замкнутого контура:%1"), {poles}));
    lines.push_back(Line(r.stable
            ? QT_TRANSLATE_NOOP("modal::Model", "Контур устойчив; доминирующий полюс %1, коэффициент демпфирования %2")
            : QT_TRANSLATE_NOOP(
                  "modal::Model", "Контур неустойчив; доминирующий полюс %1, коэффициент демпфирования %2"),
        {PoleText(r.dominant), FixedText(r.damping, 3)}, !r.stable));
}

// Whether the Euler step itself stays stable.
void AddEulerLine(const TResponse& r, std::vector<ResponseLine>& lines)
{
    if (std::isnan(r.eulerSpectralRadius)) {
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("modal::Model", "Спектральный радиус шага Эйлера не определен: dt равен нулю")));
    } else {
        const std::string radius = FixedText(r.eulerSpectralRadius, 6);
        // A radius of exactly 1 or below prints plainly. Above 1, a loop whose poles are stable
        // blames dt, while an unstable loop gets no such claim, since its instability is not the
        // step's.
        if (!(r.eulerSpectralRadius > 1))
            lines.push_back(Line(QT_TRANSLATE_NOOP("modal::Model", "Спектральный радиус шага Эйлера %1"), {radius}));
        else if (r.stable)
            lines.push_back(Line(QT_TRANSLATE_NOOP("modal::Model",
                                     "Спектральный радиус шага Эйлера %1 > 1: шаг dt слишком велик для этого контура"),
                {radius}));
        else
            lines.push_back(
                Line(QT_TRANSLATE_NOOP("modal::Model", "Спектральный радиус шага Эйлера %1 > 1"), {radius}));
    }
}

} // namespace

std::vector<ResponseLine> DescribeResponse(const TResponse& r)
{
    std::vector<ResponseLine> lines;
    AddOutcomeLine(r, lines);
    AddStepLines(r, lines);
    // The designed poles are listed even when the actual poles cannot be found.
    lines.push_back(Line(QT_TRANSLATE_NOOP("modal::Model", "Расчетные полюса: %1 (трижды)"), {FixedText(-r.alfa, 4)}));
    if (r.poles.empty()) {
        lines.push_back(Line(QT_TRANSLATE_NOOP(
            "modal::Model", "Полюса замкнутого контура не определены: a2, tay1 или tay2 равны нулю")));
        // Without poles the Euler line is skipped too, since ComputePoles never reached the
        // spectrum.
        return lines;
    }
    AddPoleLines(r, lines);
    AddEulerLine(r, lines);
    return lines;
}

} // namespace modal
