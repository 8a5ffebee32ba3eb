#include "ui/charts/design_check_chart.h"

#include <QAreaSeries>
#include <QFont>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "model/core/log_format.h"
#include "ui/charts/axis_scale.h"
#include "ui/charts/chart_style.h"
#include "ui/charts/column_envelope.h"
#include "ui/charts/column_runs.h"

namespace modal::ui {

namespace {

// Sets the axis to [0, span] with a tick every interval from 0. The axis
// lays out its ticks at every change, and a span with the interval of
// another (a run of a few steps after a whole one, or the other way round)
// asks for up to a million times as many ticks as either: the axis keeps
// a fixed few until both are set.
void SetTimeAxis(QValueAxis& axis, double span, double interval)
{
    axis.setTickType(QValueAxis::TicksFixed);
    axis.setRange(0, span);
    axis.setTickAnchor(0);
    axis.setTickInterval(interval);
    axis.setTickType(QValueAxis::TicksDynamic);
}

// The points with y kept within ten spans of [low, high]: beyond the plot
// they are clipped anyway, and a run that diverged reaches values no
// painter can place.
QList<QPointF> Clamped(QList<QPointF> points, double low, double high)
{
    const double room = 10 * (high - low);
    for (QPointF& p : points)
        p.setY(std::clamp(p.y(), low - room, high + room));
    return points;
}

// A response with at least one step to draw.
bool Drawable(const TResponse* r)
{
    return r != nullptr && r->trajectory.size() != 0;
}

template <typename Value>
QList<QPointF> ThinValues(const std::vector<Value>& x, const std::vector<Value>& y, double x0, double x1, int columns)
{
    QList<QPointF> points;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) return points;
    columns = std::max(columns, 1);
    const double scale = x1 > x0 ? columns / (x1 - x0) : 0;
    auto columnOf = [&](double v) { return std::clamp(static_cast<int>((v - x0) * scale), 0, columns - 1); };

    // The lowest and highest point of each column, in their own order.
    ForEachColumnRun(
        0, n - 1, [&](std::size_t i) { return columnOf(x[i]); }, [&](std::size_t i) { return y[i]; },
        [&](std::size_t, std::size_t least, std::size_t greatest, std::size_t) {
            const std::size_t first = std::min(least, greatest);
            const std::size_t second = std::max(least, greatest);
            points.append(QPointF(x[first], y[first]));
            if (second != first) points.append(QPointF(x[second], y[second]));
        });
    return points;
}

} // namespace

QList<QPointF> ThinToColumns(
    const std::vector<float>& x, const std::vector<float>& y, double x0, double x1, int columns)
{
    return ThinValues(x, y, x0, x1, columns);
}

QList<QPointF> ThinToColumns(
    const std::vector<double>& x, const std::vector<double>& y, double x0, double x1, int columns)
{
    return ThinValues(x, y, x0, x1, columns);
}

ResponseChart::ResponseChart()
    : m_timeAxis(MakeValueAxis(tr("t, с"), AxisGrid::Light)),
      // Short titles: on a low screen the plot is some 70 pixels high, and
      // the legend and the labels' colours say which line is which.
      m_qAxis(MakeValueAxis(QStringLiteral("q(t)"), AxisGrid::Light)),
      m_uAxis(MakeValueAxis(QStringLiteral("u(t)"), AxisGrid::Light)),
      m_q(NewLine(QStringLiteral("q(t)"), kBlue, 2, Qt::SolidLine)),
      m_u(NewLine(QStringLiteral("u(t)"), kGreen, 1.5, Qt::SolidLine)),
      m_setPoint(NewLine(tr("уставка q=1"), Qt::darkGray, 1, Qt::DashLine)),
      m_uHigh(NewLine(QStringLiteral("±u0"), kRed, 1, Qt::DashLine)),
      m_uLow(NewLine(QStringLiteral("-u0"), kRed, 1, Qt::DashLine))
{
    setObjectName(QStringLiteral("ResponseChart"));
    StyleChart(*this);
    legend()->setAlignment(Qt::AlignBottom);
    m_uAxis->setGridLineVisible(false);
    m_uAxis->setLabelsColor(kGreen);
    m_qAxis->setLabelsColor(kBlue);
    addAxis(m_timeAxis, Qt::AlignBottom);
    addAxis(m_qAxis, Qt::AlignLeft);
    addAxis(m_uAxis, Qt::AlignRight);
    AddSeries(*this, *m_setPoint, *m_timeAxis, *m_qAxis);
    AddSeries(*this, *m_uHigh, *m_timeAxis, *m_uAxis);
    AddSeries(*this, *m_uLow, *m_timeAxis, *m_uAxis);
    AddSeries(*this, *m_u, *m_timeAxis, *m_uAxis);
    AddSeries(*this, *m_q, *m_timeAxis, *m_qAxis);
    // The two limit lines are one entry of the legend.
    const QList<QLegendMarker*> lowMarkers = legend()->markers(m_uLow);
    for (QLegendMarker* marker : lowMarkers)
        marker->setVisible(false);
    ShowResponse(nullptr, 1);
}

