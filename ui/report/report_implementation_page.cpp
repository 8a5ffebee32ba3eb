/*
 * Lays out the implementation section: the sampling setup, then a problem line, a line saying no
 * alfa, or the study. A study adds difference-equation lines in monospace, a table of sampled
 * against continuous figures and margins, and the sampled response chart. The continuous chart
 * goes beside it when ImplementationFigures names two figures. The period choice and its table
 * come last. N formats every figure, and Row builds a table row whose difference exists only when
 * both of its figures do.
 */
#include "ui/report/report_pages.h"

#include "model/core/log_format.h"
#include "model/sampled/sampling_period.h"

namespace modal::ui::report_layout {

namespace {

// The figures as the export command prints them: six significant digits.
QString N(double value)
{
    return Q(SignificantText(value, 6));
}

QString N(const std::optional<double>& value)
{
    // A missing figure shows as the no-value text, not as a number.
    return value ? N(*value) : T(text::kNoValue);
}

// A figure of the sampled loop beside the continuous design's, and their difference.
QStringList Row(const QString& name, const std::optional<double>& sampled, const std::optional<double>& continuous)
{
    // The difference is sampled minus continuous: 1.2 against 1.0 gives 0.2.
    const std::optional<double> difference =
        sampled && continuous ? std::optional<double>(*sampled - *continuous) : std::nullopt;
    return {name, N(sampled), N(continuous), N(difference)};
}

void FiguresTable(Pages& pages, const SampledStudy& study)
{
    const SampledFigures& d = study.response.figures;
    const SampledFigures& c = study.continuous;
    const LoopMargins& m = study.sampledMargins;
    const LoopMargins& k = study.continuousMargins;
    const auto stability = [](const LoopMargins& margins) {
        return T(margins.closedLoopStable ? text::kImplStable : text::kImplUnstable);
    };
    // The header row comes first. The applied peak has only a sampled figure, and the stability
    // row has no difference.
    const QVector<QStringList> rows{
        {T(text::kColumnFigure), T(text::kColumnSampled), T(text::kColumnContinuous), T(text::kColumnDifference)},
        Row(T(text::kLegendE), d.e, c.e),
        Row(T(text::kLegendUmax), d.umax, c.umax),
        {T(text::kImplAppliedPeak), N(d.umaxApplied), T(text::kNoValue), T(text::kNoValue)},
        Row(T(text::kImplOvershoot), d.overshootPct, c.overshootPct),
        Row(T(text::kImplSettling), d.settlingTime, c.settlingTime),
        {T(text::kImplClosedLoop), stability(m), stability(k), QString()},
        Row(T(text::kImplGm), m.gm, k.gm),
        Row(T(text::kImplPm), m.pm, k.pm),
        Row(T(text::kImplDm), m.dm, k.dm),
        Row(QStringLiteral("Ms"), m.ms, k.ms),
    };
    // Column widths, one for each of the four columns.
    pages.Table(rows, {62, 38, 38, 38});
}

void PeriodTable(Pages& pages, const SampledStudy& study)
{
    const PeriodChoice& p = study.period;
    const QString largest = p.ts ? T(text::kImplSeconds).arg(N(*p.ts)) : T(text::kImplNotFound);
    // With a verdict, a fail lists the names of the failed checks, joined by commas.
    if (study.verdict) {
        QStringList failed;
        for (const std::string& name : FailedChecks(*study.verdict))
            failed << QString::fromStdString(name);
        pages.Line(study.verdict->pass ? T(text::kImplVerdictPass)
                                       : T(text::kImplVerdictFail).arg(failed.join(QStringLiteral(", "))));
    }
    // The line names the phase margin the period may lose, the continuous pm, and the largest Ts,
    // or says it was not found.
    pages.Line(T(p.requirements ? text::kImplLargestTsRequirements : text::kImplLargestTs)
                   .arg(N(kPhaseMarginLoss), N(p.continuousPm), largest));
    QVector<QStringList> rows{
        {T(text::kColumnTs), T(text::kImplPm), T(text::kImplGm), QStringLiteral("Ms"), T(text::kColumnKeeps)}};
    for (const PeriodRow& row : study.table) {
        rows.push_back({N(row.ts), N(row.margins.pm), N(row.margins.gm), N(row.margins.ms),
            T(row.passes ? text::kYes : text::kNo)});
    }
    pages.Table(rows, {25, 42, 45, 25, 40});
}

// q on the samples and the applied output held from each sample to the next.
ChartSpec SampledChart(const SampledResponse& r)
{
    ChartSpec chart = TimeResponseChart(T(text::kImplSampledChart));
    ChartLine q{T(text::kLegendQ), {}, kBlue};
    ChartLine u{T(text::kLegendUHeld), {}, kGreen};
    u.rightAxis = true;
    for (std::size_t k = 0; k < r.t.size(); ++k) {
        q.points.push_back({r.t[k], r.q[k]});
        u.points.push_back({r.t[k], r.uApplied[k]});
        // Makes a staircase: each value is held until the next sample time. With samples at 0 and
        // 0.1 holding 1 and 2, the points are (0,1), (0.1,1), (0.1,2). The last sample has no
        // hold.
        if (k + 1 < r.t.size()) u.points.push_back({r.t[k + 1], r.uApplied[k]});
    }
    chart.lines = {q, u};
    return chart;
}

ChartSpec ContinuousChart(const IdealResponse& ideal)
{
    ChartSpec chart = TimeResponseChart(T(text::kImplContinuousChart));
    ChartLine q{T(text::kLegendQ), {}, kBlue};
    ChartLine u{T(text::kLegendU), {}, kGreen};
    u.rightAxis = true;
    for (std::size_t i = 0; i < ideal.t.size(); ++i) {
        q.points.push_back({ideal.t[i], ideal.q[i]});
        u.points.push_back({ideal.t[i], ideal.u[i]});
    }
    chart.lines = {q, u};
    return chart;
}

void ResponseCharts(Pages& pages, const ReportData& data, const SampledStudy& study)
{
    const ChartSpec sampled = SampledChart(study.response);
    const std::vector<std::string> figures = ImplementationFigures(data);
    // The continuous chart, built from the design check's ideal response, is added only when
    // exactly two figures come back.
    if (figures.size() == 2) {
        pages.Charts(
            "sampled_response", sampled, "continuous_response", ContinuousChart(data.design->check->ideal), 75);
    } else {
        pages.Chart("sampled_response", sampled, 85);
    }
}

} // namespace

void ImplementationSection(Pages& pages, const ReportData& data)
{
    if (!data.implementation) return;
    const ReportImplementation& part = *data.implementation;
    // The heading names alfa only when one was chosen.
    pages.Heading(data.alfaChosen ? T(text::kImplHeading).arg(F("%.5f", data.alfa)) : T(text::kImplHeadingNoAlfa));
    const SampledSetup& setup = part.setup;
    pages.Line(T(text::kImplSetup).arg(N(setup.ts), N(setup.filter), T(setup.delay ? text::kYes : text::kNo)));
    // When there is a problem, the setup line is followed only by the problem's text.
    if (part.problem) {
        pages.Line(T(text::kImplProblem).arg(Q(*part.problem)));
        return;
    }
    if (!part.study) {
        pages.Line(T(text::kImplNoAlfa));
        return;
    }
    const SampledStudy& study = *part.study;
    pages.SubHeading(T(text::kImplEquation));
    for (const std::string& line : DescribeDifferenceEquation(study.code))
        pages.MonoLine(Q(line));
    pages.SubHeading(T(text::kImplFigures));
    FiguresTable(pages, study);
    ResponseCharts(pages, data, study);
    pages.SubHeading(T(text::kImplPeriod));
    PeriodTable(pages, study);
}

} // namespace modal::ui::report_layout
