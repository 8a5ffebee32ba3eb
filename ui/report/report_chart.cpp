#include "ui/report/report_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/charts/axis_scale.h"
#include "ui/charts/column_runs.h"

namespace modal::ui {

namespace {

struct Axis {
    double low = 0;
    double high = 1;
    int ticks = 2;
    bool log = false;

    double Fraction(double v) const
    {
        if (log) return (std::log10(v) - std::log10(low)) / (std::log10(high) - std::log10(low));
        return (v - low) / (high - low);
    }
};

// Round ends around the finite values seen, or the fixed range.
Axis FitAxis(const QVector<ChartLine>& lines, bool x, bool right, bool log, const std::optional<ChartRange>& fixed)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    if (fixed) {
        low = fixed->low;
        high = fixed->high;
    } else {
        for (const ChartLine& line : lines) {
            if (!x && line.rightAxis != right) continue;
            for (const QPointF& p : line.points) {
                const double v = x ? p.x() : p.y();
                if (!std::isfinite(v) || (log && v <= 0)) continue;
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    Axis axis;
    axis.log = log;
    if (!(low <= high)) return axis; // nothing to show
    if (log) {
        axis.low = std::pow(10.0, std::floor(std::log10(low)));
        axis.high = std::pow(10.0, std::ceil(std::log10(high)));
        if (axis.high <= axis.low) axis.high = axis.low * 10;
        axis.ticks = static_cast<int>(std::lround(std::log10(axis.high / axis.low))) + 1;
        return axis;
    }
    if (low == high) {
        const double pad = low == 0 ? 1 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    const AxisScale scale = NiceScale(low, high, 6);
    axis.low = scale.min;
    axis.high = scale.max;
    axis.ticks = std::max(2, scale.ticks);
    return axis;
}

// Widens the axis with room to spare by whole ticks, as many as the plot
// holds at the other axis's scale (values per device unit), and narrows the
// plot to them, centred.
void WidenToScale(Axis& axis, double scale, double& start, double& length)
{
    const double step = (axis.high - axis.low) / (axis.ticks - 1);
    const int steps = static_cast<int>(std::floor(length * scale / step * (1 + 1e-9)));
    const int more = std::max(0, steps - (axis.ticks - 1));
    axis.low -= step * (more / 2);
    axis.high += step * (more - more / 2);
    axis.ticks += more;
    const double used = (axis.high - axis.low) / scale;
    start += (length - used) / 2;
    length = used;
}

void EqualScale(Axis& x, Axis& y, QRectF& plot)
{
    if (!(plot.width() > 0 && plot.height() > 0)) return;
    const double xScale = (x.high - x.low) / plot.width(); // values per device unit
    const double yScale = (y.high - y.low) / plot.height();
    double left = plot.left(), width = plot.width(), top = plot.top(), height = plot.height();
    if (xScale < yScale) {
        WidenToScale(x, yScale, left, width);
    } else {
        WidenToScale(y, xScale, top, height);
    }
    plot = QRectF(left, top, width, height);
}

double TickValue(const Axis& axis, int i)
{
    if (axis.log) return axis.low * std::pow(10.0, i);
    return axis.low + (axis.high - axis.low) * i / (axis.ticks - 1);
}

QString TickText(double v, const Axis& axis)
{
    if (axis.log) return QStringLiteral("1e%1").arg(static_cast<int>(std::lround(std::log10(v))));
    if (std::abs(v) < 1e-12 * std::max(std::abs(axis.low), std::abs(axis.high))) v = 0;
    return QString::number(v, 'g', 6);
}

// The part of the segment a-b inside box (Liang and Barsky), or none. Values
// far outside the plot (an unstable response grows to 1e30) never reach the
// PDF, whose readers take only modest numbers.
std::optional<std::pair<QPointF, QPointF>> ClipSegment(QPointF a, QPointF b, const QRectF& box)
{
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return std::nullopt;
    }
    return std::make_pair(QPointF(a.x() + t0 * dx, a.y() + t0 * dy), QPointF(a.x() + t1 * dx, a.y() + t1 * dy));
}

} // namespace

QVector<QPointF> ThinPoints(const QVector<QPointF>& points, double x0, double x1, int columns)
{
    if (points.size() <= 4 * columns || columns <= 0 || !(x1 > x0)) return points;
    QVector<QPointF> finite;
    finite.reserve(points.size());
    for (const QPointF& p : points) {
        if (std::isfinite(p.y())) finite.push_back(p);
    }
    QVector<QPointF> thinned;
    if (finite.isEmpty()) return thinned;
    thinned.reserve(4 * columns + 4);
    const auto column = [&](std::size_t i) {
        return static_cast<int>(std::floor((finite[i].x() - x0) / (x1 - x0) * columns));
    };
    const auto y = [&](std::size_t i) { return finite[i].y(); };
    ForEachColumnRun(0, static_cast<std::size_t>(finite.size()) - 1, column, y,
        [&](std::size_t begin, std::size_t least, std::size_t greatest, std::size_t end) {
            if (column(begin) < 0) return; // left of the plot
            // In the order they came, without repeats.
            QVector<QPointF> four{finite[begin], finite[least], finite[greatest], finite[end]};
            std::stable_sort(
                four.begin(), four.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
            for (int i = 0; i < four.size(); ++i) {
                if (i == 0 || four[i] != four[i - 1]) thinned.push_back(four[i]);
            }
        });
    return thinned;
}

void DrawChart(QPainter& painter, const QRectF& rect, const ChartSpec& chart)
{
    painter.save();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();
    const bool hasRight =
        std::any_of(chart.lines.begin(), chart.lines.end(), [](const ChartLine& l) { return l.rightAxis; });
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("-0.000000"));
    QRectF plot(rect.left() + labelWidth + line * 1.4, rect.top() + line * 2.6,
        rect.width() - labelWidth - line * 1.4 - (hasRight ? labelWidth + line * 1.4 : line),
        rect.height() - line * 6.2);

    Axis x = FitAxis(chart.lines, true, false, chart.logX, chart.x);
    Axis y = FitAxis(chart.lines, false, false, false, chart.y);
    const Axis y2 = FitAxis(chart.lines, false, true, false, chart.y2);
    if (chart.equalScale && !chart.logX) EqualScale(x, y, plot);
    const auto toX = [&](double v) { return plot.left() + x.Fraction(v) * plot.width(); };
    const auto toY = [&](const Axis& a, double v) { return plot.bottom() - a.Fraction(v) * plot.height(); };

    // Title, grid, frame and tick labels.
    const QFont normal = painter.font();
    QFont bold = normal;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(rect.left(), rect.top(), rect.width(), line * 1.2), Qt::AlignLeft | Qt::AlignVCenter, chart.title);
    painter.setFont(normal);
    QPen grid(QColor(0xD8, 0xD8, 0xD8));
    grid.setWidthF(line * 0.04);
    // Every tick gets its grid line; a crowded axis labels every other one.
    const int labelEvery = x.ticks > 8 ? 2 : 1;
    for (int i = 0; i < x.ticks; ++i) {
        const double v = TickValue(x, i);
        const double px = toX(v);
        painter.setPen(grid);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        painter.setPen(Qt::black);
        if (i % labelEvery != 0) continue;
        painter.drawText(QRectF(px - labelWidth, plot.bottom() + line * 0.2, 2 * labelWidth, line),
            Qt::AlignHCenter | Qt::AlignTop, TickText(v, x));
    }
    for (int i = 0; i < y.ticks; ++i) {
        const double v = TickValue(y, i);
        const double py = toY(y, v);
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.left() - labelWidth - line * 0.3, py - line / 2, labelWidth, line),
            Qt::AlignRight | Qt::AlignVCenter, TickText(v, y));
    }
    if (hasRight) {
        for (int i = 0; i < y2.ticks; ++i) {
            const double v = TickValue(y2, i);
            painter.drawText(QRectF(plot.right() + line * 0.3, toY(y2, v) - line / 2, labelWidth, line),
                Qt::AlignLeft | Qt::AlignVCenter, TickText(v, y2));
        }
    }
    QPen frame(Qt::black);
    frame.setWidthF(line * 0.05);
    painter.setPen(frame);
    painter.drawRect(plot);
    painter.drawText(
        QRectF(plot.left(), plot.bottom() + line * 1.2, plot.width(), line), Qt::AlignHCenter, chart.xTitle);
    painter.drawText(QRectF(rect.left(), rect.top() + line * 1.3, rect.width() / 2, line), Qt::AlignLeft, chart.yTitle);
    if (hasRight) {
        painter.drawText(QRectF(rect.left() + rect.width() / 2, rect.top() + line * 1.3, rect.width() / 2, line),
            Qt::AlignRight, chart.y2Title);
    }

