/*
 * Draws the open loop L of a design check on three small charts: its Bode magnitude, its Bode
 * phase and its Nyquist curve near −1. Each chart holds a solid continuous curve, a dashed twin
 * for the loop as simulated, red margin marks with orange twins, and a reference line or point.
 * The constructor adds the axes first, then the lines given those axes, then lays the charts out
 * and calls Show(nullptr) for the empty state. Show clears every line and resets the axes. When
 * the design has a loop check, DrawCurve draws each valid curve and gathers a CurveExtent; FitAxes
 * sizes the axes from it, and the reference lines go in last. Lines are found by object name
 * through series(), so the names given in AddBodeLines and AddNyquistLines must match the ones
 * Show, DrawCurve and DrawMarks look up.
 */
#include "ui/design_check/loop_plots.h"

#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/core/study_limits.h"
#include "model/loop/loop_margins.h"
#include "ui/charts/chart_style.h"
#include "ui/charts/design_check_chart.h"
#include "ui/charts/result_chart.h"
#include "ui/language/window_language.h"

namespace modal::ui {

namespace {

// The orange of the colour key's "#ff8000" spans, so the key and the simulated curves and marks
// agree.
const QColor kSimulatedColor(0xFF, 0x80, 0x00);
// Far points of the Nyquist curve are drawn at this radius, in their own
// direction: the view is about -1, and L runs to infinity at w -> 0.
constexpr double kNyquistClamp = 50;

// Small charts: smaller labels, so that the plot keeps its room.
void SmallerLabels(QAbstractAxis& axis)
{
    // Both the tick labels and the axis title are cut to 85% of the size the chart style gives.
    QFont font = axis.labelsFont();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    axis.setLabelsFont(font);
    QFont title = axis.titleFont();
    title.setPointSizeF(title.pointSizeF() * 0.85);
    axis.setTitleFont(title);
}

// The charts share one key of colours under them, so none has a legend.
QChart* NewLoopChart(const QString& title)
{
    // The chart is styled first; the title font is then scaled to 90% of the size the style
    // leaves, and the margins are set to zero to give the plot more room.
    auto* chart = new QChart;
    StyleChart(*chart);
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    chart->setTitleFont(font);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    return chart;
}

// Gives a series the object name that series() finds it by, and returns the same pointer so it can
// be passed inline.
QLineSeries* Named(QLineSeries* line, const char* objectName)
{
    line->setObjectName(QString::fromLatin1(objectName));
    return line;
}

} // namespace

LoopPlots::LoopPlots(QWidget* parent)
    : QWidget(parent), m_magnitude(NewLoopChart(tr("ЛАХ разомкнутого контура L"))),
      m_phase(NewLoopChart(tr("ЛФХ разомкнутого контура L"))), m_nyquist(NewLoopChart(tr("Годограф L около −1"))),
      m_magnitudeW(MakeLogAxis(tr("ω, рад/с"))), m_magnitudeDb(MakeValueAxis(tr("|L|, дБ"), AxisGrid::Light)),
      m_phaseW(MakeLogAxis(tr("ω, рад/с"))), m_phaseDeg(MakeValueAxis(QStringLiteral("arg L, °"), AxisGrid::Light)),
      m_re(MakeValueAxis(QStringLiteral("Re L"), AxisGrid::Light)),
      m_im(MakeValueAxis(QStringLiteral("Im L"), AxisGrid::Light)), m_lines(new QLabel(this))
{
    setObjectName(QStringLiteral("LoopPlots"));
    AddAxes();
    // These two names label the continuous and the simulated line on both the Bode charts and the
    // Nyquist chart.
    const QString continuous = tr("непрерывный");
    const QString simulated = tr("расчет (шаг dt)");
    AddBodeLines(continuous, simulated);
    AddNyquistLines(continuous, simulated);
    // Runs only after every series exists, because it finds the twins by name.
    HideTwinMarkers();
    QLabel* key = NewColourKey();
    m_lines->setObjectName(QStringLiteral("marginLines"));
    m_lines->setWordWrap(true);
    m_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LayOut(key);
    // Sets the default ranges and draws the 0 dB and −180° lines before any design is shown.
    Show(nullptr);
}

void LoopPlots::AddAxes()
{
    m_magnitude->addAxis(m_magnitudeW, Qt::AlignBottom);
    m_magnitude->addAxis(m_magnitudeDb, Qt::AlignLeft);
    m_phase->addAxis(m_phaseW, Qt::AlignBottom);
    m_phase->addAxis(m_phaseDeg, Qt::AlignLeft);
    m_nyquist->addAxis(m_re, Qt::AlignBottom);
    m_nyquist->addAxis(m_im, Qt::AlignLeft);
    for (QAbstractAxis* axis :
        std::initializer_list<QAbstractAxis*>{m_magnitudeW, m_magnitudeDb, m_phaseW, m_phaseDeg, m_re, m_im})
        SmallerLabels(*axis);
}

// The marks are 3 wide; their simulated twins have empty names and share the red marks' legend
// entry.
void LoopPlots::AddBodeLines(const QString& continuous, const QString& simulated)
{
    AddSeries(*m_magnitude, *(Named(NewLine(tr("0 дБ"), Qt::darkGray, 1, Qt::DashLine), "zeroDb")), *m_magnitudeW,
        *m_magnitudeDb);
    AddSeries(*m_magnitude, *(Named(NewLine(continuous, kBlue, 1.5, Qt::SolidLine), "magnitude")), *m_magnitudeW,
        *m_magnitudeDb);
    AddSeries(*m_magnitude, *(Named(NewLine(simulated, kSimulatedColor, 1.5, Qt::DashLine), "magnitudeSim")),
        *m_magnitudeW, *m_magnitudeDb);
    AddSeries(*m_magnitude, *(Named(NewLine(tr("запас по усилению"), kRed, 3, Qt::SolidLine), "gmMark")), *m_magnitudeW,
        *m_magnitudeDb);
    AddSeries(*m_magnitude, *(Named(NewLine(QString(), kSimulatedColor, 3, Qt::SolidLine), "gmMarkSim")), *m_magnitudeW,
        *m_magnitudeDb);

    AddSeries(*m_phase, *(Named(NewLine(QStringLiteral("−180°"), Qt::darkGray, 1, Qt::DashLine), "minus180")),
        *m_phaseW, *m_phaseDeg);
    AddSeries(*m_phase, *(Named(NewLine(continuous, kBlue, 1.5, Qt::SolidLine), "phase")), *m_phaseW, *m_phaseDeg);
    AddSeries(
        *m_phase, *(Named(NewLine(simulated, kSimulatedColor, 1.5, Qt::DashLine), "phaseSim")), *m_phaseW, *m_phaseDeg);
    AddSeries(
        *m_phase, *(Named(NewLine(tr("запас по фазе"), kRed, 3, Qt::SolidLine), "pmMark")), *m_phaseW, *m_phaseDeg);
    AddSeries(
        *m_phase, *(Named(NewLine(QString(), kSimulatedColor, 3, Qt::SolidLine), "pmMarkSim")), *m_phaseW, *m_phaseDeg);
}

void LoopPlots::AddNyquistLines(const QString& continuous, const QString& simulated)
{
    AddSeries(*m_nyquist, *(Named(NewLine(continuous, kBlue, 1.5, Qt::SolidLine), "nyquist")), *m_re, *m_im);
    AddSeries(*m_nyquist, *(Named(NewLine(simulated, kSimulatedColor, 1.5, Qt::DashLine), "nyquistSim")), *m_re, *m_im);
    AddSeries(*m_nyquist, *(Named(NewLine(tr("окружность 1/Ms"), kRed, 1, Qt::SolidLine), "msCircle")), *m_re, *m_im);
    AddSeries(*m_nyquist, *(Named(NewLine(QString(), kSimulatedColor, 1, Qt::DotLine), "msCircleSim")), *m_re, *m_im);
    // The −1 point is a scatter series, so Clear, which empties only line series, leaves it on the
    // chart.
    auto* minusOne = new QScatterSeries;
    minusOne->setName(QStringLiteral("−1"));
    minusOne->setMarkerSize(8);
    minusOne->setColor(Qt::black);
    minusOne->setBorderColor(Qt::black);
    minusOne->append(-1, 0);
    AddSeries(*m_nyquist, *minusOne, *m_re, *m_im);
}

void LoopPlots::HideTwinMarkers()
{
    // The twins' marks share the legend entries of the continuous ones.
    for (QChart* chart : {m_magnitude, m_phase, m_nyquist}) {
        // Every twin name is tried against every chart's series; a name missing from a chart
        // simply matches nothing.
        for (const char* name : {"gmMarkSim", "pmMarkSim", "msCircleSim"}) {
            for (QAbstractSeries* s : chart->series()) {
                if (s->objectName() == QLatin1String(name)) {
                    for (QLegendMarker* marker : chart->legend()->markers(s))
                        marker->setVisible(false);
                }
            }
        }
    }
}

QLabel* LoopPlots::NewColourKey()
{
    // The orange matches kSimulatedColor.
    auto* key = new QLabel(tr("<span style=\"color:#0000ff\">━━</span> непрерывный контур &nbsp; "
                              "<span style=\"color:#ff8000\">╍╍</span> контур расчета (шаг dt, до π/dt) "
                              "&nbsp; <span style=\"color:#ff0000\">┃</span> запасы по усилению и по "
                              "фазе, окружность радиуса 1/Ms около −1 (<span style=\"color:#ff8000\">┃"
                              "</span> расчета)"),
        this);
    key->setObjectName(QStringLiteral("colourKey"));
    // Wider than a low screen in one line.
    key->setWordWrap(true);
    return key;
}

void LoopPlots::LayOut(QLabel* key)
{
    // Row 0 holds the three charts with equal column stretch, row 1 the colour key and row 2 the
    // margin text, both spanning all three columns. Only row 0 stretches, so the text rows keep
    // their natural height.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QChartView* magnitudeView = MakeChartView(m_magnitude, LineSmoothing::On, this);
    QChartView* phaseView = MakeChartView(m_phase, LineSmoothing::On, this);
    QChartView* nyquistView = MakeChartView(m_nyquist, LineSmoothing::On, this);
    magnitudeView->setObjectName(QStringLiteral("magnitudeView"));
    phaseView->setObjectName(QStringLiteral("phaseView"));
    nyquistView->setObjectName(QStringLiteral("nyquistView"));
    // Side by side, each the tab's full height: stacked, the two Bode
    // charts got a hundred pixels each on a low screen, too few for their
    // ticks and titles.
    layout->addWidget(magnitudeView, 0, 0);
    layout->addWidget(phaseView, 0, 1);
    layout->addWidget(nyquistView, 0, 2);
    layout->addWidget(key, 1, 0, 1, 3);
    layout->addWidget(m_lines, 2, 0, 1, 3);
    for (int column = 0; column < 3; ++column)
        layout->setColumnStretch(column, 1);
    layout->setRowStretch(0, 1);
}

// Returns the first line series with this name across the three charts, or null when there is none
// or it is not a QLineSeries, so each name must be unique over all three charts.
QLineSeries* LoopPlots::series(const QString& name) const
{
    for (QChart* chart : {m_magnitude, m_phase, m_nyquist}) {
        for (QAbstractSeries* s : chart->series()) {
            if (s->objectName() == name) return qobject_cast<QLineSeries*>(s);
        }
    }
    return nullptr;
}

void LoopPlots::Clear()
{
    // Empties every line series, the reference lines and marks included; a mark whose margin is
    // absent stays empty after the next Show.
    for (QChart* chart : {m_magnitude, m_phase, m_nyquist}) {
        for (QAbstractSeries* s : chart->series()) {
            if (auto* line = qobject_cast<QLineSeries*>(s)) line->clear();
        }
    }
}

void LoopPlots::Show(const DesignCheck* design)
{
    Clear();
    // The axes are reset on every call so that a previous design's ranges never carry over: ω from
    // 0.1 to 1e4 in decades, −80 to 40 dB, −360° to 0° with fixed ticks, Re from −3 to 1 and Im
    // from −2 to 2.
    for (QLogValueAxis* axis : {m_magnitudeW, m_phaseW}) {
        axis->setBase(10);
        axis->setRange(0.1, 1e4);
    }
    FitAxis(*m_magnitudeDb, {-80, 40});
    m_phaseDeg->setTickType(QValueAxis::TicksFixed);
    FitAxis(*m_phaseDeg, {-360, 0});
    FitAxis(*m_re, {-3, 1}, 5);
    FitAxis(*m_im, {-2, 2}, 5);
    // Without a design or without its loop analysis, only the reference lines are drawn and the
    // margin text is emptied.
    if (design == nullptr || !design->check) {
        DrawReferenceLines();
        m_lines->clear();
        return;
    }
    const LoopCheck& check = *design->check;

    // The frequency axis spans a thirtieth of the continuous loop's lowest
    // crossover to a hundred times its highest, where the curves reach; the dB and degree axes fit
    // the continuous curve there: the phase of the simulated loop falls on
    // towards pi/dt, one step's delay, and would squeeze the rest.
    CurveExtent extent;
    // With no crossover the range keeps CurveExtent's starting values; FitAxes tests crossHigh > 0
    // to tell that case apart.
    for (const Crossover& c : check.margins.all) {
        extent.crossLow = std::min(extent.crossLow, c.w);
        extent.crossHigh = std::max(extent.crossHigh, c.w);
    }
    // Both loops widen the ω extent, but only the continuous one (sim false) sets the dB and
    // degree extents.
    if (check.margins.valid && !design->curve.w.empty()) DrawCurve(false, design->curve, check.margins, extent);
    if (check.marginsAsSimulated.valid && !design->curveAsSimulated.w.empty())
        DrawCurve(true, design->curveAsSimulated, check.marginsAsSimulated, extent);
    // wHigh stays at its start when no finite point was drawn, and the default ranges are then
    // kept.
    if (extent.wHigh > 0) FitAxes(extent);
    // Drawn after FitAxes, because the lines run from the fitted axis minimum to its maximum.
    DrawReferenceLines();
    const std::vector<ShownLine> all = DescribeLoopCheckLines(design->response, check);
    const std::size_t marginLines = all.size() - DescribeIdealLines(design->response, check.ideal, check.noise).size();
    QStringList text;
    for (std::size_t i = 0; i < marginLines; ++i)
        text << Translated(all[i]);
    m_lines->setText(text.join(QLatin1Char('\n')));
}

void LoopPlots::DrawCurve(bool sim, const LoopCurve& curve, const LoopMargins& margins, CurveExtent& extent)
{
    QList<QPointF> magnitude, phase, nyquist;
    for (std::size_t i = 0; i < curve.w.size(); ++i) {
        const double db = curve.magnitudeDb[i];
        const double deg = curve.phaseDeg[i];
        const std::complex<double> L = curve.L[i];
        // A point is dropped from all three curves together when any of its values is not finite,
        // so the three stay matched point by point.
        if (!std::isfinite(db) || !std::isfinite(deg) || !std::isfinite(L.real()) || !std::isfinite(L.imag())) {
            continue;
        }
        magnitude.append(QPointF(curve.w[i], db));
        phase.append(QPointF(curve.w[i], deg));
        const double r = std::abs(L);
        // Example: L with |L| = 200 is scaled by 50/200 to radius 50, keeping its direction;
        // points inside the radius are drawn unchanged.
        const std::complex<double> shown = r > kNyquistClamp ? L * (kNyquistClamp / r) : L;
        nyquist.append(QPointF(shown.real(), shown.imag()));
        extent.wLow = std::min(extent.wLow, curve.w[i]);
        extent.wHigh = std::max(extent.wHigh, curve.w[i]);
    }
    // For the simulated loop the condition fails at once, so its phase, which keeps falling
    // towards π/dt, never widens the dB or degree extents.
    for (std::size_t i = 0; !sim && i < curve.w.size(); ++i) {
        // Example: crossovers at 0.5 and 20 rad/s keep points from about 0.0167 to 2000 rad/s. The
        // negated comparisons let a NaN bound pass the point.
        const bool shownW = !(curve.w[i] < extent.crossLow / 30) && !(curve.w[i] > extent.crossHigh * 100);
        if (!shownW || !std::isfinite(curve.magnitudeDb[i]) || !std::isfinite(curve.phaseDeg[i])) continue;
        extent.dbLow = std::min(extent.dbLow, curve.magnitudeDb[i]);
        extent.dbHigh = std::max(extent.dbHigh, curve.magnitudeDb[i]);
        extent.degLow = std::min(extent.degLow, curve.phaseDeg[i]);
        extent.degHigh = std::max(extent.degHigh, curve.phaseDeg[i]);
    }
    series(sim ? QStringLiteral("magnitudeSim") : QStringLiteral("magnitude"))->replace(magnitude);
    series(sim ? QStringLiteral("phaseSim") : QStringLiteral("phase"))->replace(phase);
    series(sim ? QStringLiteral("nyquistSim") : QStringLiteral("nyquist"))->replace(nyquist);
    // The marks use this loop's own margins, on the same twin as the curves.
    DrawMarks(sim, curve, margins);
}

void LoopPlots::DrawMarks(bool sim, const LoopCurve& curve, const LoopMargins& margins)
{
    // The gain margin: |L| at the phase crossover up to 0 dB (a margin
    // of reduction below 1 goes down to 0 dB from above).
    const std::optional<double> gm = margins.gm ? margins.gm : margins.gmReduction;
    const std::optional<double> wGm = margins.gm ? margins.wGm : margins.wGmReduction;
    if (gm && wGm) {
        series(sim ? QStringLiteral("gmMarkSim") : QStringLiteral("gmMark"))
            ->replace({QPointF(*wGm, -20 * std::log10(*gm)), QPointF(*wGm, 0)});
    }
    // The phase margin: from the odd multiple of -180 degrees that the
    // unwrapped phase crosses up to the phase at the gain crossover.
    if (margins.pm && margins.wPm && !curve.w.empty()) {
        // The mark ends at the curve's own phase at ωpm. Example: −130° there and pm = 50° give a
        // mark from −180° to −130°.
        const double at = PhaseAt(curve, *margins.wPm);
        series(sim ? QStringLiteral("pmMarkSim") : QStringLiteral("pmMark"))
            ->replace({QPointF(*margins.wPm, at - *margins.pm), QPointF(*margins.wPm, at)});
    }
    // A circle of radius 1/Ms around −1, drawn as 97 points, where k = 0 and k = 96 meet to close
    // it. Example: Ms = 2 gives radius 0.5, crossing the real axis at −1.5 and −0.5. It is skipped
    // when Ms is not positive and finite.
    if (margins.ms > 0 && std::isfinite(margins.ms)) {
        const double radius = 1 / margins.ms;
        QList<QPointF> circle;
        constexpr int kCircle = 96;
        for (int k = 0; k <= kCircle; ++k) {
            const double a = 2 * std::numbers::pi * k / kCircle;
            circle.append(QPointF(-1 + radius * std::cos(a), radius * std::sin(a)));
        }
        series(sim ? QStringLiteral("msCircleSim") : QStringLiteral("msCircle"))->replace(circle);
    }
}

void LoopPlots::FitAxes(const CurveExtent& extent)
{
    double wLow = extent.wLow, wHigh = extent.wHigh;
    // When crossovers exist, the ω span is cut to the same band that the dB and degree extents
    // were taken over.
    if (extent.crossHigh > 0) {
        wLow = std::max(wLow, extent.crossLow / 30);
        wHigh = std::min(wHigh, extent.crossHigh * 100);
    }
    // Whole decades, so that the log axis labels its powers of ten;
    // beyond five of them a label every second one, since a third of a
    // low screen's width has room for about six labels such as "10000".
    double low = std::floor(std::log10(wLow));
    double high = std::ceil(std::log10(wHigh));
    const int step = high - low > 5 ? 2 : 1;
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    for (QLogValueAxis* axis : {m_magnitudeW, m_phaseW}) {
        axis->setBase(std::pow(10, step));
        axis->setRange(std::pow(10, low), std::pow(10, high));
    }
    // The magnitude near the crossovers matters; far below it only falls.
    FitAxis(*m_magnitudeDb,
        {std::max(std::min(extent.dbLow, -10.0), -120.0), std::min(std::max(extent.dbHigh, 10.0), 120.0)}, 5);
    // Whole quarter or half turns, with short labels.
    const double degFrom = std::floor(std::min(extent.degLow, -190.0) / 90) * 90;
    const double degTo = std::ceil(std::max(extent.degHigh, -170.0) / 90) * 90;
    m_phaseDeg->setRange(degFrom, degTo);
    m_phaseDeg->setTickType(QValueAxis::TicksDynamic);
    // With the anchor at 0, the ticks fall on multiples of the interval, such as −180° and −90°.
    m_phaseDeg->setTickAnchor(0);
    m_phaseDeg->setTickInterval(degTo - degFrom <= 360 ? 90 : 180);
}

void LoopPlots::DrawReferenceLines()
{
    // These span the current ω axis, so they must be redrawn after any change of its range.
    series(QStringLiteral("zeroDb"))->replace({QPointF(m_magnitudeW->min(), 0), QPointF(m_magnitudeW->max(), 0)});
    series(QStringLiteral("minus180"))->replace({QPointF(m_phaseW->min(), -180), QPointF(m_phaseW->max(), -180)});
}

} // namespace modal::ui
