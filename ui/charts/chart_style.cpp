/*
 * Builds the parts every chart shares: value and log axes, a white chart without animation,
 * single-pen lines and a frameless view. A chart collects its values in AxisBounds, and FitAxis
 * turns them into round ends through NiceScale. It sets the axis only when those ends or the tick
 * count differ from what the axis already shows.
 */
#include "ui/charts/chart_style.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "ui/charts/axis_scale.h"

namespace modal::ui {

QValueAxis* MakeValueAxis(const QString& title, AxisGrid grid)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    if (grid == AxisGrid::Hidden) {
        axis->setGridLineVisible(false);
    } else {
        axis->setGridLineColor(QColor(0xE0, 0xE0, 0xE0));
    }
    axis->setMinorGridLineVisible(false);
    return axis;
}

QLogValueAxis* MakeLogAxis(const QString& title)
{
    auto* axis = new QLogValueAxis;
    axis->setTitleText(title);
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setGridLineColor(QColor(0xE0, 0xE0, 0xE0));
    // A count of -1 leaves Qt to derive the minor ticks from the base; their grid lines stay
    // hidden.
    axis->setMinorTickCount(-1);
    axis->setMinorGridLineVisible(false);
    return axis;
}

void AxisBounds::Include(double value)
{
    if (!std::isfinite(value)) return;
    low = std::min(low, value);
    high = std::max(high, value);
}

void FitAxis(QValueAxis& axis, AxisBounds bounds, int ticks)
{
    // The negated test also catches NaN ends and empty bounds, whose low is +infinity and high
    // -infinity.
    if (!(bounds.low <= bounds.high) || !std::isfinite(bounds.low) || !std::isfinite(bounds.high)) {
        bounds = {0, 1};
    } else if (bounds.low == bounds.high) {
        // A single value of 50 gets a room of 5 and spans [45, 55]; a single 0 spans [-1, 1].
        const double room = bounds.low == 0 ? 1 : std::abs(bounds.low) / 10;
        bounds = {bounds.low - room, bounds.high + room};
    }
    const AxisScale scale = NiceScale(bounds.low, bounds.high, ticks);
    // Exact comparison is enough, since equal bounds give the same NiceScale result each time.
    if (axis.min() == scale.min && axis.max() == scale.max && axis.tickCount() == scale.ticks) {
        return;
    }
    axis.setRange(scale.min, scale.max);
    axis.setTickCount(scale.ticks);
}

void StyleChart(QChart& chart)
{
    chart.setBackgroundBrush(Qt::white);
    chart.setBackgroundRoundness(0);
    chart.setDropShadowEnabled(false);
    chart.setPlotAreaBackgroundVisible(false);
    chart.setAnimationOptions(QChart::NoAnimation);
}

void AddSeries(QChart& chart, QAbstractSeries& series, QAbstractAxis& x, QAbstractAxis& y)
{
    chart.addSeries(&series);
    series.attachAxis(&x);
    series.attachAxis(&y);
}

QLineSeries* NewLine(const QString& name, const QColor& color, qreal width, Qt::PenStyle style)
{
    auto* line = new QLineSeries;
    line->setName(name);
    QPen pen(color);
    pen.setWidthF(width);
    pen.setStyle(style);
    line->setPen(pen);
    return line;
}

QChartView* MakeChartView(QChart* chart, LineSmoothing smoothing, QWidget* parent)
{
    // The view becomes the chart's owner, so deleting the view deletes the chart.
    auto* view = new QChartView(chart, parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    if (smoothing == LineSmoothing::On) {
        view->setRenderHint(QPainter::Antialiasing);
    }
    return view;
}

} // namespace modal::ui