void ResponseChart::ShowResponse(const TResponse* response, int columns, const std::vector<PinnedTrace>& pins)
{
    ClearLines();
    ShowControlAs(m_rawControl);
    ReplacePinLines(pins);
    m_pinExtents.assign(pins.size(), std::nullopt);
    // The pins' names are long: beside the plot they are read whole, where
    // under it the legend would cut them.
    legend()->setAlignment(pins.empty() ? Qt::AlignBottom : Qt::AlignRight);
    const bool current = Drawable(response);
    const bool anyPin =
        std::any_of(pins.begin(), pins.end(), [&](const PinnedTrace& pin) { return Drawable(pin.response); });
    ShowTitle(response, current);
    if (!current && !anyPin) {
        ShowNoResponse();
        return;
    }

    const double span = FitExtents(current ? response : nullptr, pins);
    if (current) {
        DrawCurrent(*response, columns, anyPin ? span : double(response->trajectory.t.back()));
    } else {
        m_setPoint->replace({QPointF(0, 1), QPointF(span, 1)});
    }
    DrawPins(pins, columns);

    const AxisScale scale = NiceScale(0, span, kAxisTicks);
    SetTimeAxis(*m_timeAxis, span, (scale.max - scale.min) / (scale.ticks - 1));
    FitAxis(*m_qAxis, {m_qLow, m_qHigh});
    FitAxis(*m_uAxis, {m_uLowEnd, m_uHighEnd});
}

void ResponseChart::ClearLines()
{
    for (QLineSeries* line : {m_q, m_u, m_setPoint, m_uHigh, m_uLow, m_qIdeal, m_uIdeal})
        if (line != nullptr) line->clear();
    m_uBandLower.clear();
    m_uBandUpper.clear();
    if (m_uBand != nullptr) {
        m_uBand->upperSeries()->clear();
        m_uBand->lowerSeries()->clear();
    }
}

void ResponseChart::ShowTitle(const TResponse* response, bool drawable)
{
    if (!drawable) {
        setTitle(response == nullptr ? QString() : tr("Переходный процесс: расчет не сделал ни шага"));
    } else {
        setTitle(tr("Переходный процесс при alfa=%1").arg(QString::fromStdString(ShortestText(response->alfa))));
    }
}

void ResponseChart::ShowNoResponse()
{
    // Ticks by count, as before the first response: the interval of the
    // last one may be a millionth of this span.
    m_timeAxis->setTickType(QValueAxis::TicksFixed);
    FitAxis(*m_timeAxis, {0, 1});
    FitAxis(*m_qAxis, {0, 1});
    FitAxis(*m_uAxis, {0, 1});
}

ResponseChart::Extent ResponseChart::ExtentOf(const TTrajectory& tr, double u0)
{
    const auto [qMin, qMax] = std::minmax_element(tr.q.begin(), tr.q.end());
    const auto [uMin, uMax] = std::minmax_element(tr.u.begin(), tr.u.end());
    return Extent{std::min(0.0, double(*qMin)), std::max(1.0, double(*qMax)), std::min(-std::fabs(u0), double(*uMin)),
        std::max(std::fabs(u0), double(*uMax))};
}

double ResponseChart::FitExtents(const TResponse* current, const std::vector<PinnedTrace>& pins)
{
    // The values' axes follow the current response, with its set point and
    // the control's limits in sight: a pin far off (a run that diverged)
    // would flatten every other line, so it is clipped instead, and
    // ClippedPins names it. With no current response the pins set them.
    // Time runs to the end of the longest run drawn.
    double longest = 0;
    bool first = true;
    const auto include = [&](const Extent& e) {
        m_qLow = first ? e.qLow : std::min(m_qLow, e.qLow);
        m_qHigh = first ? e.qHigh : std::max(m_qHigh, e.qHigh);
        m_uLowEnd = first ? e.uLow : std::min(m_uLowEnd, e.uLow);
        m_uHighEnd = first ? e.uHigh : std::max(m_uHighEnd, e.uHigh);
        first = false;
    };
    if (current != nullptr) {
        longest = current->trajectory.t.back();
        include(ExtentOf(current->trajectory, current->u0));
    }
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!Drawable(pins[i].response)) continue;
        const TTrajectory& tr = pins[i].response->trajectory;
        longest = std::max(longest, double(tr.t.back()));
        m_pinExtents[i] = ExtentOf(tr, pins[i].response->u0);
        if (current == nullptr) include(*m_pinExtents[i]);
    }
    // Time runs from the step to the end of the longest run, without room beyond it.
    return longest > 0 ? longest : 1;
}

