/*
 * Builds the report PDF in two passes over the same layout. Lay runs the sections in a fixed order
 * on a Pages cursor, and SetUp fixes A4 portrait with 15 mm margins at kDpi. RenderReportPdf lays
 * the report once into a scratch buffer to count the pages, then lays it again with that count in
 * every footer and with the figure places recorded. The section functions here read only
 * ReportData and write through Pages, alongside the sheet, check, loop, implementation and alfa
 * view sections declared in report_pages.h. After the second pass, the creation date in the bytes
 * is replaced by the report's own time.
 */
#include "ui/report/report_pdf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

#include "model/core/log_format.h"
#include "ui/common/refined_status.h"
#include "ui/language/window_language.h"
#include "ui/report/report_chart.h"
#include "ui/report/report_pages.h"
#include "ui/report/report_text.h"

namespace modal::ui {

namespace {

using namespace report_layout;

QString OriginText(ValueOrigin origin)
{
    // Any origin other than File or Override, Default included, is written as the default text.
    switch (origin) {
    case ValueOrigin::File:
        return T(text::kOriginFile);
    case ValueOrigin::Override:
        return T(text::kOriginOverride);
    case ValueOrigin::Default:
        break;
    }
    return T(text::kOriginDefault);
}

QString PartText(const std::string& part)
{
    if (part == "settings") return T(text::kPartSettings);
    if (part == "sweep") return T(text::kPartSweep);
    if (part == "alfa") return T(text::kPartAlfa);
    if (part == "response") return T(text::kPartResponse);
    if (part == "loop") return T(text::kPartLoop);
    if (part == "band") return T(text::kPartBand);
    if (part == "implementation") return T(text::kPartImplementation);
    // Any part name not listed above is written as the alfa view part, not only the alfa view's
    // own name.
    return T(text::kPartAlfaView);
}

QString AlfaLine(float alfa, const TControllerCoeffs& c)
{
    // The coefficients go in as Ke, b2, b1, with ten decimals for the two b terms.
    return T(text::kAlfaLine).arg(F("%.5f", alfa), F("%.5f", c.Ke), F("%.10f", c.b2), F("%.10f", c.b1));
}

void TitleBlock(Pages& pages, const ReportData& data)
{
    pages.Title(T(text::kTitle));
    pages.Line(T(text::kMadeAt).arg(Q(ReportTimeText(data.madeAt))));
    pages.Line(T(text::kVersion).arg(Q(data.version)));
    // The path is labelled as found or missing and may break anywhere so a long one stays on the
    // page; the hash line appears only when the hash is non-empty.
    pages.PathLine(T(data.settingsFound ? text::kSettingsFile : text::kSettingsMissing).arg(Q(data.settingsPath)));
    if (!data.settingsSha256.empty()) pages.PathLine(T(text::kSha256).arg(Q(data.settingsSha256)));
    pages.Line(T(text::kHost).arg(Q(data.hostName)));
    // A given alfa text is quoted as it was typed; otherwise the line states that the optimum was
    // used.
    pages.Line(data.alfaText ? T(text::kChosenByText).arg(Q(*data.alfaText)) : T(text::kChosenByOptimum));
}

void SettingsSection(Pages& pages, const ReportData& data)
{
    pages.Heading(T(text::kSettingsHeading));
    QVector<QStringList> rows{
        {T(text::kColumnSection), T(text::kColumnKey), T(text::kColumnValue), T(text::kColumnOrigin)}};
    for (const ReportParameter& p : data.parameters)
        rows.push_back({Q(p.section), Q(p.key), Q(p.value), OriginText(p.origin)});
    // The four columns take 145 mm of the 180 mm width.
    pages.Table(rows, {30, 30, 45, 40});
    pages.Line(T(text::kDerivedDt).arg(Q(ShortestText(data.params.dt))));
    pages.SubHeading(T(text::kFindingsHeading));
    if (data.findings.empty()) pages.Line(T(text::kNoFindings));
    for (const SettingsFinding& finding : data.findings)
        pages.Line(QStringLiteral("• ") + Translated(finding));
}

void FaultsSection(Pages& pages, const ReportData& data)
{
    // With no faults the whole section, heading included, is left out.
    if (data.faults.empty()) return;
    pages.Heading(T(text::kFaultsHeading));
    for (const ReportFault& fault : data.faults)
        pages.Line(T(text::kFaultLine).arg(PartText(fault.part), Q(fault.message)));
}

void SweepSection(Pages& pages, const ReportData& data)
{
    pages.Heading(T(text::kSweepHeading));
    if (data.points.empty()) {
        pages.Line(T(text::kNoPoints));
    } else {
        ChartSpec chart;
        chart.title = T(text::kSweepChart);
        chart.xTitle = T(text::kAxisAlfa);
        chart.yTitle = T(text::kLegendE);
        // e is on the left axis; the peak and u0 share the right axis, whose title names both.
        chart.y2Title = T(text::kLegendUmax) + QStringLiteral(", ") + T(text::kLegendU0);
        ChartLine e{T(text::kLegendE), {}, kBlue};
        ChartLine umax{T(text::kLegendUmax), {}, kGreen};
        umax.rightAxis = true;
        ChartLine u0{T(text::kLegendU0), {}, kRed, Qt::DashLine};
        u0.rightAxis = true;
        // Each sweep point feeds all three lines at the same alfa.
        for (const ReportPoint& p : data.points) {
            e.points.push_back({p.alfa, p.e});
            umax.points.push_back({p.alfa, p.umax});
            u0.points.push_back({p.alfa, p.u0});
        }
        chart.lines = {e, umax, u0};
        // The optimum is marked only when the sweep improved on its start, and the chosen alfa
        // only when a text was given and alfaChosen holds.
        if (data.sweepFindings && data.sweepFindings->improved) {
            const float opt = data.sweepFindings->AlfaOpt();
            chart.marks.push_back({opt, T(text::kLegendOptimum) + QStringLiteral("=") + F("%.3f", opt), Qt::black});
        }
        if (data.alfaText && data.alfaChosen) {
            chart.marks.push_back(
                {data.alfa, T(text::kLegendChosen) + QStringLiteral("=") + F("%.3f", data.alfa), kViolet});
        }
        // The id names this figure in places; the chart is 80 mm tall across the page.
        pages.Chart("sweep_chart", chart, 80);
    }
    pages.SubHeading(T(text::kLogHeading));
    for (const std::string& line : data.log)
        pages.MonoLine(Q(line));
    // The notes the window's status bar gives after the same sweep.
    const QStringList notes =
        data.sweepFindings ? DescribeSweepEnd(data.params, *data.sweepFindings, data.refined).notes : QStringList();
    if (!notes.isEmpty()) {
        pages.SubHeading(T(text::kNotesHeading));
        for (const QString& note : notes)
            pages.Line(QStringLiteral("• ") + note);
    }
}

void AlfaSection(Pages& pages, const ReportData& data)
{
    pages.Heading(T(text::kAlfaHeading));
    if (data.alfaNotice) {
        // A notice replaces the rest of the section, with an empty text in place of the alfa when
        // none was given.
        pages.Line(T(text::kAlfaNotice).arg(Q(data.alfaText.value_or("")), Q(*data.alfaNotice)));
        return;
    }
    for (const std::string& line : data.alfaLog)
        pages.MonoLine(Q(line));
    // Without a chosen alfa the section stops after the log, and the no-alfa line appears only
    // when no alfa text was asked for.
    if (!data.alfaChosen) {
        if (!data.alfaText) pages.Line(T(text::kNoAlfa));
        return;
    }
    pages.Line(AlfaLine(data.alfa, data.coeffs));
    // The optimum is restated only when it was the alfa used, that is, with no alfa text.
    if (!data.alfaText && data.sweepFindings) {
        pages.Line(
            T(text::kOptimumLine).arg(F("%.5f", data.sweepFindings->AlfaOpt()), F("%.5f", data.sweepFindings->EOpt())));
    }
    if (data.refined) {
        const RefinedLimit& r = *data.refined;
        // The refined limit's alfa, e, peak u and coefficients come first, then alfaAbove and the
        // peak u that goes with it.
        pages.Line(T(text::kRefinedLine)
                       .arg(F("%.5f", r.alfa), F("%.5f", r.e), F("%.3f", r.umax), F("%.5f", r.coeffs.Ke),
                           F("%.10f", r.coeffs.b2), F("%.10f", r.coeffs.b1), Q(ShortestText(r.alfaAbove)),
                           F("%.3f", r.umaxAbove)));
    }
}

QString Plant(std::int64_t plant)
{
    return QString::number(plant);
}

// The chart of the range: the nominal plant's e and peak |u| inside the
// least and largest over the band, u0 and the robust optimum.
ChartSpec BandChart(const BandCurves& curves)
{
    ChartSpec chart;
    chart.title = T(text::kBandChart);
    chart.xTitle = T(text::kAxisAlfa);
    chart.yTitle = T(text::kLegendE);
    chart.y2Title = T(text::kLegendUmax) + QStringLiteral(", ") + T(text::kLegendU0);
    const double nan = std::nan("");
    // Values missing at a point become NaN rather than zero.
    const auto value = [nan](const std::optional<float>& v) { return v ? static_cast<double>(*v) : nan; };
    ChartLine e{T(text::kLegendENominal), {}, kBlue};
    ChartLine eMin{T(text::kLegendEMin), {}, kBlue, Qt::DotLine};
    ChartLine eMax{T(text::kLegendEMax), {}, kBlue, Qt::DashLine};
    ChartLine u{T(text::kLegendUNominal), {}, kGreen};
    ChartLine uMin{T(text::kLegendUMin), {}, kGreen, Qt::DotLine};
    ChartLine uMax{T(text::kLegendUMax), {}, kGreen, Qt::DashLine};
    ChartLine u0{T(text::kLegendU0), {}, kRed, Qt::DashLine};
    // Every u line goes on the right axis; the three e lines stay on the left.
    for (ChartLine* line : {&u, &uMin, &uMax, &u0})
        line->rightAxis = true;
    for (const BandCurvePoint& p : curves.points) {
        e.points.push_back({p.alfa, value(p.eNominal)});
        eMin.points.push_back({p.alfa, value(p.eMin)});
        eMax.points.push_back({p.alfa, value(p.eMax)});
        u.points.push_back({p.alfa, value(p.umaxNominal)});
        uMin.points.push_back({p.alfa, value(p.umaxMin)});
        uMax.points.push_back({p.alfa, value(p.umaxMax)});
        // u0 is one value for the whole band, so its line is flat.
        u0.points.push_back({p.alfa, curves.u0});
    }
    // The min and max curves are listed ahead of the nominal ones.
    chart.lines = {eMin, eMax, e, uMin, uMax, u, u0};
    if (curves.alfaOpt) {
        chart.marks.push_back(
            {*curves.alfaOpt, T(text::kLegendRobust) + QStringLiteral("=") + F("%.3f", *curves.alfaOpt), Qt::black});
    }
    return chart;
}

// The drawn plants' probability of failing any check, with its interval.
void FailureLine(Pages& pages, const BandFailures& f)
{
    // Nothing is written when the any-check failure estimate is absent.
    if (!f.any) return;
    // The probability and its low and high bounds are shown to four significant digits, then the
    // failure count and the number of plants drawn.
    pages.Line(T(text::kBandFailure)
                   .arg(QString::asprintf("%.4g", f.any->probability), QString::asprintf("%.4g", f.any->low), QString::asprintf("%.4g", f.any->high))
                   .arg(f.any->failures)
                   .arg(f.drawn));
}

// The alfa of least mean e within [Band] max_failure, when samples were drawn.
void MaxFailureLine(Pages& pages, const ReportBand& band)
{
    // This applies only to a robust sweep with samples drawn. With both values present the line
    // gives mean e, the limit and its alfa; otherwise it gives the no-alfa text with the limit.
    if (!band.robust || band.band.samples == 0) return;
    if (band.alfaMaxFailure && band.meanEMaxFailure) {
        pages.Line(T(text::kBandMaxFailure)
                       .arg(F("%.5f", *band.meanEMaxFailure), QString::asprintf("%.4g", band.band.maxFailure),
                           F("%.5f", *band.alfaMaxFailure)));
    } else {
        pages.Line(T(text::kBandNoMaxFailure).arg(QString::asprintf("%.4g", band.band.maxFailure)));
    }
}

// The tolerance band study, when [Band] set a tolerance.
void BandSection(Pages& pages, const ReportData& data)
{
    if (!data.band) return;
    const ReportBand& band = *data.band;
    // The heading names the chosen alfa when there is one, else the range alone.
    pages.Heading(
        data.alfaChosen ? T(text::kBandSectionHeading).arg(F("%.5f", data.alfa)) : T(text::kBandSectionHeadingRange));
    QStringList varying;
    // Only values with a positive tolerance are listed as varying.
    for (std::size_t i = 0; i < kBandValues; ++i) {
        if (band.band.tolerance[i] > 0) {
            varying << T(text::kBandTolerance).arg(Q(kBandValueNames[i]), Q(ShortestText(band.band.tolerance[i])));
        }
    }
    // The second count is 2 raised to band.varying: with varying at 3 the line shows 8.
    pages.Line(T(text::kBandPlants)
                   .arg(band.plants)
                   .arg(std::int64_t{1} << band.varying)
                   .arg(band.band.samples)
                   .arg(band.band.seed)
                   .arg(varying.join(QStringLiteral(", "))));

    if (band.atAlfa) {
        const BandAlfa& at = *band.atAlfa;
        pages.SubHeading(T(text::kBandAtAlfa).arg(F("%.5f", at.alfa)));
        // A design fault at this alfa replaces the summary lines; with neither a fault nor a
        // summary, only the subheading is written.
        if (at.designFault) {
            pages.Line(T(text::kBandDesignFault).arg(F("%.5f", at.alfa), Q(*at.designFault)));
        } else if (band.summary) {
            const BandSummary& s = *band.summary;
            pages.Line(T(text::kBandShares).arg(s.completed).arg(s.plants).arg(s.stable).arg(s.keptU0));
            if (s.e) pages.Line(T(text::kBandWorstE).arg(F("%.5f", s.e->value), Plant(s.e->plant)));
            FailureLine(pages, s.failures);
            if (s.umax) pages.Line(T(text::kBandWorstU).arg(F("%.3f", s.umax->value), Plant(s.umax->plant)));
            // When neither a worst e nor a worst peak u is known, the none-completed line is
            // written.
            if (!s.e && !s.umax) pages.Line(T(text::kBandNoneCompleted));
            if (s.poleRe) pages.Line(T(text::kBandWorstPole).arg(F("%.5f", s.poleRe->value), Plant(s.poleRe->plant)));
            if (s.pm) pages.Line(T(text::kBandWorstPm).arg(F("%.2f", s.pm->value), Plant(s.pm->plant)));
        }
    }

    pages.SubHeading(T(text::kBandRange));
    // When rangeTooLong is set, the section ends before the chart and the robust result.
    if (band.rangeTooLong) {
        pages.Line(T(text::kBandRangeTooLong));
        return;
    }
    if (!band.curves.points.empty()) pages.Chart("band_chart", BandChart(band.curves), 85);
    if (band.stalled) pages.Line(T(text::kBandStalled));
    // The robust lines need the robust sweep's findings.
    if (!band.robust) return;
    const SweepFindings& f = *band.robust;
    if (!f.improved) {
        pages.Line(T(text::kBandNoRobust));
    } else if (band.robustCoeffs) {
        const TControllerCoeffs& c = *band.robustCoeffs;
        pages.Line(
            T(text::kBandRobust)
                .arg(F("%.5f", f.AlfaOpt()), F("%.5f", f.EOpt()), F("%.5f", c.Ke), F("%.10f", c.b2), F("%.10f", c.b1)));
    } else {
        pages.Line(T(text::kBandRobustNoCoeffs).arg(F("%.5f", f.AlfaOpt()), F("%.5f", f.EOpt())));
    }
    if (band.robustFailures) FailureLine(pages, *band.robustFailures);
    MaxFailureLine(pages, band);
}

// Lays the whole report out on the writer; returns the pages it took.
int Lay(QPdfWriter& writer, const ReportData& data, int totalPages, std::vector<ReportFigurePlace>* places)
{
    QPainter painter;
    // A painter that cannot begin gives 0 pages, which RenderReportPdf treats as failure.
    if (!painter.begin(&writer)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    // The footer carries the settings path, which Pages elides in the middle to fit beside the
    // page number.
    Pages pages(writer, painter, totalPages, T(text::kFooter).arg(Q(data.settingsPath)), places);
    TitleBlock(pages, data);
    SignOffSheet(pages, data);
    pages.NewPage(); // the evidence follows the sheet
    SettingsSection(pages, data);
    FaultsSection(pages, data);
    SweepSection(pages, data);
    AlfaSection(pages, data);
    DesignCheckSection(pages, data);
    RealLoopSection(pages, data);
    ImplementationSection(pages, data);
    AlfaViewSection(pages, data);
    BandSection(pages, data);
    // Finish draws the last page's footer, which no NewPage call has drawn.
    pages.Finish();
    painter.end();
    // Pages counts from 1, so a report that was laid out gives at least 1.
    return pages.pages();
}

void SetUp(QPdfWriter& writer, const ReportData& data)
{
    // The resolution must equal kDpi for Mm's units to match this writer's device units.
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("modal-synth ") + Q(data.version));
    writer.setTitle(T(text::kTitle));
}

// Qt's writer stamps the moment of writing as the creation date; the
// report's own date takes its place, written to the same width so that no
// offset in the file moves.
void FixCreationDate(QByteArray& pdf, std::int64_t madeAt)
{
    // Only the first creation date entry is changed; without it, or without its closing bracket,
    // the bytes stay as they are.
    const QByteArray key("/CreationDate (D:");
    const qsizetype at = pdf.indexOf(key);
    if (at < 0) return;
    const qsizetype from = at + key.size();
    const qsizetype end = pdf.indexOf(')', from);
    if (end < 0) return;
    const std::string when = ReportTimeText(madeAt); // YYYY-MM-DD HH:MM:SS UTC
    // At least the 19 characters of date and time before the zone are needed.
    if (when.size() < 19) return;
    // Digits only, in PDF date order: year, month, day, hour, minute and second, 14 in all.
    QByteArray stamp = QByteArray::fromStdString(when.substr(0, 4) + when.substr(5, 2) + when.substr(8, 2) +
        when.substr(11, 2) + when.substr(14, 2) + when.substr(17, 2));
    const qsizetype width = end - from;
    // UTC, in the form the writer used: "Z" or an offset of "+00'00'".
    stamp += width == stamp.size() + 7 ? QByteArray("+00'00'") : QByteArray("Z");
    // Padding with spaces, or cutting to the old width, keeps every later byte offset in place,
    // the cross-reference table's included.
    stamp = stamp.leftJustified(width, ' ', true);
    pdf.replace(from, width, stamp);
}

} // namespace

std::string RenderReportPdf(const ReportData& data, std::vector<ReportFigurePlace>* places)
{
    if (QGuiApplication::instance() == nullptr) return {};
    // The writer keeps its fonts in a hash and embeds them in its order, which
    // a random seed would change from run to run. A hash takes the global seed
    // when it is made, so this fixes the writers' order; the random seed is put
    // back for the hashes made after.
    QHashSeed::setDeterministicGlobalSeed();
    // The guard puts the random seed back on every return, the early ones included.
    struct RandomSeedAfter {
        ~RandomSeedAfter() { QHashSeed::resetRandomGlobalSeed(); }
    } randomSeedAfter;
    // The first pass counts the pages for the footers of the second.
    int total = 0;
    {
        QBuffer scratch;
        scratch.open(QIODevice::WriteOnly);
        QPdfWriter writer(&scratch);
        SetUp(writer, data);
        // The first pass records no places and passes a total of 0, so its footers show a question
        // mark.
        total = Lay(writer, data, 0, nullptr);
    }
    if (total == 0) return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        SetUp(writer, data);
        // The second pass records the places; a failure here gives no bytes.
        if (Lay(writer, data, total, places) == 0) return {};
    }
    QByteArray pdf = buffer.data();
    // The date is fixed on the finished bytes, after the writer's scope has closed.
    FixCreationDate(pdf, data.madeAt);
    return pdf.toStdString();
}

} // namespace modal::ui
