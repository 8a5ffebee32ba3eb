/*
 * Builds the design report's check, real-loop and alfa-view sections from ReportData. Each section
 * returns at once when its data is absent; otherwise it writes a heading and text lines through
 * Pages and fills ChartSpec values that Pages draws. DesignCheckSection charts the time response,
 * adding the ideal one when the check holds it, then lists figure and verdict lines. It maps the
 * poles twice, all of them and zoomed to the slowest scale, and adds Bode and Nyquist charts
 * through LoopCharts, AddLoop and AddMarginMarks. RealLoopSection either stops at a problem text
 * or charts the trace beside the sensitivity curves, and AlfaViewSection plots a pole locus in
 * four alfa bands and the margins over alfa.
 */
#include "ui/report/report_pages.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <complex>

#include "model/verdict/design_verdict.h"
#include "ui/common/real_loop_text.h"
#include "ui/language/window_language.h"

namespace modal::ui::report_layout {

namespace {

// Designed poles become red markers and actual poles blue markers. Without span both axes are
// fitted to the poles.
ChartSpec PoleMap(const QString& title, const TResponse& response, std::optional<double> span)
{
    ChartSpec chart;
    chart.title = title;
    chart.xTitle = T(text::kAxisRe);
    chart.yTitle = T(text::kAxisIm);
    ChartLine designed{T(text::kLegendDesigned), {}, kRed};
    designed.scatter = true;
    ChartLine actual{T(text::kLegendActual), {}, kBlue};
    actual.scatter = true;
    for (const auto& pole : response.polesDesigned)
        designed.points.push_back({pole.real(), pole.imag()});
    for (const auto& pole : response.poles)
        actual.points.push_back({pole.real(), pole.imag()});
    chart.lines = {designed, actual};
    if (span) {
        // The window leans left, where stable poles lie: span 3 gives x from -3 to 1.5 and y from
        // -1.8 to 1.8.
        chart.x = ChartRange{-*span, *span / 2};
        chart.y = ChartRange{-*span * 0.6, *span * 0.6};
    }
    return chart;
}

// The loop's Bode and Nyquist charts, continuous and as simulated, with the
// margins marked as the design check marks them: the gain margin as a bar
// from |L| up to 0 dB at the phase crossover, the phase margin as a bar from
// the crossed multiple of -180 degrees up to the phase at the gain
// crossover, the circle of radius 1/Ms around -1 that the curve touches.
// The three loop charts as they fill.
struct LoopChartSpecs {
    // Magnitude and phase share a logarithmic frequency axis, while nyquist has a fixed, equally
    // scaled range.
    ChartSpec magnitude, phase, nyquist;
};

// How one loop is drawn: its legend, colour and line, and whether its marks
// are named in the legend (the continuous loop's) or drawn in its colour.
struct LoopStyle {
    // A text key, passed through T for the legend.
    const char* name;
    QColor color;
    Qt::PenStyle style;
    // True for the continuous loop only, whose marks carry legend names in red.
    bool named;
};

// The margins' marks: the gain margin's bar, the phase margin's, and the
// circle of radius 1/Ms around -1.
void AddMarginMarks(LoopChartSpecs& charts, const LoopCurve& curve, const LoopMargins& margins, const LoopStyle& s)
{
    // The continuous loop's marks are red; the simulated loop's take its own colour and go
    // unnamed.
    const QColor markColor = s.named ? kRed : s.color;
    // Every margin bar is drawn three times as thick as a curve, and it is named only for the
    // named loop.
    const auto mark = [&](const char* markName, QVector<QPointF> points) {
        ChartLine bar{s.named ? T(markName) : QString(), std::move(points), markColor};
        bar.weight = 3;
        return bar;
    };
    // A margin of reduction below 1 goes down to 0 dB from above.
    const std::optional<double> gm = margins.gm ? margins.gm : margins.gmReduction;
    // The frequency comes from the same source as the margin, so a gm from gmReduction is never
    // paired with wGm.
    const std::optional<double> wGm = margins.gm ? margins.wGm : margins.wGmReduction;
    // The bar runs from -20·log10(gm) to 0 dB. With gm 2 it runs from -6.02 dB up to 0, and with a
    // reduction of 0.5 it runs from +6.02 dB down to 0.
    if (gm && wGm)
        charts.magnitude.lines.push_back(mark(text::kLegendGmMark, {{*wGm, -20 * std::log10(*gm)}, {*wGm, 0}}));
    if (margins.pm && margins.wPm) {
        // The bar ends at the curve's phase at wPm and starts pm below it. With the phase at -135
        // and pm 45, it runs from -180 to -135.
        const double at = PhaseAt(curve, *margins.wPm);
        charts.phase.lines.push_back(mark(text::kLegendPmMark, {{*margins.wPm, at - *margins.pm}, {*margins.wPm, at}}));
    }
    // A zero, negative or infinite Ms would give no drawable radius 1/Ms, so the circle is
    // skipped.
    if (margins.ms > 0 && std::isfinite(margins.ms)) {
        ChartLine circle{
            s.named ? T(text::kLegendMsCircle) : QString(), {}, markColor, s.named ? Qt::SolidLine : Qt::DotLine};
        circle.free = true;
        // This gives 97 points, with i 0 and 96 at the same angle, so the path closes. With Ms 2
        // the circle has radius 0.5 and spans -1.5 to -0.5 on the real axis.
        for (int i = 0; i <= 96; ++i) {
            const double a = 2 * M_PI * i / 96;
            circle.points.push_back({-1 + std::cos(a) / margins.ms, std::sin(a) / margins.ms});
        }
        charts.nyquist.lines.push_back(circle);
    }
}

// Reads magnitudeDb, phaseDeg and L at each index of w, so all three must be at least as long as
// w.
void AddLoop(LoopChartSpecs& charts, const LoopCurve& curve, const LoopMargins* margins, const LoopStyle& s)
{
    ChartLine m{T(s.name), {}, s.color, s.style};
    ChartLine p{T(s.name), {}, s.color, s.style};
    ChartLine n{T(s.name), {}, s.color, s.style};
    // The Nyquist curve's x is Re L, which does not ascend, so it must not be thinned.
    n.free = true;
    for (std::size_t i = 0; i < curve.w.size(); ++i) {
        m.points.push_back({curve.w[i], curve.magnitudeDb[i]});
        p.points.push_back({curve.w[i], curve.phaseDeg[i]});
        n.points.push_back({curve.L[i].real(), curve.L[i].imag()});
    }
    charts.magnitude.lines.push_back(m);
    charts.phase.lines.push_back(p);
    charts.nyquist.lines.push_back(n);
    // Margin marks are drawn only when margins are given and valid; an unchecked design gets
    // curves alone.
    if (margins != nullptr && margins->valid) AddMarginMarks(charts, curve, *margins, s);
}

void LoopCharts(Pages& pages, const DesignCheck& design)
{
    LoopChartSpecs charts;
    charts.magnitude.title = T(text::kBodeMagnitude);
    charts.magnitude.xTitle = T(text::kAxisW);
    charts.magnitude.logX = true;
    // The copy takes magnitude's x title and log axis before any line is added, so phase starts
    // without magnitude's curves.
    charts.phase = charts.magnitude;
    charts.phase.title = T(text::kBodePhase);
    // Near the critical point, where the margins are read, one unit as long across as up.
    ChartSpec& nyquist = charts.nyquist;
    nyquist.title = T(text::kNyquist);
    nyquist.xTitle = T(text::kAxisRe);
    nyquist.yTitle = T(text::kAxisIm);
    // A square of 4 by 4 around -1, kept at equal scale so the unit circle and the 1/Ms circle
    // stay round.
    nyquist.x = ChartRange{-3, 1};
    nyquist.y = ChartRange{-2, 2};
    nyquist.equalScale = true;
    // The unit circle is grey and dotted, with no legend entry; 121 points, the first and last at
    // the same angle.
    ChartLine unit{QString(), {}, kGrey, Qt::DotLine};
    unit.free = true;
    for (int i = 0; i <= 120; ++i) {
        const double a = 2 * M_PI * i / 120;
        unit.points.push_back({std::cos(a), std::sin(a)});
    }
    nyquist.lines.push_back(unit);

    // Without a check, both loops are drawn without margin marks.
    const bool checked = design.check.has_value();
    AddLoop(charts, design.curve, checked ? &design.check->margins : nullptr,
        {text::kLegendContinuous, kBlue, Qt::SolidLine, true});
    // The simulated loop is added only when its curve has frequencies.
    if (!design.curveAsSimulated.w.empty()) {
        AddLoop(charts, design.curveAsSimulated, checked ? &design.check->marginsAsSimulated : nullptr,
            {text::kLegendSimulated, kOrange, Qt::DashLine, false});
    }
    // The critical point -1 is one black marker, pushed after both loops' curves.
    ChartLine critical{QStringLiteral("-1"), {{-1, 0}}, Qt::black};
    critical.scatter = true;
    nyquist.lines.push_back(critical);
    pages.Charts("bode_magnitude", charts.magnitude, "bode_phase", charts.phase, 70);
    pages.Chart("nyquist", nyquist, 95);
}

} // namespace

void DesignCheckSection(Pages& pages, const ReportData& data)
{
    // Without design data the whole section, heading included, is left out.
    if (!data.design) return;
    const DesignCheck& design = *data.design;
    const TResponse& r = design.response;
    pages.Heading(T(text::kCheckHeading).arg(F("%.5f", data.alfa)));

    ChartSpec response = TimeResponseChart(T(text::kResponseChart));
    ChartLine q{T(text::kLegendQ), {}, kBlue};
    ChartLine u{T(text::kLegendU), {}, kGreen};
    // u is on the right axis, so its scale does not squeeze q.
    u.rightAxis = true;
    for (std::size_t i = 0; i < r.trajectory.size(); ++i) {
        q.points.push_back({r.trajectory.t[i], r.trajectory.q[i]});
        u.points.push_back({r.trajectory.t[i], r.trajectory.u[i]});
    }
    response.lines = {q, u};
    // The ideal q and u are dashed and are added only when the check exists and its ideal response
    // is valid.
    if (design.check && design.check->ideal.valid) {
        const IdealResponse& ideal = design.check->ideal;
        ChartLine qi{T(text::kLegendQIdeal), {}, kOrange, Qt::DashLine};
        ChartLine ui{T(text::kLegendUIdeal), {}, kViolet, Qt::DashLine};
        ui.rightAxis = true;
        for (std::size_t i = 0; i < ideal.t.size(); ++i) {
            qi.points.push_back({ideal.t[i], ideal.q[i]});
            ui.points.push_back({ideal.t[i], ideal.u[i]});
        }
        response.lines.push_back(qi);
        response.lines.push_back(ui);
    }
    pages.Chart("response_chart", response, 85);

    pages.SubHeading(T(text::kFiguresHeading));
    for (const ResponseLine& line : design.responseLines)
        pages.Line(Translated(line.shown));
    for (const ShownLine& line : design.checkLines)
        pages.Line(Translated(line));
    // The verdict's lines, as the response command writes them after the check's.
    if (data.verdict) {
        for (const ShownLine& line : DescribeVerdictLines(*data.verdict))
            pages.Line(Translated(line));
    }

    // The zoomed map's scale is the largest of |alfa| and the dominant pole's |Re| and |Im|. With
    // alfa -0.5 and dominant -0.8+0.3i, slow is 0.8 and the span is 2.4.
    double slow = std::abs(static_cast<double>(data.alfa));
    // dominant is read only when there are poles.
    if (!r.poles.empty()) slow = std::max({slow, std::abs(r.dominant.real()), std::abs(r.dominant.imag())});
    pages.Charts("pole_map", PoleMap(T(text::kPoleMapAll), r, std::nullopt), "pole_map_slow",
        PoleMap(T(text::kPoleMapSlow), r, std::max(3 * slow, 1e-3)), 70);

    // The loop charts need frequencies, so an empty curve drops them.
    if (!design.curve.w.empty()) LoopCharts(pages, design);
}

namespace {

// q with its set point and the load's step, u asked for and applied with ±u0.
ChartSpec RealLoopChart(const TModelParams& params, const RealLoopStudy& study)
{
    ChartSpec chart = TimeResponseChart(T(text::kRealLoopChart));
    const RealLoopTrace& trace = study.trace;
    ChartLine q{T(text::kLegendQ), {}, kBlue};
    ChartLine u{T(text::kLegendU), {}, kGreen, Qt::DashLine};
    ChartLine applied{QStringLiteral("sat(u)"), {}, kGreen};
    // Both u lines, the one asked for and the applied one, use the right axis together with the
    // ±u0 limits.
    u.rightAxis = applied.rightAxis = true;
    for (std::size_t i = 0; i < trace.t.size(); ++i) {
        q.points.push_back({trace.t[i], trace.q[i]});
        u.points.push_back({trace.t[i], trace.u[i]});
        applied.points.push_back({trace.t[i], trace.uApplied[i]});
    }
    // An empty trace makes the reference lines zero-length, ending at t 0.
    const double tEnd = trace.t.empty() ? 0 : trace.t.back();
    ChartLine setPoint{T(text::kLegendSetPoint), {{0, params.x1}, {tEnd, params.x1}}, kGrey, Qt::DashLine};
    // One legend entry stands for both limits: only the upper line is named.
    ChartLine high{QStringLiteral("±") + T(text::kLegendU0), {{0, params.u0}, {tEnd, params.u0}}, kRed, Qt::DashLine};
    ChartLine low{QString(), {{0, -params.u0}, {tEnd, -params.u0}}, kRed, Qt::DashLine};
    high.rightAxis = low.rightAxis = true;
    chart.lines = {setPoint, u, applied, high, low, q};
    // The load step is marked only when the study applies a disturbance.
    if (study.disturbance) chart.marks.push_back({study.setup.disturbanceTime, T(text::kLegendLoadStep), Qt::black});
    return chart;
}

// |S|, |T|, |CS| and |PS| in dB over a logarithmic frequency axis.
ChartSpec SensitivityChart(const SensitivityCurves& curves)
{
    ChartSpec chart;
    chart.title = T(text::kSensitivityChart);
    chart.xTitle = T(text::kAxisW);
    chart.yTitle = T(text::kAxisDb);
    chart.logX = true;
    // Stops at the shorter of w and the magnitude vector. A zero magnitude gives -inf dB, which
    // DrawChart leaves out.
    const auto line = [&curves](const char* name, const std::vector<double>& magnitude, const QColor& color) {
        ChartLine l{QString::fromLatin1(name), {}, color};
        for (std::size_t i = 0; i < curves.w.size() && i < magnitude.size(); ++i)
            l.points.push_back({curves.w[i], 20 * std::log10(magnitude[i])});
        return l;
    };
    chart.lines = {line("|S|", curves.s, kBlue), line("|T|", curves.t, kGreen), line("|CS|", curves.cs, kRed),
        line("|PS|", curves.ps, kOrange)};
    // Far from their peaks the curves only fall: the axis ends 40 dB under the lowest peak.
    const auto [lowest, highest] =
        std::minmax({curves.ms.value, curves.mt.value, curves.csPeak.value, curves.psPeak.value});
    // A non-positive lowest peak has no logarithm, and an infinite one no top; either way the
    // range is fitted to the data.
    if (lowest > 0 && std::isfinite(highest))
        chart.y = ChartRange{20 * std::log10(lowest) - 40, 20 * std::log10(highest) + 10};
    return chart;
}

} // namespace

void RealLoopSection(Pages& pages, const ReportData& data)
{
    if (!data.realLoop) return;
    const RealLoopStudy& study = *data.realLoop;
    pages.Heading(T(text::kRealLoopHeading).arg(F("%.5f", data.alfa)));
    // When there is a problem, only its text follows the heading, with no charts or figures.
    if (study.problem) {
        pages.Line(RealLoopProblemText(*study.problem));
        return;
    }
    pages.Charts("real_loop_response", RealLoopChart(data.params, study), "real_loop_sensitivity",
        SensitivityChart(study.sensitivity), 75);
    for (const QString& line : RealLoopFigureLines(data.params, study))
        pages.Line(line);
}

namespace {

QString BoundaryText(const std::optional<float>& alfa, bool exists)
{
    // Without a loop there is no boundary to report, whatever alfa holds.
    if (!exists) return T(text::kBoundaryNoLoop);
    return alfa ? QStringLiteral("alfa=") + F("%.5f", *alfa) : T(text::kBoundaryNone);
}

} // namespace

void AlfaViewSection(Pages& pages, const ReportData& data)
{
    // A view with no points gets no section at all.
    if (!data.alfaView || data.alfaView->points.empty()) return;
    const AlfaView& view = *data.alfaView;
    pages.Heading(T(text::kAlfaViewHeading));
    pages.Line(T(text::kBoundary).arg(BoundaryText(view.boundary, view.loopExists)));
    pages.Line(T(text::kBoundaryAsSimulated).arg(BoundaryText(view.boundaryAsSimulated, view.loopExistsAsSimulated)));

    const float first = view.points.front().alfa;
    const float last = view.points.back().alfa;
    ChartSpec locus;
    locus.title = T(text::kPoleLocus);
    locus.xTitle = T(text::kAxisRe);
    locus.yTitle = T(text::kAxisIm);
    // The window scales with the last point's alfa: last -2 gives span 6, x from -6 to 2 and y
    // from -3 to 3.
    const double span = 3 * std::max(std::abs(static_cast<double>(last)), 1e-3);
    locus.x = ChartRange{-span, span / 3};
    locus.y = ChartRange{-span * 0.5, span * 0.5};
    // Four bands of alfa, from blue to red.
    const QColor colors[] = {kBlue, kGreen, kOrange, kRed};
    // The bands split first..last into quarters. With first 0 and last 4 they are [0,1), [1,2),
    // [2,3) and [3,∞).
    for (int band = 0; band < 4; ++band) {
        const double low = first + (last - first) * band / 4.0;
        const double high = first + (last - first) * (band + 1) / 4.0;
        ChartLine line{QStringLiteral("alfa %1…%2").arg(QString::number(low, 'g', 4), QString::number(high, 'g', 4)),
            {}, colors[band]};
        line.scatter = true;
        for (const AlfaPoint& p : view.points) {
            // The last band has no upper bound, so the point at last, which equals the top edge,
            // still gets a colour.
            const bool in = band == 3 ? p.alfa >= low : (p.alfa >= low && p.alfa < high);
            if (!in) continue;
            for (const auto& pole : p.poles)
                line.points.push_back({pole.real(), pole.imag()});
        }
        locus.lines.push_back(line);
    }
    pages.Chart("pole_locus", locus, 100);

    ChartSpec margins;
    margins.title = T(text::kMarginsOverAlfa);
    margins.xTitle = T(text::kAxisAlfa);
    margins.yTitle = T(text::kLegendGm);
    margins.y2Title = T(text::kLegendPm);
    ChartLine gm{T(text::kLegendGm), {}, kBlue};
    ChartLine pm{T(text::kLegendPm), {}, kGreen};
    pm.rightAxis = true;
    // A missing margin becomes NaN, which DrawChart leaves out, so its curve breaks there.
    const double nan = std::nan("");
    for (const AlfaPoint& p : view.points) {
        // gm is plotted in dB on the left axis and pm in degrees on the right.
        gm.points.push_back({p.alfa, p.margins.gm ? 20 * std::log10(*p.margins.gm) : nan});
        pm.points.push_back({p.alfa, p.margins.pm.value_or(nan)});
    }
    margins.lines = {gm, pm};
    if (view.boundary) margins.marks.push_back({*view.boundary, T(text::kLegendBoundary), kRed});
    if (view.boundaryAsSimulated) {
        margins.marks.push_back({*view.boundaryAsSimulated, T(text::kLegendBoundarySimulated), kOrange});
    }
    // The chosen alfa is marked only when one was chosen.
    if (data.alfaChosen) {
        margins.marks.push_back(
            {data.alfa, T(text::kLegendChosen) + QStringLiteral("=") + F("%.3f", data.alfa), Qt::black});
    }
    pages.Chart("margins_over_alfa", margins, 85);
}

} // namespace modal::ui::report_layout
