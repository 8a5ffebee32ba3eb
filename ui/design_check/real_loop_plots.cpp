/*
 * Draws the real-loop study in two charts and a text column: q, the set point, the asked and
 * applied control and the ±u0 limits over time, and the magnitudes of S, T, CS and PS in dB over
 * frequency. The constructor adds the axes, then named lines, then the layout, and ends in the
 * empty state. Show empties every series, then either draws through DrawTrace and DrawSensitivity,
 * which fill lines looked up by name with series(), or gives the axes default ranges. The grid of
 * plots and the message label share the widget, and Show keeps exactly one of them visible.
 */
#include "ui/design_check/real_loop_plots.h"

#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "ui/charts/chart_style.h"
#include "ui/charts/design_check_chart.h"
#include "ui/common/real_loop_text.h"

namespace modal::ui {

namespace {

// Two colours beside the shared kGreen, kBlue and kRed: orange for |PS|, light green for the
// control the controller asks for, drawn dashed under the applied one.
const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kLightGreen(0x60, 0xC0, 0x60);

// Both charts come from here: the shared style, then the title and legend fonts scaled to 90 and
// 85 percent of their size, no margins and the legend at the bottom.
QChart* NewChart(const QString& title)
{
    auto* chart = new QChart;
    StyleChart(*chart);
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    chart->setTitleFont(font);
    chart->setMargins(QMargins(0, 0, 0, 0));
    QFont legend = chart->legend()->font();
    legend.setPointSizeF(legend.pointSizeF() * 0.85);
    chart->legend()->setFont(legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// The object name is the key series() finds a line by, so each name given here must match the ones
// the Draw methods ask for.
QLineSeries* Named(QLineSeries* line, const char* objectName)
{
    line->setObjectName(QString::fromLatin1(objectName));
    return line;
}

} // namespace

RealLoopPlots::RealLoopPlots(QWidget* parent)
    : QWidget(parent), m_time(NewChart(tr("Реальный контур: q и u"))),
      m_frequency(NewChart(tr("Функции чувствительности"))), m_timeAxis(MakeValueAxis(tr("t, с"), AxisGrid::Light)),
      m_qAxis(MakeValueAxis(QStringLiteral("q(t)"), AxisGrid::Light)),
      m_uAxis(MakeValueAxis(QStringLiteral("u(t)"), AxisGrid::Light)), m_wAxis(MakeLogAxis(tr("ω, рад/с"))),
      m_dbAxis(MakeValueAxis(tr("|·|, дБ"), AxisGrid::Light)), m_plots(new QWidget(this)), m_figures(new QLabel(this)),
      m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("RealLoopPlots"));
    // The axes go onto the charts before AddTimeLines and AddSensitivityLines hand them to
    // AddSeries with each line.
    m_time->addAxis(m_timeAxis, Qt::AlignBottom);
    m_time->addAxis(m_qAxis, Qt::AlignLeft);
    m_time->addAxis(m_uAxis, Qt::AlignRight);
    m_frequency->addAxis(m_wAxis, Qt::AlignBottom);
    m_frequency->addAxis(m_dbAxis, Qt::AlignLeft);
    AddTimeLines();
    AddSensitivityLines();
    LayOut();
    // Starts empty: with no params, no study and no message, the plots stay visible with their
    // default ranges.
    Show(nullptr, nullptr);
}

void RealLoopPlots::AddTimeLines()
{
    const auto add = [this](QLineSeries* line, QValueAxis* y) { AddSeries(*m_time, *line, *m_timeAxis, *y); };
    add(Named(NewLine(tr("уставка"), Qt::darkGray, 1, Qt::DashLine), "setPoint"), m_qAxis);
    add(Named(NewLine(tr("нагрузка"), Qt::black, 1, Qt::DotLine), "loadStep"), m_qAxis);
    add(Named(NewLine(QStringLiteral("u"), kLightGreen, 1, Qt::DashLine), "u"), m_uAxis);
    add(Named(NewLine(QStringLiteral("sat(u)"), kGreen, 1.5, Qt::SolidLine), "uApplied"), m_uAxis);
    add(Named(NewLine(QStringLiteral("±u0"), kRed, 1, Qt::DashLine), "u0High"), m_uAxis);
    add(Named(NewLine(QString(), kRed, 1, Qt::DashLine), "u0Low"), m_uAxis);
    add(Named(NewLine(QStringLiteral("q(t)"), kBlue, 2, Qt::SolidLine), "q"), m_qAxis);
    // u0Low shares the ±u0 entry of u0High, so its legend marker is hidden and the limits appear
    // once in the legend.
    for (QLegendMarker* marker : m_time->legend()->markers(series(QStringLiteral("u0Low"))))
        marker->setVisible(false);
}

void RealLoopPlots::AddSensitivityLines()
{
    const auto add = [this](QLineSeries* line) { AddSeries(*m_frequency, *line, *m_wAxis, *m_dbAxis); };
    add(Named(NewLine(QStringLiteral("|S|"), kBlue, 1.5, Qt::SolidLine), "s"));
    add(Named(NewLine(QStringLiteral("|T|"), kGreen, 1.5, Qt::SolidLine), "t"));
    add(Named(NewLine(QStringLiteral("|CS|"), kRed, 1.5, Qt::SolidLine), "cs"));
    add(Named(NewLine(QStringLiteral("|PS|"), kOrange, 1.5, Qt::SolidLine), "ps"));
}

void RealLoopPlots::LayOut()
{
    QChartView* timeView = MakeChartView(m_time, LineSmoothing::On, m_plots);
    QChartView* frequencyView = MakeChartView(m_frequency, LineSmoothing::On, m_plots);
    timeView->setObjectName(QStringLiteral("realLoopTime"));
    frequencyView->setObjectName(QStringLiteral("realLoopSensitivity"));
    m_figures->setObjectName(QStringLiteral("realLoopFigures"));
    m_figures->setWordWrap(true);
    m_figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Time chart, sensitivity chart and figures sit side by side in one grid row with widths in
    // the ratio 3:2:2; below, the grid's widget and the message stack with equal stretch, and Show
    // keeps just one of them visible.
    auto* plots = new QGridLayout(m_plots);
    plots->setContentsMargins(0, 0, 0, 0);
    plots->addWidget(timeView, 0, 0);
    plots->addWidget(frequencyView, 0, 1);
    plots->addWidget(m_figures, 0, 2);
    plots->setColumnStretch(0, 3);
    plots->setColumnStretch(1, 2);
    plots->setColumnStretch(2, 2);
    m_message->setObjectName(QStringLiteral("realLoopMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plots, 1);
    layout->addWidget(m_message, 1);
}

QLineSeries* RealLoopPlots::series(const QString& name) const
{
    // Returns the first series with that name in either chart, or null; the Draw methods use the
    // result without checking it.
    for (QChart* chart : {m_time, m_frequency}) {
        for (QAbstractSeries* s : chart->series()) {
            if (s->objectName() == name) return qobject_cast<QLineSeries*>(s);
        }
    }
    return nullptr;
}

void RealLoopPlots::Clear()
{
    // Every series is emptied, so a line the next draw does not refill, such as loadStep when the
    // study has no disturbance, disappears.
    for (QChart* chart : {m_time, m_frequency}) {
        for (QAbstractSeries* s : chart->series())
            qobject_cast<QLineSeries*>(s)->clear();
    }
    m_figures->clear();
}

void RealLoopPlots::Show(const TModelParams* params, const RealLoopStudy* study, const QString& message)
{
    Clear();
    // A study that reports a problem shows the problem's text, which takes the place of the
    // message passed in.
    if (study != nullptr && study->problem) {
        m_message->setText(RealLoopProblemText(*study->problem));
    } else {
        m_message->setText(message);
    }
    const bool drawn = params != nullptr && study != nullptr && !study->problem;
    // The plots stay visible with nothing drawn only when there is no text to show instead:
    // Show(nullptr, nullptr) keeps the empty plots, Show(nullptr, nullptr, text) shows only the
    // text.
    const bool plotsShown = drawn || m_message->text().isEmpty();
    m_plots->setVisible(plotsShown);
    m_message->setVisible(!plotsShown);
    if (!drawn) {
        FitAxis(*m_timeAxis, {0, 1});
        FitAxis(*m_qAxis, {0, 1});
        FitAxis(*m_uAxis, {-1, 1});
        m_wAxis->setRange(0.1, 1e4);
        FitAxis(*m_dbAxis, {-60, 20});
        return;
    }
    DrawTrace(*params, *study);
    DrawSensitivity(study->sensitivity);
    m_figures->setText(RealLoopFigureLines(*params, *study).join(QLatin1Char('\n')));
}

void RealLoopPlots::DrawTrace(const TModelParams& params, const RealLoopStudy& study)
{
    const RealLoopTrace& trace = study.trace;
    if (trace.t.empty()) return;
    const double tEnd = trace.t.back();
    // Two points in each pixel column of the plot at most, every peak kept.
    const int columns = std::max(1, static_cast<int>(m_time->plotArea().width()));
    // The max above keeps the column count at one or more, even for a plot area under one pixel
    // wide.
    series(QStringLiteral("q"))->replace(ThinToColumns(trace.t, trace.q, 0, tEnd, columns));
    series(QStringLiteral("u"))->replace(ThinToColumns(trace.t, trace.u, 0, tEnd, columns));
    series(QStringLiteral("uApplied"))->replace(ThinToColumns(trace.t, trace.uApplied, 0, tEnd, columns));
    const double x1 = params.x1;
    const double u0 = params.u0;
    series(QStringLiteral("setPoint"))->replace({QPointF(0, x1), QPointF(tEnd, x1)});
    series(QStringLiteral("u0High"))->replace({QPointF(0, u0), QPointF(tEnd, u0)});
    series(QStringLiteral("u0Low"))->replace({QPointF(0, -u0), QPointF(tEnd, -u0)});
    AxisBounds q, u;
    // 0 and the set point x1 go into the q range, and ±u0 into the u range, so the set point and
    // limit lines stay inside the axes even when the trace keeps clear of them.
    q.Include(0);
    q.Include(x1);
    for (const double v : trace.q)
        q.Include(v);
    u.Include(u0);
    u.Include(-u0);
    for (const double v : trace.u)
        u.Include(v);
    FitAxis(*m_timeAxis, {0, tEnd});
    FitAxis(*m_qAxis, q);
    FitAxis(*m_uAxis, u);
    // The load's step, across the q axis as fitted.
    if (study.disturbance) {
        const double tf = study.setup.disturbanceTime;
        series(QStringLiteral("loadStep"))->replace({QPointF(tf, m_qAxis->min()), QPointF(tf, m_qAxis->max())});
    }
}

void RealLoopPlots::DrawSensitivity(const SensitivityCurves& curves)
{
    // Invalid or empty curves leave the sensitivity lines empty and the frequency and dB axes as
    // they were.
    if (!curves.valid || curves.w.empty()) return;
    AxisBounds db;
    const auto draw = [&](const char* name, const std::vector<double>& magnitude) {
        QList<QPointF> points;
        // Points run to the shorter of the frequency and magnitude vectors; a zero magnitude gives
        // minus infinity dB and is skipped, so it neither plots nor widens the dB range.
        for (std::size_t i = 0; i < curves.w.size() && i < magnitude.size(); ++i) {
            const double value = 20 * std::log10(magnitude[i]);
            if (!std::isfinite(value)) continue;
            points.append(QPointF(curves.w[i], value));
            db.Include(value);
        }
        series(QString::fromLatin1(name))->replace(points);
    };
    draw("s", curves.s);
    draw("t", curves.t);
    draw("cs", curves.cs);
    draw("ps", curves.ps);
    // Whole decades, so the log axis labels its powers of ten; a label every
    // decade or every few, about four in all, as the chart is narrow.
    double low = std::floor(std::log10(curves.w.front()));
    double high = std::ceil(std::log10(curves.w.back()));
    // For w from 0.01 to 1000: low -2, high 3, step ceil(5/4) = 2, then low -2 and high 4, so base
    // 100 and a range from 1e-2 to 1e4 labelled at 1e-2, 1, 1e2 and 1e4.
    const double step = std::max(1.0, std::ceil((high - low) / 4));
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    m_wAxis->setBase(std::pow(10, step));
    m_wAxis->setRange(std::pow(10, low), std::pow(10, high));
    // Far below the peaks the curves only fall: the axis ends 40 dB under the lowest peak.
    const double lowestPeak = std::min({curves.ms.value, curves.mt.value, curves.csPeak.value, curves.psPeak.value});
    // For a lowest peak of 0.5 (-6.02 dB) the floor becomes -46.02 dB; a dB range already above
    // that is kept, and a peak of zero or below leaves the range as found.
    if (!db.Empty() && lowestPeak > 0) db.low = std::max(db.low, 20 * std::log10(lowestPeak) - 40);
    FitAxis(*m_dbAxis, db, 5);
}

} // namespace modal::ui
