/*
 * Renders the design report as an A4 PDF at 300 dpi into memory and returns its bytes. Each
 * section function reads ReportData and pushes lines, tables and charts through Pages, which keeps
 * the vertical cursor, starts a new page before a block that does not fit, and draws each footer.
 * Lay runs the sections in a fixed order. RenderReportPdf calls it twice: first to count the pages
 * that the footers name, then for the real output, which is the only pass that records where each
 * chart landed. The finished bytes get the report's own creation date, and hash seeding is fixed
 * during rendering so that the font embedding order repeats.
 */
#include "ui/report_pdf.h"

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

#include "model/log_format.h"
#include "ui/refined_status.h"
#include "ui/report_chart.h"
#include "ui/report_text.h"
#include "ui/window_language.h"

namespace modal::ui {

namespace {

namespace text = report_text;

// Device units per inch. SetUp sets the writer to this resolution, and every Mm conversion and
// every figure place depends on the two agreeing.
constexpr int kDpi = 300;
// Margin on all four sides. Page coordinates start inside it, so figure places add it back.
constexpr double kMarginMm = 15;

// Converts millimetres to device units at 25.4 mm per inch: 15 mm at 300 dpi is about 177.2 units.
double Mm(double mm)
{
    return mm * kDpi / 25.4;
}

QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A text of the report in the language installed, the window's.
QString T(const char* source)
{
    // Looks up in kContext, the context written into every QT_TRANSLATE_NOOP of report_text.h.
    return QCoreApplication::translate(text::kContext, source);
}

QString F(const char* format, double value)
{
    // Formats one number through FormatLogLine with a printf-style pattern and a single argument.
    return Q(FormatLogLine(format, {value}));
}

// Line colours; kGrey also colours the footer and the dotted unit circle.
const QColor kBlue(0x1F, 0x4E, 0xB4);
const QColor kGreen(0x1B, 0x8A, 0x3A);
const QColor kRed(0xC8, 0x28, 0x28);
const QColor kGrey(0x70, 0x70, 0x70);
const QColor kOrange(0xE0, 0x80, 0x10);
const QColor kViolet(0x80, 0x30, 0xA0);

// The pages as they fill: a cursor down the page, a new page when a block
// does not fit, and the footer on each.
class Pages {
public:
    // Keeps references to the writer and the painter, so both must outlive the object. total is
    // the page count shown in footers, where 0 means unknown; places may be null when chart
    // positions are not wanted.
    Pages(QPdfWriter& writer, QPainter& painter, int total, QString footer, std::vector<ReportFigurePlace>* places)
        : m_writer(writer), m_painter(painter), m_total(total), m_footer(std::move(footer)), m_places(places)
    {
        m_body.setFamily(QStringLiteral("DejaVu Sans"));
        m_body.setPointSizeF(9);
        m_mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
        m_mono.setPointSizeF(7.5);
        // Letters as typed: with ligatures "fi" of tfinite (and of every English
        // "file") would read back as one glyph, and a search would miss them.
        m_body.setLetterSpacing(QFont::AbsoluteSpacing, 0.01);
        m_body.setStyleStrategy(QFont::PreferNoShaping);
        // The small and heading fonts are copied from the body font after its spacing and shaping
        // are set, so both inherit them; the mono font is set up apart and keeps normal shaping.
        m_small = m_body;
        m_small.setPointSizeF(7.5);
        m_heading = m_body;
        m_heading.setPointSizeF(12);
        m_heading.setBold(true);
        m_painter.setFont(m_body);
    }

    // Width of the writer's printable area in device units, that is, the page less both margins:
    // 180 mm on A4.
    double width() const { return m_writer.width(); }
    // The page being drawn, counted from 1; after Finish it equals the number of pages.
    int pages() const { return m_page; }

    void Title(const QString& title)
    {
        QFont font = m_heading;
        font.setPointSizeF(15);
        Block(title, font, Mm(2));
    }
    void Heading(const QString& heading)
    {
        // The gap comes before the fit check, so a heading moved to a new page starts at the very
        // top, since NewPage resets the cursor to zero.
        m_y += Mm(3);
        Need(Mm(40)); // never a heading alone at the foot of a page
        Block(heading, m_heading, Mm(1.5));
    }
    void SubHeading(const QString& heading)
    {
        QFont font = m_body;
        font.setBold(true);
        // Asks for 30 mm of room, so a subheading keeps some of its content under it on the same
        // page.
        Need(Mm(30));
        Block(heading, font, Mm(1));
    }
    void Line(const QString& line) { Block(line, m_body, Mm(0.6)); }
    // A line of one long word (a path): broken anywhere to stay on the page.
    void PathLine(const QString& line) { Block(line, m_body, Mm(0.6), Qt::TextWrapAnywhere); }
    void MonoLine(const QString& line) { Block(line, m_mono, Mm(0.2)); }
    void Gap(double mm) { m_y += Mm(mm); }