void ResponseChart::DrawCurrent(const TResponse& response, int columns, double lineEnd)
{
    const TTrajectory& tr = response.trajectory;
    const double tEnd = tr.t.back();
    m_q->replace(ThinToColumns(tr.t, tr.q, 0, tEnd, columns));
    m_u->replace(ThinToColumns(tr.t, tr.u, 0, tEnd, columns));
    ColumnEnvelope band(0, tEnd, columns);
    band.Add(tr.t, tr.u);
    m_uBandLower = band.Lower();
    m_uBandUpper = band.Upper();
    const double u0 = response.u0;
    m_setPoint->replace({QPointF(0, 1), QPointF(lineEnd, 1)});
    m_uHigh->replace({QPointF(0, u0), QPointF(lineEnd, u0)});
    m_uLow->replace({QPointF(0, -u0), QPointF(lineEnd, -u0)});
}

void ResponseChart::DrawPins(const std::vector<PinnedTrace>& pins, int columns)
{
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!Drawable(pins[i].response)) continue;
        const TTrajectory& tr = pins[i].response->trajectory;
        // Over its own run, as the current one: its points do not depend
        // on what it is shown beside.
        const double tEnd = tr.t.back();
        m_pinQ[i]->replace(Clamped(ThinToColumns(tr.t, tr.q, 0, tEnd, columns), m_qLow, m_qHigh));
        m_pinU[i]->replace(Clamped(ThinToColumns(tr.t, tr.u, 0, tEnd, columns), m_uLowEnd, m_uHighEnd));
    }
}

std::vector<std::size_t> ResponseChart::ClippedPins() const
{
    std::vector<std::size_t> clipped;
    for (std::size_t i = 0; i < m_pinExtents.size(); ++i) {
        const std::optional<Extent>& e = m_pinExtents[i];
        if (e &&
            (e->qLow < m_qAxis->min() || e->qHigh > m_qAxis->max() || e->uLow < m_uAxis->min() ||
                e->uHigh > m_uAxis->max()))
            clipped.push_back(i);
    }
    return clipped;
}

void ResponseChart::ReplacePinLines(const std::vector<PinnedTrace>& pins)
{
    for (std::vector<QLineSeries*>* lines : {&m_pinQ, &m_pinU}) {
        for (QLineSeries* line : *lines) {
            removeSeries(line);
            delete line;
        }
        lines->clear();
    }
    for (std::size_t i = 0; i < pins.size(); ++i) {
        QLineSeries* q = NewLine(pins[i].name, pins[i].color, 1, Qt::DashLine);
        QLineSeries* u = NewLine(pins[i].name, pins[i].color, 1, Qt::DotLine);
        q->setObjectName(QStringLiteral("pinQ%1").arg(i));
        u->setObjectName(QStringLiteral("pinU%1").arg(i));
        AddSeries(*this, *u, *m_timeAxis, *m_uAxis);
        AddSeries(*this, *q, *m_timeAxis, *m_qAxis);
        // One entry of the legend per pin, under its q line.
        for (QLegendMarker* marker : legend()->markers(u))
            marker->setVisible(false);
        m_pinQ.push_back(q);
        m_pinU.push_back(u);
    }
}

void ResponseChart::ShowIdeal(const IdealResponse* ideal, int columns)
{
    if (m_qIdeal == nullptr) {
        if (ideal == nullptr) return;
        m_qIdeal = NewLine(tr("q(t) идеальный"), QColor(0xC0, 0x00, 0xC0), 1, Qt::SolidLine);
        m_uIdeal = NewLine(tr("u(t) идеальный"), QColor(0xFF, 0x80, 0x00), 1, Qt::SolidLine);
        m_qIdeal->setObjectName(QStringLiteral("qIdeal"));
        m_uIdeal->setObjectName(QStringLiteral("uIdeal"));
        // The simulated control's band lies under q and the ideal lines: q
        // goes back on top of it.
        m_uBand = NewBand(QStringLiteral("u(t)"), kGreen);
        m_uBand->setObjectName(QStringLiteral("uBand"));
        AddSeries(*this, *m_uBand, *m_timeAxis, *m_uAxis);
        removeSeries(m_q);
        AddSeries(*this, *m_q, *m_timeAxis, *m_qAxis);
        AddSeries(*this, *m_uIdeal, *m_timeAxis, *m_uAxis);
        AddSeries(*this, *m_qIdeal, *m_timeAxis, *m_qAxis);
    }
    m_qIdeal->clear();
    m_uIdeal->clear();
    const bool shown = ideal != nullptr && ideal->valid && !ideal->t.empty();
    m_uBand->upperSeries()->replace(shown ? m_uBandUpper : QList<QPointF>());
    m_uBand->lowerSeries()->replace(shown ? m_uBandLower : QList<QPointF>());
    ShowControlAs(m_rawControl);
    if (!shown) return;
    // Drawn in floats: a pixel is far coarser than their rounding.
    const std::vector<float> t(ideal->t.begin(), ideal->t.end());
    const std::vector<float> q(ideal->q.begin(), ideal->q.end());
    const std::vector<float> u(ideal->u.begin(), ideal->u.end());
    const double tEnd = m_timeAxis->max();
    m_qIdeal->replace(ThinToColumns(t, q, 0, tEnd, columns));
    m_uIdeal->replace(ThinToColumns(t, u, 0, tEnd, columns));
    const auto [qMin, qMax] = std::minmax_element(ideal->q.begin(), ideal->q.end());
    const auto [uMin, uMax] = std::minmax_element(ideal->u.begin(), ideal->u.end());
    const auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    FitAxis(*m_qAxis, {std::min(m_qLow, finite(*qMin, m_qLow)), std::max(m_qHigh, finite(*qMax, m_qHigh))});
    FitAxis(*m_uAxis, {std::min(m_uLowEnd, finite(*uMin, m_uLowEnd)), std::max(m_uHighEnd, finite(*uMax, m_uHighEnd))});
}

