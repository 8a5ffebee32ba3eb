/*
 * Builds the alfa view window's four charts and redraws them from an AlfaView, either computed on
 * a worker thread or handed in. Recompute reads the settings, starts the computation with
 * std::async and starts a 20 ms poll; Poll takes the result once it is ready and calls Draw. Draw
 * clears every series, resets the axes and, when there are points, draws the locus, the margins
 * over alfa, the sweep's peaks, the peak axis, the marks and the summary, in that order, because
 * the marks span the axes as just fitted. A 300 ms timer keeps the simulated peaks in step with
 * the main chart. Series are found again by object name, and boundary lines by their boundaryLine
 * property.
 */
#include "ui/alfa_view/alfa_view_window.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <new>

#include "model/core/log_format.h"
#include "model/sweep/commands.h"
#include "ui/alfa_view/alfa_view_parts.h"
#include "ui/alfa_view/alfa_view_png.h"
#include "ui/charts/chart_style.h"
#include "ui/charts/design_check_chart.h"
#include "ui/charts/result_chart.h"
#include "ui/common/message_boxes.h"
#include "ui/common/window_placement.h"

namespace modal::ui {

namespace {

// The poles are coloured from blue (the first alfa) to red (the last) in
// this many steps, one scatter series each.
constexpr int kColourSteps = 8;
const QColor kIdealColor(0xFF, 0x80, 0x00);
const QColor kSimulatedBoundaryColor(0xFF, 0x80, 0x00);
const QColor kRefinedColor(0x80, 0x00, 0x80);

QColor StepColour(int step)
{
    // Blends linearly from blue at step 0 to red at the last step: with 8 steps, step 3 gives f =
    // 3/7 ≈ 0.43, so red 0.43 and blue 0.57.
    const double f = kColourSteps > 1 ? double(step) / (kColourSteps - 1) : 0;
    return QColor::fromRgbF(float(f), 0, float(1 - f));
}

QString Number(double value)
{
    // The value is narrowed to float before ShortestText formats it.
    return QString::fromStdString(ShortestText(static_cast<float>(value)));
}

} // namespace

AlfaViewWindow::AlfaViewWindow(
    std::string settingsPath, std::string decimalSeparator, const ResultChart& chart, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settingsPath(std::move(settingsPath)),
      m_decimalSeparator(std::move(decimalSeparator)), m_resultChart(chart), m_summary(new QLabel(this)),
      m_locus(NewViewChart(tr("Полюса замкнутого контура по alfa"))),
      m_gainPhase(NewViewChart(tr("Запасы по усилению и по фазе"))),
      m_delayMs(NewViewChart(tr("Запас по запаздыванию и Ms"))),
      m_peak(NewViewChart(tr("Пик управления max|u| (логарифмическая шкала)"))),
      m_locusRe(MakeValueAxis(tr("Re, 1/с"), AxisGrid::Light)), m_locusIm(MakeValueAxis(tr("Im, 1/с"), AxisGrid::Light))
{
    setObjectName(QStringLiteral("AlfaView"));
    setWindowTitle(tr("Полюса и запасы по alfa"));
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(false);
    // The charts would take its room otherwise.
    m_summary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // AddBoundaries needs the axes that BuildOverAlfa makes, and BuildLayout puts the finished
    // charts into views, so this order is required.
    BuildLocus();
    BuildOverAlfa();
    AddBoundaries();
    BuildLayout();

    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, &AlfaViewWindow::Poll);
    // The sweep adds its peaks to the main chart while this window is open.
    m_follow.setInterval(300);
    connect(&m_follow, &QTimer::timeout, this, &AlfaViewWindow::FollowSweep);
    // The follow timer runs for the window's whole life; FollowSweep returns at once while there
    // is no view.
    m_follow.start();
    resize(kAlfaViewWidth, kAlfaViewHeight);
    KeepOnScreen(*this);
    // There is no view yet, so this only resets the axes and leaves the summary blank.
    Draw();
}

void AlfaViewWindow::BuildLocus()
{
    m_locus->addAxis(m_locusRe, Qt::AlignBottom);
    m_locus->addAxis(m_locusIm, Qt::AlignLeft);
    // The scatter series are added first, one per colour step, so that DrawLocus can reach them as
    // series 0 to kColourSteps-1 of m_locus.
    for (int step = 0; step < kColourSteps; ++step) {
        auto* poles = new QScatterSeries;
        poles->setObjectName(QStringLiteral("poles%1").arg(step));
        poles->setMarkerSize(5);
        poles->setColor(StepColour(step));
        poles->setBorderColor(StepColour(step));
        AddSeries(*m_locus, *poles, *m_locusRe, *m_locusIm);
        // Their legend markers are hidden; the summary line explains the colours instead.
        for (QLegendMarker* marker : m_locus->legend()->markers(poles))
            marker->setVisible(false);
    }
    AddSeries(*m_locus, *(NamedLine(NewLine(tr("−alfa (заданные полюса)"), kRed, 3, Qt::SolidLine), "designed")),
        *m_locusRe, *m_locusIm);
}

void AlfaViewWindow::BuildOverAlfa()
{
    // The order gain/phase, delay/Ms, peak must match leftAxes and m_alfaAxes here, and the same
    // order is used again in AddBoundaries and DrawMarks.
    QChart* overAlfa[3] = {m_gainPhase, m_delayMs, m_peak};
    // The axes are titled by their units alone: the legend names the
    // curves, and on a low screen a plot is too short for longer titles.
    const QString rightTitles[2] = {QStringLiteral("°"), QStringLiteral("Ms")};
    m_gainAxis = MakeValueAxis(tr("дБ"), AxisGrid::Light);
    m_delayAxis = MakeLogAxis(tr("с"));
    m_peakAxis = MakeLogAxis(QStringLiteral("max|u|"));
    QAbstractAxis* leftAxes[3] = {m_gainAxis, m_delayAxis, m_peakAxis};
    for (int i = 0; i < 3; ++i) {
        m_alfaAxes[i] = MakeValueAxis(tr("alfa, 1/с"), AxisGrid::Light);
        overAlfa[i]->addAxis(m_alfaAxes[i], Qt::AlignBottom);
        overAlfa[i]->addAxis(leftAxes[i], Qt::AlignLeft);
        // Only the first two charts get a right axis, for phase and for Ms; the peak chart has
        // none.
        if (i < 2) {
            m_rightAxes[i] = MakeValueAxis(rightTitles[i], AxisGrid::Light);
            m_rightAxes[i]->setGridLineVisible(false);
            overAlfa[i]->addAxis(m_rightAxes[i], Qt::AlignRight);
        }
    }
    AddSeries(*m_gainPhase, *(NamedLine(NewLine(tr("по усилению, дБ"), kBlue, 1.5, Qt::SolidLine), "gmDb")),
        *m_alfaAxes[0], *m_gainAxis);
    AddSeries(*m_gainPhase, *(NamedLine(NewLine(tr("по фазе, °"), kGreen, 1.5, Qt::SolidLine), "pm")), *m_alfaAxes[0],
        *m_rightAxes[0]);
    AddSeries(*m_delayMs, *(NamedLine(NewLine(tr("по запаздыванию, с"), kBlue, 1.5, Qt::SolidLine), "dm")),
        *m_alfaAxes[1], *m_delayAxis);
    AddSeries(*m_delayMs, *(NamedLine(NewLine(rightTitles[1], kGreen, 1.5, Qt::SolidLine), "ms")), *m_alfaAxes[1],
        *m_rightAxes[1]);
    AddSeries(*m_peak, *(NamedLine(NewLine(tr("расчет"), kGreen, 1.5, Qt::SolidLine), "umaxSimulated")), *m_alfaAxes[2],
        *m_peakAxis);
    AddSeries(*m_peak, *(NamedLine(NewLine(tr("идеальный"), kIdealColor, 1.5, Qt::SolidLine), "umaxIdeal")),
        *m_alfaAxes[2], *m_peakAxis);
    AddSeries(
        *m_peak, *(NamedLine(NewLine(QStringLiteral("u0"), kRed, 1, Qt::DashLine), "u0")), *m_alfaAxes[2], *m_peakAxis);
    AddSeries(*m_peak, *(NamedLine(NewLine(tr("уточненный оптимум"), kRefinedColor, 2, Qt::SolidLine), "refined")),
        *m_alfaAxes[2], *m_peakAxis);
}

// The boundaries on each chart over alfa; the first one's legend names them.
void AlfaViewWindow::AddBoundaries()
{
    QChart* overAlfa[3] = {m_gainPhase, m_delayMs, m_peak};
    QAbstractAxis* leftAxes[3] = {m_gainAxis, m_delayAxis, m_peakAxis};
    for (int i = 0; i < 3; ++i) {
        // Only the gain/phase chart's lines carry a legend name and an object name.
        // series("boundary") therefore finds that chart's line, and the other charts hide their
        // markers so the legend lists the boundaries only once.
        const bool named = i == 0;
        QLineSeries* boundary = NamedLine(
            NewLine(named ? tr("граница") : QString(), Qt::black, 1.5, Qt::DashLine), i == 0 ? "boundary" : "");
        QLineSeries* boundarySim =
            NamedLine(NewLine(named ? tr("граница расчета") : QString(), kSimulatedBoundaryColor, 1.5, Qt::DashLine),
                i == 0 ? "boundarySim" : "");
        for (QLineSeries* line : {boundary, boundarySim}) {
            // 1 marks the continuous loop's boundary and 2 the simulated one; DrawMarks chooses
            // the position by this value and skips series without the property, whose toInt() is
            // 0.
            line->setProperty("boundaryLine", line == boundary ? 1 : 2);
            AddSeries(*overAlfa[i], *line, *m_alfaAxes[i], *leftAxes[i]);
            if (!named) {
                for (QLegendMarker* marker : overAlfa[i]->legend()->markers(line))
                    marker->setVisible(false);
            }
        }
    }
}

void AlfaViewWindow::BuildLayout()
{
    auto* recompute = new QPushButton(tr("Пересчитать"), this);
    recompute->setObjectName(QStringLiteral("recompute"));
    connect(recompute, &QPushButton::clicked, this, &AlfaViewWindow::Recompute);
    auto* top = new QHBoxLayout;
    top->addWidget(m_summary, 1);
    top->addWidget(recompute, 0, Qt::AlignTop);

    auto* grid = new QGridLayout;
    QChart* charts[4] = {m_locus, m_peak, m_gainPhase, m_delayMs};
    for (int i = 0; i < 4; ++i) {
        QChartView* view = MakeChartView(charts[i], LineSmoothing::On, this);
        view->setObjectName(charts[i] == m_locus ? QStringLiteral("locusView") : QStringLiteral("alfaChart%1").arg(i));
        // Places the locus top left, the peak top right, gain/phase bottom left and delay/Ms
        // bottom right.
        grid->addWidget(view, i / 2, i % 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
}

AlfaViewWindow::~AlfaViewWindow()
{
    // Blocks until a running computation ends; its result is dropped.
    if (m_pending.valid()) m_pending.wait();
}

QLineSeries* AlfaViewWindow::series(const QString& name) const
{
    for (QChart* chart : {m_locus, m_gainPhase, m_delayMs, m_peak}) {
        for (QAbstractSeries* s : chart->series()) {
            // The first series with a matching name, in chart order, is returned; a matching
            // series that is not a QLineSeries gives null.
            if (s->objectName() == name) return qobject_cast<QLineSeries*>(s);
        }
    }
    return nullptr;
}

void AlfaViewWindow::Recompute()
{
    // Only one computation runs at a time; a click made while one runs is ignored.
    if (m_pending.valid()) return;
    TModelState state;
    ModelHost host;
    host.settingsPath = m_settingsPath;
    host.decimalSeparator = m_decimalSeparator;
    try {
        // If the settings cannot be read, the old view is dropped, the error is drawn and computed
        // is still emitted, so anyone waiting sees the end.
        LoadSettings(state, host);
    } catch (const std::exception& fault) {
        m_view.reset();
        m_error = fault.what();
        Draw();
        emit computed();
        return;
    }
    m_u0 = state.params.u0;
    m_error.clear();
    const TModelParams params = state.params;
    const TRequirements requirements = LoadRequirements(host);
    // params and requirements are copied into the task, so the worker shares no state with the
    // window.
    m_pending = std::async(std::launch::async, [params, requirements] {
        Result result;
        try {
            result.view = ComputeAlfaView(params);
            if (requirements.Any()) result.verdict = JudgeAlfaView(params, *result.view, requirements);
        } catch (const std::bad_alloc&) {
            result.error = OutOfMemoryText().toStdString();
        } catch (const std::exception& fault) {
            result.error = fault.what();
        }
        return result;
    });
    // Summarize returns early while m_pending is valid, so this text stays until Poll.
    m_summary->setText(tr("Вычисляются полюса и запасы по alfa…"));
    m_poll.start();
}

void AlfaViewWindow::Poll()
{
    // A zero wait only checks whether the result is ready; it does not block the window's thread.
    if (!m_pending.valid() || m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    m_poll.stop();
    // get() leaves m_pending invalid, which Draw's Summarize needs in order to write again, so it
    // must come before Draw.
    Result result = m_pending.get();
    m_verdict.reset();
    // The verdict is kept only with a view and at least one pass; otherwise the previous one is
    // cleared.
    if (result.view && !result.verdict.passes.empty()) m_verdict = std::move(result.verdict);
    m_view = std::move(result.view);
    m_error = std::move(result.error);
    Draw();
    emit computed();
}

void AlfaViewWindow::ShowRefined(const std::optional<RefinedLimit>& refined)
{
    // Only the marks and summary are redrawn; DrawMarks does nothing without a view, but the
    // summary still states the optimum.
    m_refined = refined;
    DrawMarks();
    Summarize();
}

void AlfaViewWindow::ShowView(AlfaView view, float u0)
{
    // The verdict and any pending computation are left as they are.
    m_view = std::move(view);
    m_u0 = u0;
    m_error.clear();
    Draw();
}

void AlfaViewWindow::Draw()
{
    for (QChart* chart : {m_locus, m_gainPhase, m_delayMs, m_peak}) {
        for (QAbstractSeries* s : chart->series()) {
            // This also empties the scatter series of the locus. Resetting m_followed makes
            // FollowSweep read the sweep's peaks again.
            if (auto* line = qobject_cast<QXYSeries*>(s)) line->clear();
        }
    }
    m_followed = 0;
    FitAxis(*m_locusRe, {-1, 0});
    FitAxis(*m_locusIm, {-1, 1});
    for (QValueAxis* axis : m_alfaAxes)
        FitAxis(*axis, {0, 1});
    // With no points this sets the delay axis to 0.1 to 1.
    FitDecades(*m_delayAxis, {});
    if (!m_view || m_view->points.empty()) {
        Summarize();
        return;
    }
    DrawLocus(m_view->points);
    DrawOverAlfa(m_view->points);
    // With no peaks the count stays 0 and FollowSweep returns early, so FitPeakAxis and DrawMarks
    // are also called here.
    FollowSweep();
    FitPeakAxis();
    DrawMarks();
    Summarize();
}

void AlfaViewWindow::DrawLocus(const std::vector<AlfaPoint>& points)
{
    const double alfaFirst = points.front().alfa;
    const double alfaLast = points.back().alfa;
    // The slow poles and those that cross into the right half-plane near
    // the boundary lie within a few alfa of the origin; the chain's fast
    // poles, a thousand 1/s out, would squeeze them into a corner.
    const double reach = 5 * std::max(std::fabs(alfaFirst), std::fabs(alfaLast));
    QList<QPointF> buckets[kColourSteps];
    // The starting values keep -alfaLast and the imaginary axis in range and keep at least ±1 on
    // Im.
    double reLow = -std::fabs(alfaLast), reHigh = 0, imHigh = 1;
    for (const AlfaPoint& point : points) {
        const double f = alfaLast > alfaFirst ? (point.alfa - alfaFirst) / (alfaLast - alfaFirst) : 0;
        // The clamp puts the last alfa (f = 1, which gives 8) into step 7; f = 0.5 gives step 4.
        // Equal first and last alfas put all points in step 0.
        const int step = std::clamp(int(f * kColourSteps), 0, kColourSteps - 1);
        for (const std::complex<double>& pole : point.poles) {
            if (!std::isfinite(pole.real()) || !std::isfinite(pole.imag()) || std::abs(pole) > reach) continue;
            buckets[step].append(QPointF(pole.real(), pole.imag()));
            reLow = std::min(reLow, pole.real());
            reHigh = std::max(reHigh, pole.real());
            imHigh = std::max(imHigh, std::fabs(pole.imag()));
        }
    }
    for (int step = 0; step < kColourSteps; ++step) {
        // The cast relies on BuildLocus having added the scatter series first.
        static_cast<QScatterSeries*>(m_locus->series().at(step))->replace(buckets[step]);
    }
    series(QStringLiteral("designed"))->replace({QPointF(-alfaFirst, 0), QPointF(-alfaLast, 0)});
    // Adds a twentieth of the span on each side: Re from -20 to 0 gives room 1 and an axis from
    // -21 to 1.
    const double room = (reHigh - reLow) / 20;
    FitAxis(*m_locusRe, {reLow - room, reHigh + room});
    FitAxis(*m_locusIm, {-imHigh * 1.05, imHigh * 1.05});
}

void AlfaViewWindow::DrawOverAlfa(const std::vector<AlfaPoint>& points)
{
    QList<QPointF> gmDb, pm, dm, ms, umaxIdeal;
    for (const AlfaPoint& point : points) {
        const LoopMargins& m = point.margins;
        // Falls back to gmReduction when there is no gm; a gm of 2 is drawn as 6.02 dB.
        const std::optional<double> gm = m.gm ? m.gm : m.gmReduction;
        if (gm) gmDb.append(QPointF(point.alfa, 20 * std::log10(*gm)));
        if (m.pm) pm.append(QPointF(point.alfa, *m.pm));
        // A logarithmic axis cannot place a margin of zero.
        if (m.dm && *m.dm > 0) dm.append(QPointF(point.alfa, *m.dm));
        if (m.valid) ms.append(QPointF(point.alfa, m.ms));
        if (std::isfinite(point.umaxIdeal)) umaxIdeal.append(QPointF(point.alfa, point.umaxIdeal));
    }
    series(QStringLiteral("gmDb"))->replace(gmDb);
    series(QStringLiteral("pm"))->replace(pm);
    series(QStringLiteral("dm"))->replace(dm);
    series(QStringLiteral("ms"))->replace(ms);
    series(QStringLiteral("umaxIdeal"))->replace(umaxIdeal);
    const double alfaFirst = points.front().alfa;
    const double alfaLast = points.back().alfa;
    for (QValueAxis* axis : m_alfaAxes)
        FitAxis(*axis, {std::min(alfaFirst, 0.0), alfaLast});
    // Gain margins beyond 200 dB and phase margins beyond 360° are left out of the fit.
    FitFinite(*m_gainAxis, gmDb, {}, 200);
    FitFinite(*m_rightAxes[0], pm, {}, 360);
    // The delay margin falls by decades over the range (from 10 s at alfa
    // 0.5 to a millisecond near the boundary, the bundled plant's design at
    // 0.17 s between): its axis is logarithmic and holds all of it. Ms runs
    // off near the boundary; a few times its middle value keeps the rest
    // readable.
    FitDecades(*m_delayAxis, dm);
    // The Ms cap is twice the median but at least 2: a median of 1.5 caps at 3, and a median of
    // 0.8 caps at 2.
    FitFinite(*m_rightAxes[1], ms, {}, std::max(2.0, 2 * Median(ms)));
}

void AlfaViewWindow::FollowSweep()
{
    if (!m_view) return;
    // The main chart's series 1 is read as the sweep's simulated peaks.
    const std::vector<ColoredSeries::Point>& peaks = m_resultChart.seriesAt(1).points();
    // Redraws only when the number of peaks has changed since the last pass.
    if (peaks.size() == m_followed) return;
    m_followed = peaks.size();
    QList<QPointF> simulated;
    for (const ColoredSeries::Point& p : peaks)
        simulated.append(QPointF(p.x, p.y));
    series(QStringLiteral("umaxSimulated"))->replace(simulated);
    FitPeakAxis();
    DrawMarks();
}

void AlfaViewWindow::FitPeakAxis()
{
    // Whole decades around the peaks and u0.
    double low = m_u0 > 0 ? m_u0 : INFINITY, high = m_u0 > 0 ? m_u0 : 0;
    for (const char* name : {"umaxIdeal", "umaxSimulated"}) {
        for (const QPointF& p : series(QString::fromLatin1(name))->points()) {
            if (std::isfinite(p.y()) && p.y() > 0) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
        }
    }
    // With no positive value at all, the axis falls back to 1 to 10.
    if (!(high > 0)) {
        low = 1;
        high = 10;
    }
    m_peakAxis->setRange(std::pow(10, std::floor(std::log10(low))), std::pow(10, std::ceil(std::log10(high)) + 1e-9));
}

void AlfaViewWindow::DrawMarks()
{
    if (!m_view) return;
    const QChart* overAlfa[3] = {m_gainPhase, m_delayMs, m_peak};
    for (int i = 0; i < 3; ++i) {
        // Each vertical mark spans the left axis of its chart as currently fitted, so the axes
        // must be fitted before this runs.
        const double low = i == 0 ? m_gainAxis->min() : i == 1 ? m_delayAxis->min() : m_peakAxis->min();
        const double high = i == 0 ? m_gainAxis->max() : i == 1 ? m_delayAxis->max() : m_peakAxis->max();
        for (QAbstractSeries* s : overAlfa[i]->series()) {
            const int which = s->property("boundaryLine").toInt();
            if (which == 0) continue;
            const std::optional<float>& at = which == 1 ? m_view->boundary : m_view->boundaryAsSimulated;
            auto* line = static_cast<QLineSeries*>(s);
            if (at) {
                line->replace({QPointF(*at, low), QPointF(*at, high)});
            } else {
                line->clear();
            }
        }
    }
    const double low = m_peakAxis->min();
    const double high = m_peakAxis->max();
    // The u0 line runs across the peak chart's whole alfa axis.
    series(QStringLiteral("u0"))->replace({QPointF(m_alfaAxes[2]->min(), m_u0), QPointF(m_alfaAxes[2]->max(), m_u0)});
    if (m_refined) {
        series(QStringLiteral("refined"))->replace({QPointF(m_refined->alfa, low), QPointF(m_refined->alfa, high)});
    } else {
        series(QStringLiteral("refined"))->clear();
    }
}

void AlfaViewWindow::Summarize()
{
    // While a computation runs, the "computing" text set by Recompute is kept.
    if (m_pending.valid()) return;
    QStringList lines;
    if (!m_error.empty()) {
        lines << QString::fromStdString(m_error);
    } else if (!m_view) {
        lines << QString();
    } else {
        const auto boundary = [](const std::optional<float>& at, bool exists) {
            // A loop that does not exist is reported apart from a boundary that was not found.
            if (!exists) return tr("контура нет (Ku, a2, tay1, tay2 или dt равны нулю)");
            if (!at) return tr("не найдена (контур устойчив до 10⁴·alfa1)");
            return QStringLiteral("alfa=%1").arg(Number(*at));
        };
        lines << tr("Граница устойчивости непрерывного контура: %1; контура расчета (шаг dt): %2")
                     .arg(boundary(m_view->boundary, m_view->loopExists),
                         boundary(m_view->boundaryAsSimulated, m_view->loopExistsAsSimulated));
        if (!m_view->points.empty()) {
            lines << tr("alfa от %1 до %2, %n значений; цвет полюсов — от синего (первое alfa) до "
                        "красного (последнее)",
                nullptr, static_cast<int>(m_view->points.size()))
                         .arg(Number(m_view->points.front().alfa), Number(m_view->points.back().alfa));
        }
    }
    // The passing alfas appear only when there is both a view and a verdict.
    if (m_view && m_verdict) lines << PassingText(*m_verdict);
    if (m_refined) {
        lines << tr("Уточненный оптимум: alfa=%1 (max|u|=%2 ≤ u0, Ke=%3, b2=%4, b1=%5)")
                     .arg(Number(m_refined->alfa), Number(m_refined->umax), Number(m_refined->coeffs.Ke),
                         Number(m_refined->coeffs.b2), Number(m_refined->coeffs.b1));
    }
    m_summary->setText(lines.join(QLatin1Char('\n')));
}

} // namespace modal::ui