    // A chart height mm tall across the page, or two side by side.
    void Chart(const char* id, const ChartSpec& chart, double heightMm)
    {
        // A chart is drawn in one piece: if its height does not fit below the cursor, the whole
        // chart moves to the next page.
        Need(Mm(heightMm));
        // Chart labels use the small font; the next Block sets its own font again.
        m_painter.setFont(m_small);
        Draw(id, QRectF(0, m_y, width(), Mm(heightMm)), chart);
        m_y += Mm(heightMm + 2);
    }
    void Charts(const char* leftId, const ChartSpec& left, const char* rightId, const ChartSpec& right, double heightMm)
    {
        Need(Mm(heightMm));
        m_painter.setFont(m_small);
        // Splits the width into two equal halves with a 6 mm gutter: on A4's 180 mm that gives two
        // charts of 87 mm each.
        const double half = (width() - Mm(6)) / 2;
        Draw(leftId, QRectF(0, m_y, half, Mm(heightMm)), left);
        Draw(rightId, QRectF(half + Mm(6), m_y, half, Mm(heightMm)), right);
        m_y += Mm(heightMm + 2);
    }

    void Table(const QVector<QStringList>& rows, const QVector<double>& columnsMm)
    {
        // The metrics are taken against the writer, so the row height is in its device units; each
        // row is 1.25 font heights tall.
        const QFontMetricsF metrics(m_body, &m_writer);
        const double row = metrics.height() * 1.25;
        for (int r = 0; r < rows.size(); ++r) {
            // The fit check runs per row, so a long table continues on the next page without
            // repeating its header.
            Need(row);
            QFont font = m_body;
            font.setBold(r == 0);
            m_painter.setFont(font);
            double x = 0;
            // Cells beyond the last given column width are not drawn; each cell is a single line,
            // left-aligned and vertically centred in its column.
            for (int c = 0; c < rows[r].size() && c < columnsMm.size(); ++c) {
                m_painter.drawText(QRectF(x, m_y, Mm(columnsMm[c]), row), Qt::AlignLeft | Qt::AlignVCenter, rows[r][c]);
                x += Mm(columnsMm[c]);
            }
            // The header row gets a 0.2 mm rule beneath it, as long as the columns drawn. The pen
            // is then set back to plain black for the text that follows.
            if (r == 0) {
                QPen pen(Qt::black);
                pen.setWidthF(Mm(0.2));
                m_painter.setPen(pen);
                m_painter.drawLine(QPointF(0, m_y + row), QPointF(x, m_y + row));
                m_painter.setPen(Qt::black);
            }
            m_y += row;
        }
        m_y += Mm(1);
    }

    void NewPage()
    {
        // The footer is drawn first, so it lands on the page being left; the cursor then restarts
        // at the top of the new page.
        Footer();
        m_writer.newPage();
        ++m_page;
        m_y = 0;
    }
    // Draws the last page's footer, which no NewPage call has drawn.
    void Finish() { Footer(); }

private:
    void Draw(const char* id, const QRectF& rect, const ChartSpec& chart)
    {
        DrawChart(m_painter, rect, chart);
        // The counting pass passes no list. In the final pass, each place is converted back to
        // millimetres and the margin is added, so positions are measured from the page's corner.
        if (m_places == nullptr) return;
        const double mm = 25.4 / kDpi;
        m_places->push_back(
            {id, m_page, kMarginMm + rect.x() * mm, kMarginMm + rect.y() * mm, rect.width() * mm, rect.height() * mm});
    }

    // Body content stops 8 mm above the printable bottom, keeping the footer's 5 mm strip clear.
    double Bottom() const { return m_writer.height() - Mm(8); }

    void Need(double height)
    {
        // No break happens at the top of a page, so a block taller than a page is drawn anyway
        // instead of producing pages without end.
        if (m_y > 0 && m_y + height > Bottom()) NewPage();
    }