void ResponseChart::ShowControlAs(bool raw)
{
    m_rawControl = raw;
    // The band stands for the line only beside an ideal response; the
    // chart without one (the command line's picture) draws the line.
    const bool band = !raw && m_uBand != nullptr && m_uBand->upperSeries()->count() > 0;
    if (m_uBand != nullptr) m_uBand->setVisible(band);
    m_u->setVisible(!band);
}

PoleMapChart::PoleMapChart(Range range)
    : m_range(range), m_reAxis(MakeValueAxis(tr("Re, 1/с"), AxisGrid::Light)),
      m_imAxis(MakeValueAxis(tr("Im, 1/с"), AxisGrid::Light)), m_designed(new QScatterSeries),
      m_actual(new QScatterSeries)
{
    setObjectName(range == Range::All ? QStringLiteral("AllPoles") : QStringLiteral("SlowPoles"));
    StyleChart(*this);
    setTitle(range == Range::All ? tr("Все полюса") : tr("Медленные полюса"));
    legend()->setAlignment(Qt::AlignBottom);
    m_designed->setName(QStringLiteral("−alfa"));
    m_designed->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_designed->setMarkerSize(9);
    m_designed->setColor(kRed);
    m_designed->setBorderColor(kRed);
    m_actual->setName(tr("контур"));
    m_actual->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_actual->setMarkerSize(7);
    m_actual->setColor(kBlue);
    m_actual->setBorderColor(kBlue);
    for (QValueAxis* axis : {m_reAxis, m_imAxis}) {
        QFont font = axis->labelsFont();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        axis->setLabelsFont(font);
    }
    addAxis(m_reAxis, Qt::AlignBottom);
    addAxis(m_imAxis, Qt::AlignLeft);
    AddSeries(*this, *m_designed, *m_reAxis, *m_imAxis);
    AddSeries(*this, *m_actual, *m_reAxis, *m_imAxis);
    ShowPoles(nullptr);
}

void PoleMapChart::ShowPoles(const TResponse* response)
{
    // A small chart: few ticks, so that large values keep readable labels.
    constexpr int kPoleTicks = 3;
    m_designed->clear();
    m_actual->clear();
    double reLow = -1, reHigh = 1, imHigh = 1;
    if (response != nullptr) {
        for (const auto& pole : response->polesDesigned)
            m_designed->append(pole.real(), pole.imag());
        // The slow view spans a few alfa around the origin, and always holds
        // the dominant pole.
        const double span = 2.5 * std::max(std::fabs(double(response->alfa)), std::abs(response->dominant));
        reLow = std::min(-1.0, -std::fabs(double(response->alfa)) * 1.2);
        reHigh = 0;
        imHigh = 0;
        for (const auto& pole : response->poles) {
            const bool shown = m_range == Range::All || std::abs(pole) <= span;
            if (shown) {
                m_actual->append(pole.real(), pole.imag());
                reLow = std::min(reLow, pole.real());
                reHigh = std::max(reHigh, pole.real());
                imHigh = std::max(imHigh, std::fabs(pole.imag()));
            }
        }
        if (imHigh == 0) imHigh = std::max(1.0, (reHigh - reLow) / 4);
        const double room = (reHigh - reLow) / 10;
        reLow -= room;
        reHigh += room;
        imHigh *= 1.1;
    }
    FitAxis(*m_reAxis, {reLow, reHigh}, kPoleTicks);
    FitAxis(*m_imAxis, {-imHigh, imHigh}, kPoleTicks);
}

} // namespace modal::ui