    // The lines, clipped to the plot.
    painter.setClipRect(plot.adjusted(-line * 0.1, -line * 0.1, line * 0.1, line * 0.1));
    const int columns = static_cast<int>(plot.width() / (line * 0.1));
    for (const ChartLine& l : chart.lines) {
        const Axis& a = l.rightAxis ? y2 : y;
        QPen pen(l.color);
        pen.setWidthF(line * 0.08 * l.weight);
        pen.setStyle(l.style);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const QVector<QPointF> points = l.free || l.scatter ? l.points : ThinPoints(l.points, x.low, x.high, columns);
        const double r = line * 0.18;
        const QRectF box = plot.adjusted(-r, -r, r, r);
        if (l.scatter) {
            for (const QPointF& p : points) {
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || (x.log && p.x() <= 0)) continue;
                const QPointF at(toX(p.x()), toY(a, p.y()));
                if (box.contains(at)) painter.drawEllipse(at, r, r);
            }
            continue;
        }
        QPainterPath path;
        QPointF previous; // the last point, in device units
        bool joined = false; // previous is a point to draw from
        for (const QPointF& p : points) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || (x.log && p.x() <= 0)) {
                joined = false;
                continue;
            }
            const QPointF at(toX(p.x()), toY(a, p.y()));
            if (joined) {
                if (const auto piece = ClipSegment(previous, at, box)) {
                    if (path.elementCount() == 0 || path.currentPosition() != piece->first) path.moveTo(piece->first);
                    path.lineTo(piece->second);
                }
            }
            previous = at;
            joined = true;
        }
        painter.drawPath(path);
    }
    // Each mark's label on a row of its own, so that near marks stay legible.
    double labelRow = 0;
    for (const ChartMark& mark : chart.marks) {
        if (!std::isfinite(mark.x) || mark.x < x.low || mark.x > x.high) continue;
        QPen pen(mark.color);
        pen.setWidthF(line * 0.06);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const double px = toX(mark.x);
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        const double markWidth = metrics.horizontalAdvance(mark.label) + line;
        const bool leftOf = px + markWidth > plot.right();
        painter.drawText(
            QRectF(leftOf ? px - markWidth - line * 0.2 : px + line * 0.2, plot.top() + line * (0.1 + labelRow), markWidth,
                line),
            leftOf ? Qt::AlignRight : Qt::AlignLeft, mark.label);
        labelRow += 1;
    }
    painter.setClipping(false);

    // The legend, one row under the plot's axis title.
    double lx = plot.left();
    const double ly = rect.bottom() - line * 0.5;
    for (const ChartLine& l : chart.lines) {
        if (l.name.isEmpty()) continue;
        QPen pen(l.color);
        pen.setWidthF(line * 0.1);
        pen.setStyle(l.style);
        painter.setPen(pen);
        if (l.scatter) {
            painter.drawEllipse(QPointF(lx + line * 0.6, ly), line * 0.18, line * 0.18);
        } else {
            painter.drawLine(QPointF(lx, ly), QPointF(lx + line * 1.2, ly));
        }
        painter.setPen(Qt::black);
        const double width = metrics.horizontalAdvance(l.name);
        painter.drawText(
            QRectF(lx + line * 1.5, ly - line / 2, width + line, line), Qt::AlignLeft | Qt::AlignVCenter, l.name);
        lx += line * 2.5 + width;
    }
    painter.restore();
}

} // namespace modal::ui