    // Text wrapped at word boundaries, or anywhere.
    void Block(const QString& line, const QFont& font, double after, int wrap = Qt::TextWordWrap)
    {
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        const int flags = Qt::AlignLeft | wrap;
        // Measured against a rectangle of effectively unbounded height, so the bounds give the
        // full wrapped height before anything is drawn.
        const QRectF bounds = m_painter.boundingRect(QRectF(0, 0, width(), 1e6), flags, line);
        Need(bounds.height());
        m_painter.drawText(QRectF(0, m_y, width(), bounds.height()), flags, line);
        m_y += bounds.height() + after;
    }

    void Footer()
    {
        m_painter.setFont(m_small);
        m_painter.setPen(kGrey);
        // The footer sits in the bottom 5 mm, below anything Need lets the body reach. Drawing it
        // never moves the cursor, so both passes break pages in the same places.
        const QRectF area(0, m_writer.height() - Mm(5), width(), Mm(5));
        const QString page =
            T(text::kPage).arg(m_page).arg(m_total > 0 ? QString::number(m_total) : QStringLiteral("?"));
        // A long path gives up its middle to the page number.
        const QFontMetricsF metrics(m_small, &m_writer);
        // The path gets the width left after the page number and a 5 mm space; ElideMiddle keeps
        // its start and end.
        const QString footer =
            metrics.elidedText(m_footer, Qt::ElideMiddle, width() - metrics.horizontalAdvance(page) - Mm(5));
        m_painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, footer);
        m_painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, page);
        m_painter.setPen(Qt::black);
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    int m_total;
    QString m_footer;
    std::vector<ReportFigurePlace>* m_places;
    int m_page = 1;
    double m_y = 0;
    QFont m_body, m_mono, m_small, m_heading;
};

QString OriginText(ValueOrigin origin)
{
    // Default, and any origin not named in the switch, falls through to the default text.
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
    // Maps a fault's part key to its caption; an unknown key gets the alfa overview's caption.
    if (part == "settings") return T(text::kPartSettings);
    if (part == "sweep") return T(text::kPartSweep);
    if (part == "alfa") return T(text::kPartAlfa);
    if (part == "response") return T(text::kPartResponse);
    if (part == "loop") return T(text::kPartLoop);
    if (part == "band") return T(text::kPartBand);
    return T(text::kPartAlfaView);
}

QString AlfaLine(float alfa, const TControllerCoeffs& c)
{
    return T(text::kAlfaLine).arg(F("%.5f", alfa), F("%.5f", c.Ke), F("%.10f", c.b2), F("%.10f", c.b1));
}

void TitleBlock(Pages& pages, const ReportData& data)
{
    pages.Title(T(text::kTitle));
    pages.Line(T(text::kMadeAt).arg(Q(ReportTimeText(data.madeAt))));
    pages.Line(T(text::kVersion).arg(Q(data.version)));
    pages.PathLine(T(data.settingsFound ? text::kSettingsFile : text::kSettingsMissing).arg(Q(data.settingsPath)));
    // The hash line appears only when a hash exists. The last line of the block tells whether alfa
    // was typed or taken from the optimum.
    if (!data.settingsSha256.empty()) pages.PathLine(T(text::kSha256).arg(Q(data.settingsSha256)));
    pages.Line(T(text::kHost).arg(Q(data.hostName)));
    pages.Line(data.alfaText ? T(text::kChosenByText).arg(Q(*data.alfaText)) : T(text::kChosenByOptimum));
}

void SettingsSection(Pages& pages, const ReportData& data)
{
    pages.Heading(T(text::kSettingsHeading));
    QVector<QStringList> rows{
        {T(text::kColumnSection), T(text::kColumnKey), T(text::kColumnValue), T(text::kColumnOrigin)}};
    for (const ReportParameter& p : data.parameters)
        rows.push_back({Q(p.section), Q(p.key), Q(p.value), OriginText(p.origin)});
    // The column widths total 145 mm of the 180 mm available.
    pages.Table(rows, {30, 30, 45, 40});
    pages.Line(T(text::kDerivedDt).arg(Q(ShortestText(data.params.dt))));
    pages.SubHeading(T(text::kFindingsHeading));
    if (data.findings.empty()) pages.Line(T(text::kNoFindings));
    for (const SettingsFinding& finding : data.findings)
        pages.Line(QStringLiteral("• ") + Translated(finding));
}

void FaultsSection(Pages& pages, const ReportData& data)
{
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
        chart.y2Title = T(text::kLegendUmax) + QStringLiteral(", ") + T(text::kLegendU0);
        ChartLine e{T(text::kLegendE), {}, kBlue};
        ChartLine umax{T(text::kLegendUmax), {}, kGreen};
        umax.rightAxis = true;
        ChartLine u0{T(text::kLegendU0), {}, kRed, Qt::DashLine};
        u0.rightAxis = true;
        for (const ReportPoint& p : data.points) {
            e.points.push_back({p.alfa, p.e});
            umax.points.push_back({p.alfa, p.umax});
            u0.points.push_back({p.alfa, p.u0});
        }
        chart.lines = {e, umax, u0};
        // The optimum is marked only when the sweep improved; the chosen alfa is marked only when
        // it came from text and was accepted.
        if (data.sweepFindings && data.sweepFindings->improved) {
            const float opt = data.sweepFindings->AlfaOpt();
            chart.marks.push_back({opt, T(text::kLegendOptimum) + QStringLiteral("=") + F("%.3f", opt), Qt::black});
        }
        if (data.alfaText && data.alfaChosen) {
            chart.marks.push_back(
                {data.alfa, T(text::kLegendChosen) + QStringLiteral("=") + F("%.3f", data.alfa), kViolet});
        }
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
    // A rejected alfa text ends the section right after its notice.
    if (data.alfaNotice) {
        pages.Line(T(text::kAlfaNotice).arg(Q(data.alfaText.value_or("")), Q(*data.alfaNotice)));
        return;
    }
    for (const std::string& line : data.alfaLog)
        pages.MonoLine(Q(line));
    // Without a chosen alfa, the "not chosen" line is written only if no text was given; a text
    // that produced neither an alfa nor a notice leaves just the log.
    if (!data.alfaChosen) {
        if (!data.alfaText) pages.Line(T(text::kNoAlfa));
        return;
    }
    pages.Line(AlfaLine(data.alfa, data.coeffs));
    // The optimum line is written only when alfa was not typed and sweep findings exist.
    if (!data.alfaText && data.sweepFindings) {
        pages.Line(
            T(text::kOptimumLine).arg(F("%.5f", data.sweepFindings->AlfaOpt()), F("%.5f", data.sweepFindings->EOpt())));
    }
    if (data.refined) {
        const RefinedLimit& r = *data.refined;
        // The next alfa above, r.alfaAbove, is written in its shortest text rather than at fixed
        // decimals.
        pages.Line(T(text::kRefinedLine)
                       .arg(F("%.5f", r.alfa), F("%.5f", r.e), F("%.3f", r.umax), F("%.5f", r.coeffs.Ke),
                           F("%.10f", r.coeffs.b2), F("%.10f", r.coeffs.b1), Q(ShortestText(r.alfaAbove)),
                           F("%.3f", r.umaxAbove)));
    }
}

ChartSpec PoleMap(const QString& title, const TResponse& response, std::optional<double> span)
{
    // Designed poles are drawn in red and actual poles in blue, both as scatter. With a span, the
    // view is fixed at Re from -span to span/2 and Im at ±0.6·span, so a span of 3 shows Re from
    // -3 to 1.5 and Im from -1.8 to 1.8; without one, no range is set.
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
void LoopCharts(Pages& pages, const DesignCheck& design)
{
    ChartSpec magnitude;
    magnitude.title = T(text::kBodeMagnitude);
    magnitude.xTitle = T(text::kAxisW);
    magnitude.logX = true;
    // Copied before any lines are added, so the phase chart shares the log frequency axis and its
    // title but none of the magnitude chart's lines.
    ChartSpec phase = magnitude;
    phase.title = T(text::kBodePhase);
    // Near the critical point, where the margins are read, one unit as long across as up.
    ChartSpec nyquist;
    nyquist.title = T(text::kNyquist);
    nyquist.xTitle = T(text::kAxisRe);
    nyquist.yTitle = T(text::kAxisIm);
    nyquist.x = ChartRange{-3, 1};
    nyquist.y = ChartRange{-2, 2};
    nyquist.equalScale = true;
    ChartLine unit{QString(), {}, kGrey, Qt::DotLine};
    unit.free = true;
    // 121 points, the last equal to the first, close the unit circle.
    for (int i = 0; i <= 120; ++i) {
        const double a = 2 * M_PI * i / 120;
        unit.points.push_back({std::cos(a), std::sin(a)});
    }
    nyquist.lines.push_back(unit);

    // Adds one curve to all three charts. named is true only for the continuous curve, whose
    // margin marks are red and carry legend names; the simulated curve's marks take that curve's
    // colour and have no name.
    const auto add = [&](const LoopCurve& curve, const LoopMargins* margins, const char* name, const QColor& color,
                         Qt::PenStyle style, bool named) {
        ChartLine m{T(name), {}, color, style};
        ChartLine p{T(name), {}, color, style};
        ChartLine n{T(name), {}, color, style};
        n.free = true;
        for (std::size_t i = 0; i < curve.w.size(); ++i) {
            m.points.push_back({curve.w[i], curve.magnitudeDb[i]});
            p.points.push_back({curve.w[i], curve.phaseDeg[i]});
            n.points.push_back({curve.L[i].real(), curve.L[i].imag()});
        }
        magnitude.lines.push_back(m);
        phase.lines.push_back(p);
        nyquist.lines.push_back(n);
        // A curve is drawn even without valid margins; only its marks need them.
        if (margins == nullptr || !margins->valid) return;
        const QColor markColor = named ? kRed : color;
        const auto mark = [&](const char* markName, QVector<QPointF> points) {
            ChartLine bar{named ? T(markName) : QString(), std::move(points), markColor};
            bar.weight = 3;
            return bar;
        };
        // A margin of reduction below 1 goes down to 0 dB from above.
        const std::optional<double> gm = margins->gm ? margins->gm : margins->gmReduction;
        const std::optional<double> wGm = margins->gm ? margins->wGm : margins->wGmReduction;
        // The bar runs from |L| at the crossover, which is -20·log10(gm) dB, to 0 dB. A margin of
        // 2 starts at about -6.02 dB; a reduction of 0.5 starts at about +6.02 dB.
        if (gm && wGm) magnitude.lines.push_back(mark(text::kLegendGmMark, {{*wGm, -20 * std::log10(*gm)}, {*wGm, 0}}));
        if (margins->pm && margins->wPm) {
            // The bar spans pm degrees below the curve's phase at the gain crossover, as PhaseAt
            // reads it there.
            const double at = PhaseAt(curve, *margins->wPm);
            phase.lines.push_back(mark(text::kLegendPmMark, {{*margins->wPm, at - *margins->pm}, {*margins->wPm, at}}));
        }
        // A non-positive or infinite Ms draws no circle. An Ms of 2 gives a circle of radius 0.5
        // around -1, reaching to -0.5.
        if (margins->ms > 0 && std::isfinite(margins->ms)) {
            ChartLine circle{
                named ? T(text::kLegendMsCircle) : QString(), {}, markColor, named ? Qt::SolidLine : Qt::DotLine};
            circle.free = true;
            for (int i = 0; i <= 96; ++i) {
                const double a = 2 * M_PI * i / 96;
                circle.points.push_back({-1 + std::cos(a) / margins->ms, std::sin(a) / margins->ms});
            }
            nyquist.lines.push_back(circle);
        }
    };
    // Margins are passed only when the check ran, and the simulated curve is added only when it
    // has frequencies.
    const bool checked = design.check.has_value();
    add(design.curve, checked ? &design.check->margins : nullptr, text::kLegendContinuous, kBlue, Qt::SolidLine, true);
    if (!design.curveAsSimulated.w.empty()) {
        add(design.curveAsSimulated, checked ? &design.check->marginsAsSimulated : nullptr, text::kLegendSimulated,
            kOrange, Qt::DashLine, false);
    }
    ChartLine critical{QStringLiteral("-1"), {{-1, 0}}, Qt::black};
    critical.scatter = true;
    nyquist.lines.push_back(critical);
    // The Bode pair is 70 mm tall, with the Nyquist chart below it at 95 mm.
    pages.Charts("bode_magnitude", magnitude, "bode_phase", phase, 70);
    pages.Chart("nyquist", nyquist, 95);
}

void DesignCheckSection(Pages& pages, const ReportData& data)
{
    // Without a design check, the whole of section 4 is left out.
    if (!data.design) return;
    const DesignCheck& design = *data.design;
    const TResponse& r = design.response;
    pages.Heading(T(text::kCheckHeading).arg(F("%.5f", data.alfa)));

    ChartSpec response;
    response.title = T(text::kResponseChart);
    response.xTitle = T(text::kAxisTime);
    response.yTitle = T(text::kLegendQ);
    response.y2Title = T(text::kLegendU);
    ChartLine q{T(text::kLegendQ), {}, kBlue};
    ChartLine u{T(text::kLegendU), {}, kGreen};
    u.rightAxis = true;
    for (std::size_t i = 0; i < r.trajectory.size(); ++i) {
        q.points.push_back({r.trajectory.t[i], r.trajectory.q[i]});
        u.points.push_back({r.trajectory.t[i], r.trajectory.u[i]});
    }
    response.lines = {q, u};
    // The ideal loop is overlaid only when the check produced a valid one.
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

    // Zoom span for the second pole map: the largest of |alfa| and, when there are poles, the
    // dominant pole's parts, tripled, with a floor of 1e-3. For example, alfa 0.5 and a dominant
    // pole of -0.8+0.3i give 2.4.
    double slow = std::abs(static_cast<double>(data.alfa));
    if (!r.poles.empty()) slow = std::max({slow, std::abs(r.dominant.real()), std::abs(r.dominant.imag())});
    pages.Charts("pole_map", PoleMap(T(text::kPoleMapAll), r, std::nullopt), "pole_map_slow",
        PoleMap(T(text::kPoleMapSlow), r, std::max(3 * slow, 1e-3)), 70);

    // The loop charts are drawn only when the continuous curve has frequencies.
    if (!design.curve.w.empty()) LoopCharts(pages, design);
}

QString BoundaryText(const std::optional<float>& alfa, bool exists)
{
    // "No loop" takes precedence over a missing boundary; a boundary that was found is written as
    // alfa=value.
    if (!exists) return T(text::kBoundaryNoLoop);
    return alfa ? QStringLiteral("alfa=") + F("%.5f", *alfa) : T(text::kBoundaryNone);
}

void AlfaViewSection(Pages& pages, const ReportData& data)
{
    // Skipped without an alfa view or without points, since the bands need a first and a last
    // alfa.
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
    // The locus window scales with the view's last alfa: three times its size, with a floor of
    // 3e-3. A last alfa of 2 gives Re from -6 to 2 and Im from -3 to 3.
    const double span = 3 * std::max(std::abs(static_cast<double>(last)), 1e-3);
    locus.x = ChartRange{-span, span / 3};
    locus.y = ChartRange{-span * 0.5, span * 0.5};
    // Four bands of alfa, from blue to red.
    const QColor colors[] = {kBlue, kGreen, kOrange, kRed};
    // The alfa range is cut into four equal bands. The first three are half-open, and the last has
    // no upper end, so a point at the last alfa lands in it. With alfa from 0 to 2, the bands
    // start at 0, 0.5, 1 and 1.5.
    for (int band = 0; band < 4; ++band) {
        const double low = first + (last - first) * band / 4.0;
        const double high = first + (last - first) * (band + 1) / 4.0;
        ChartLine line{QStringLiteral("alfa %1…%2").arg(QString::number(low, 'g', 4), QString::number(high, 'g', 4)),
            {}, colors[band]};
        line.scatter = true;
        for (const AlfaPoint& p : view.points) {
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
    // A missing margin is plotted as NaN rather than dropped, keeping one point per alfa in each
    // line.
    const double nan = std::nan("");
    for (const AlfaPoint& p : view.points) {
        gm.points.push_back({p.alfa, p.margins.gm ? 20 * std::log10(*p.margins.gm) : nan});
        pm.points.push_back({p.alfa, p.margins.pm.value_or(nan)});
    }
    margins.lines = {gm, pm};
    if (view.boundary) margins.marks.push_back({*view.boundary, T(text::kLegendBoundary), kRed});
    if (view.boundaryAsSimulated) {
        margins.marks.push_back({*view.boundaryAsSimulated, T(text::kLegendBoundarySimulated), kOrange});
    }
    if (data.alfaChosen) {
        margins.marks.push_back(
            {data.alfa, T(text::kLegendChosen) + QStringLiteral("=") + F("%.3f", data.alfa), Qt::black});
    }
    pages.Chart("margins_over_alfa", margins, 85);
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
    // Missing values become NaN, so each line keeps one point per alfa.
    const auto value = [nan](const std::optional<float>& v) { return v ? static_cast<double>(*v) : nan; };
    ChartLine e{T(text::kLegendENominal), {}, kBlue};
    ChartLine eMin{T(text::kLegendEMin), {}, kBlue, Qt::DotLine};
    ChartLine eMax{T(text::kLegendEMax), {}, kBlue, Qt::DashLine};
    ChartLine u{T(text::kLegendUNominal), {}, kGreen};
    ChartLine uMin{T(text::kLegendUMin), {}, kGreen, Qt::DotLine};
    ChartLine uMax{T(text::kLegendUMax), {}, kGreen, Qt::DashLine};
    ChartLine u0{T(text::kLegendU0), {}, kRed, Qt::DashLine};
    for (ChartLine* line : {&u, &uMin, &uMax, &u0})
        line->rightAxis = true;
    for (const BandCurvePoint& p : curves.points) {
        e.points.push_back({p.alfa, value(p.eNominal)});
        eMin.points.push_back({p.alfa, value(p.eMin)});
        eMax.points.push_back({p.alfa, value(p.eMax)});
        u.points.push_back({p.alfa, value(p.umaxNominal)});
        uMin.points.push_back({p.alfa, value(p.umaxMin)});
        uMax.points.push_back({p.alfa, value(p.umaxMax)});
        // u0 is drawn as a constant line across the range.
        u0.points.push_back({p.alfa, curves.u0});
    }
    chart.lines = {eMin, eMax, e, uMin, uMax, u, u0};
    if (curves.alfaOpt) {
        chart.marks.push_back(
            {*curves.alfaOpt, T(text::kLegendRobust) + QStringLiteral("=") + F("%.3f", *curves.alfaOpt), Qt::black});
    }
    return chart;
}

// The tolerance band study, when [Band] set a tolerance.
void BandSection(Pages& pages, const ReportData& data)
{
    if (!data.band) return;
    const ReportBand& band = *data.band;
    pages.Heading(
        data.alfaChosen ? T(text::kBandSectionHeading).arg(F("%.5f", data.alfa)) : T(text::kBandSectionHeadingRange));
    QStringList varying;
    // Only values with a tolerance above zero are listed as varying.
    for (std::size_t i = 0; i < kBandValues; ++i) {
        if (band.band.tolerance[i] > 0) {
            varying << T(text::kBandTolerance).arg(Q(kBandValueNames[i]), Q(ShortestText(band.band.tolerance[i])));
        }
    }
    // The corner count is 2 to the power of band.varying, computed in 64-bit arithmetic: 3 varying
    // values give 8 corners.
    pages.Line(T(text::kBandPlants)
                   .arg(band.plants)
                   .arg(std::int64_t{1} << band.varying)
                   .arg(band.band.samples)
                   .arg(band.band.seed)
                   .arg(varying.join(QStringLiteral(", "))));

    if (band.atAlfa) {
        const BandAlfa& at = *band.atAlfa;
        pages.SubHeading(T(text::kBandAtAlfa).arg(F("%.5f", at.alfa)));
        // A failed design at that alfa reports the fault instead of the summary; with neither a
        // fault nor a summary, only the subheading is written.
        if (at.designFault) {
            pages.Line(T(text::kBandDesignFault).arg(F("%.5f", at.alfa), Q(*at.designFault)));
        } else if (band.summary) {
            const BandSummary& s = *band.summary;
            pages.Line(T(text::kBandShares).arg(s.completed).arg(s.plants).arg(s.stable).arg(s.keptU0));
            if (s.e) pages.Line(T(text::kBandWorstE).arg(F("%.5f", s.e->value), Plant(s.e->plant)));
            if (s.umax) pages.Line(T(text::kBandWorstU).arg(F("%.3f", s.umax->value), Plant(s.umax->plant)));
            if (!s.e && !s.umax) pages.Line(T(text::kBandNoneCompleted));
            if (s.poleRe) pages.Line(T(text::kBandWorstPole).arg(F("%.5f", s.poleRe->value), Plant(s.poleRe->plant)));
            if (s.pm) pages.Line(T(text::kBandWorstPm).arg(F("%.2f", s.pm->value), Plant(s.pm->plant)));
        }
    }

    pages.SubHeading(T(text::kBandRange));
    // A range too long to check ends the section after its note, and nothing of the range is
    // drawn.
    if (band.rangeTooLong) {
        pages.Line(T(text::kBandRangeTooLong));
        return;
    }
    if (!band.curves.points.empty()) pages.Chart("band_chart", BandChart(band.curves), 85);
    if (band.stalled) pages.Line(T(text::kBandStalled));
    // Without a robust result nothing more is written; a result that did not improve gets the "no
    // optimum" line.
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
}

// Lays the whole report out on the writer; returns the pages it took.
int Lay(QPdfWriter& writer, const ReportData& data, int totalPages, std::vector<ReportFigurePlace>* places)
{
    QPainter painter;
    // Returns 0 when the painter cannot start on the writer, which RenderReportPdf treats as
    // failure.
    if (!painter.begin(&writer)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    // The footer text is built once; Pages elides it to fit on each page.
    Pages pages(writer, painter, totalPages, T(text::kFooter).arg(Q(data.settingsPath)), places);
    TitleBlock(pages, data);
    SettingsSection(pages, data);
    FaultsSection(pages, data);
    SweepSection(pages, data);
    AlfaSection(pages, data);
    DesignCheckSection(pages, data);
    AlfaViewSection(pages, data);
    BandSection(pages, data);
    // Finish draws the last footer before the painter ends.
    pages.Finish();
    painter.end();
    return pages.pages();
}

void SetUp(QPdfWriter& writer, const ReportData& data)
{
    // The resolution is set first, since Mm and the figure places assume kDpi device units per
    // inch.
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
    const QByteArray key("/CreationDate (D:");
    const qsizetype at = pdf.indexOf(key);
    // Both the creation date entry and its closing parenthesis must be found; without either, the
    // bytes stay unchanged.
    if (at < 0) return;
    const qsizetype from = at + key.size();
    const qsizetype end = pdf.indexOf(')', from);
    if (end < 0) return;
    const std::string when = ReportTimeText(madeAt); // YYYY-MM-DD HH:MM:SS UTC
    // A text shorter than 19 characters cannot hold the date and time fields, so the writer's
    // stamp is kept.
    if (when.size() < 19) return;
    // Takes the year, month, day, hour, minute and second fields and drops the separators, giving
    // 14 digits.
    QByteArray stamp = QByteArray::fromStdString(when.substr(0, 4) + when.substr(5, 2) + when.substr(8, 2) +
        when.substr(11, 2) + when.substr(14, 2) + when.substr(17, 2));
    // Width of the writer's stamp; a width of 21, 14 digits plus 7 for the offset, selects the
    // offset form.
    const qsizetype width = end - from;
    // UTC, in the form the writer used: "Z" or an offset of "+00'00'".
    stamp += width == stamp.size() + 7 ? QByteArray("+00'00'") : QByteArray("Z");
    // Padded with spaces or cut to the old width, so the byte count and every later offset in the
    // file stay as they were.
    stamp = stamp.leftJustified(width, ' ', true);
    pdf.replace(from, width, stamp);
}

} // namespace

std::string RenderReportPdf(const ReportData& data, std::vector<ReportFigurePlace>* places)
{
    // Fonts and painting need a GUI application; without one, an empty string is returned.
    if (QGuiApplication::instance() == nullptr) return {};
    // The writer keeps its fonts in a hash and embeds them in its order, which
    // a random seed would change from run to run. A hash takes the global seed
    // when it is made, so this fixes the writers' order; the random seed is put
    // back for the hashes made after.
    QHashSeed::setDeterministicGlobalSeed();
    // Its destructor runs on every return below, including the empty ones.
    struct RandomSeedAfter {
        ~RandomSeedAfter() { QHashSeed::resetRandomGlobalSeed(); }
    } randomSeedAfter;
    // The first pass counts the pages for the footers of the second.
    int total = 0;
    {
        // Counting pass with a total of 0: footers show a question mark and no places are
        // recorded. Page breaks do not depend on the footer, so the count holds for the second
        // pass.
        QBuffer scratch;
        scratch.open(QIODevice::WriteOnly);
        QPdfWriter writer(&scratch);
        SetUp(writer, data);
        total = Lay(writer, data, 0, nullptr);
    }
    // Zero pages means the painter could not start.
    if (total == 0) return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        SetUp(writer, data);
        // This pass records the figure places. The writer is destroyed at the end of the scope,
        // before the buffer's bytes are read.
        if (Lay(writer, data, total, places) == 0) return {};
    }
    QByteArray pdf = buffer.data();
    // The creation date is rewritten in the finished bytes, after the writer is gone.
    FixCreationDate(pdf, data.madeAt);
    return pdf.toStdString();
}

} // namespace modal::ui
