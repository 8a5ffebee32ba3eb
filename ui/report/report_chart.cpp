/*
 * Draws a report chart with a QPainter inside a given box. ChartFrame lays out the plot from the
 * font's line height and fits the x, left and right axes to the lines or to fixed ranges; it can
 * widen one axis so both have the same scale. DrawChart then draws the title, grid, frame and axis
 * titles, and clips to the plot. Inside that clip it draws each line, thinned to a few points per
 * column and cut to just outside the plot, followed by the vertical marks. The legend is drawn
 * last, below the plot and without the clip. Every distance is a multiple of the line height, so
 * the chart scales with the font.
 */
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

// A fitted axis: its two ends, its tick count including both ends, and whether it is logarithmic,
// in which case the ticks are powers of ten.
struct Axis {
    double low = 0;
    double high = 1;
    int ticks = 2;
    bool log = false;

    double Fraction(double v) const
    {
        // The fraction is taken between the ends' logarithms: with low 1 and high 100, v 10 gives
        // 0.5.
        if (log) return (std::log10(v) - std::log10(low)) / (std::log10(high) - std::log10(low));
        return (v - low) / (high - low);
    }
};

// Round ends around the finite values seen, or the fixed range.
Axis FitAxis(const QVector<ChartLine>& lines, bool x, bool right, bool log, const std::optional<ChartRange>& fixed)
{
    // The range starts empty, with low above high, so if no value is seen it stays empty.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    if (fixed) {
        low = fixed->low;
        high = fixed->high;
    } else {
        for (const ChartLine& line : lines) {
            // x takes the points of every line; y and y2 take only the lines on their own side.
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
    // This also catches a fixed range with low above high or a NaN end; the default axis 0..1 with
    // 2 ticks is returned.
    if (!(low <= high)) return axis; // nothing to show
    if (log) {
        // The ends are rounded out to powers of ten: values 3..250 give 1..1000, and the ticks are
        // lround(3) + 1 = 4, at 1, 10, 100 and 1000.
        axis.low = std::pow(10.0, std::floor(std::log10(low)));
        axis.high = std::pow(10.0, std::ceil(std::log10(high)));
        // If every value is one exact power of ten, such as 100, floor and ceil agree, and high
        // becomes 1000.
        if (axis.high <= axis.low) axis.high = axis.low * 10;
        axis.ticks = static_cast<int>(std::lround(std::log10(axis.high / axis.low))) + 1;
        return axis;
    }
    if (low == high) {
        // A single value gets room around it: 5 becomes 4.5..5.5, and 0 becomes -1..1.
        const double pad = low == 0 ? 1 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    const AxisScale scale = NiceScale(low, high, 6);
    axis.low = scale.min;
    axis.high = scale.max;
    // At least 2 ticks are kept, because tick spacing divides by ticks - 1.
    axis.ticks = std::max(2, scale.ticks);
    return axis;
}

// Widens the axis with room to spare by whole ticks, as many as the plot
// holds at the other axis's scale (values per device unit), and narrows the
// plot to them, centred.
void WidenToScale(Axis& axis, double scale, double& start, double& length)
{
    // steps counts how many tick steps fit the length at the other axis's scale. The factor 1 +
    // 1e-9 keeps a count that is exactly whole from losing one to rounding. Example: axis 0..10
    // with 3 ticks has step 5; a length of 100 at 0.2 values per unit holds 20 values, so steps is
    // 4 and more is 2. The axis becomes -5..15 with 5 ticks, used is 100, and start does not move.
    const double step = (axis.high - axis.low) / (axis.ticks - 1);
    const int steps = static_cast<int>(std::floor(length * scale / step * (1 + 1e-9)));
    const int more = std::max(0, steps - (axis.ticks - 1));
    // The extra ticks are split between the ends; when their number is odd, high gets the odd one.
    axis.low -= step * (more / 2);
    axis.high += step * (more - more / 2);
    axis.ticks += more;
    // used is the widened range at the shared scale; the plot is narrowed to it, keeping the spare
    // length half on each side.
    const double used = (axis.high - axis.low) / scale;
    start += (length - used) / 2;
    length = used;
}

void EqualScale(Axis& x, Axis& y, QRectF& plot)
{
    // An empty plot is left as it is, which also avoids dividing by a zero width or height.
    if (!(plot.width() > 0 && plot.height() > 0)) return;
    const double xScale = (x.high - x.low) / plot.width(); // values per device unit
    const double yScale = (y.high - y.low) / plot.height();
    double left = plot.left(), width = plot.width(), top = plot.top(), height = plot.height();
    // The axis with fewer values per device unit has room to spare, so it is widened to the
    // other's scale. Only its side of the plot shrinks. y2 keeps its own fit.
    if (xScale < yScale) {
        WidenToScale(x, yScale, left, width);
    } else {
        WidenToScale(y, xScale, top, height);
    }
    plot = QRectF(left, top, width, height);
}

double TickValue(const Axis& axis, int i)
{
    // On a log axis the ticks are successive powers of ten from low, which matches how FitAxis set
    // low and the tick count.
    if (axis.log) return axis.low * std::pow(10.0, i);
    // Ticks are evenly spaced: low 0, high 10 and 5 ticks give 5 at i = 2.
    return axis.low + (axis.high - axis.low) * i / (axis.ticks - 1);
}

QString TickText(double v, const Axis& axis)
{
    // A log tick is labelled by its exponent: 1000 is shown as 1e3.
    if (axis.log) return QStringLiteral("1e%1").arg(static_cast<int>(std::lround(std::log10(v))));
    // A value tiny against the axis ends, left by rounding near zero, is shown as 0 instead of a
    // number like 1e-17.
    if (std::abs(v) < 1e-12 * std::max(std::abs(axis.low), std::abs(axis.high))) v = 0;
    return QString::number(v, 'g', 6);
}

// The part of the segment a-b inside box (Liang and Barsky), or none. Values
// far outside the plot (an unstable response grows to 1e30) never reach the
// PDF, whose readers take only modest numbers.
std::optional<std::pair<QPointF, QPointF>> ClipSegment(QPointF a, QPointF b, const QRectF& box)
{
    // t0 and t1 bound the kept part as fractions of the way from a to b. An edge the segment
    // enters through raises t0, and one it leaves through lowers t1.
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly on the inner side of it or
        // wholly outside the box.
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
        // If the entry comes after the exit, the segment misses the box. For example, a (-10,5) to
        // b (10,5) against box 0..10 gives t0 0.5 and t1 1, which keeps (0,5) to (10,5).
        if (t0 > t1) return std::nullopt;
    }
    return std::make_pair(QPointF(a.x() + t0 * dx, a.y() + t0 * dy), QPointF(a.x() + t1 * dx, a.y() + t1 * dy));
}

} // namespace

QVector<QPointF> ThinPoints(const QVector<QPointF>& points, double x0, double x1, int columns)
{
    // Nothing is thinned when there are at most four points per column, no columns, or an empty x
    // range; the points come back unchanged.
    if (points.size() <= 4 * columns || columns <= 0 || !(x1 > x0)) return points;
    QVector<QPointF> finite;
    finite.reserve(points.size());
    for (const QPointF& p : points) {
        // Points whose y is not finite are left out of the thinning; points with a non-finite x
        // are kept.
        if (std::isfinite(p.y())) finite.push_back(p);
    }
    QVector<QPointF> thinned;
    if (finite.isEmpty()) return thinned;
    thinned.reserve(4 * columns + 4);
    // This maps x to a column: with x0 0, x1 10 and 100 columns, x 2.55 falls in column 25; x left
    // of x0 gives a negative column.
    const auto column = [&](std::size_t i) {
        return static_cast<int>(std::floor((finite[i].x() - x0) / (x1 - x0) * columns));
    };
    const auto y = [&](std::size_t i) { return finite[i].y(); };
    // Each run contributes at most four points, those at begin, least, greatest and end, so the
    // result stays near four points per column.
    ForEachColumnRun(0, static_cast<std::size_t>(finite.size()) - 1, column, y,
        [&](std::size_t begin, std::size_t least, std::size_t greatest, std::size_t end) {
            if (column(begin) < 0) return; // left of the plot
            // In the order they came, without repeats.
            QVector<QPointF> four{finite[begin], finite[least], finite[greatest], finite[end]};
            // The sort is stable, so points with equal x keep the order begin, least, greatest,
            // end. A point that fills two roles, such as a first point that is also the least, is
            // then pushed once.
            std::stable_sort(
                four.begin(), four.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
            for (int i = 0; i < four.size(); ++i) {
                if (i == 0 || four[i] != four[i - 1]) thinned.push_back(four[i]);
            }
        });
    return thinned;
}

namespace {

// A chart's place on the page: its box, the plot inside it, the axes fitted
// to its lines, and the font's measures everything is spaced by.
struct ChartFrame {
    ChartFrame(QPainter& painter, const QRectF& box, const ChartSpec& chart)
        : metrics(painter.font(), painter.device()), rect(box)
    {
        // The font's height is the unit for every distance on the chart.
        line = metrics.height();
        hasRight = std::any_of(chart.lines.begin(), chart.lines.end(), [](const ChartLine& l) { return l.rightAxis; });
        // The label column is as wide as a six-digit negative number.
        labelWidth = metrics.horizontalAdvance(QStringLiteral("-0.000000"));
        // Around the plot this leaves a label column and gap on the left, and a second one on the
        // right only when some line uses the right axis. It also leaves 2.6 lines above for the
        // title and axis titles, and 3.6 below for the tick labels, x title and legend.
        plot = QRectF(rect.left() + labelWidth + line * 1.4, rect.top() + line * 2.6,
            rect.width() - labelWidth - line * 1.4 - (hasRight ? labelWidth + line * 1.4 : line),
            rect.height() - line * 6.2);
        x = FitAxis(chart.lines, true, false, chart.logX, chart.x);
        y = FitAxis(chart.lines, false, false, false, chart.y);
        y2 = FitAxis(chart.lines, false, true, false, chart.y2);
        // Equal scale is skipped for a logarithmic x axis.
        if (chart.equalScale && !chart.logX) EqualScale(x, y, plot);
    }
    double ToX(double v) const { return plot.left() + x.Fraction(v) * plot.width(); }
    // Device y grows downwards, so values are measured up from the plot's bottom.
    double ToY(const Axis& a, double v) const { return plot.bottom() - a.Fraction(v) * plot.height(); }

    QFontMetricsF metrics;
    QRectF rect;
    QRectF plot;
    double line = 0;
    double labelWidth = 0;
    bool hasRight = false;
    Axis x, y, y2;
};

// The grid with the tick labels of the three axes.
void DrawGrid(QPainter& painter, const ChartFrame& f)
{
    QPen grid(QColor(0xD8, 0xD8, 0xD8));
    // Pen widths are fractions of the line height, so they scale with the font.
    grid.setWidthF(f.line * 0.04);
    // Every tick gets its grid line; a crowded axis labels every other one.
    const int labelEvery = f.x.ticks > 8 ? 2 : 1;
    for (int i = 0; i < f.x.ticks; ++i) {
        const double v = TickValue(f.x, i);
        const double px = f.ToX(v);
        painter.setPen(grid);
        painter.drawLine(QPointF(px, f.plot.top()), QPointF(px, f.plot.bottom()));
        painter.setPen(Qt::black);
        if (i % labelEvery != 0) continue;
        // An x label hangs under its tick, centred in a box twice the label width.
        painter.drawText(QRectF(px - f.labelWidth, f.plot.bottom() + f.line * 0.2, 2 * f.labelWidth, f.line),
            Qt::AlignHCenter | Qt::AlignTop, TickText(v, f.x));
    }
    for (int i = 0; i < f.y.ticks; ++i) {
        const double v = TickValue(f.y, i);
        const double py = f.ToY(f.y, v);
        painter.setPen(grid);
        painter.drawLine(QPointF(f.plot.left(), py), QPointF(f.plot.right(), py));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(f.plot.left() - f.labelWidth - f.line * 0.3, py - f.line / 2, f.labelWidth, f.line),
            Qt::AlignRight | Qt::AlignVCenter, TickText(v, f.y));
    }
    // The right axis gets labels only; the grid lines are drawn for the left axis.
    if (f.hasRight) {
        for (int i = 0; i < f.y2.ticks; ++i) {
            const double v = TickValue(f.y2, i);
            painter.drawText(QRectF(f.plot.right() + f.line * 0.3, f.ToY(f.y2, v) - f.line / 2, f.labelWidth, f.line),
                Qt::AlignLeft | Qt::AlignVCenter, TickText(v, f.y2));
        }
    }
}

// Title, grid, frame, tick labels and the axes' titles.
void DrawFrame(QPainter& painter, const ChartFrame& f, const ChartSpec& chart)
{
    const QRectF& rect = f.rect;
    const double line = f.line;
    const QFont normal = painter.font();
    QFont bold = normal;
    bold.setBold(true);
    // The title is bold, and the normal font is restored before the grid and labels.
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(rect.left(), rect.top(), rect.width(), line * 1.2), Qt::AlignLeft | Qt::AlignVCenter, chart.title);
    painter.setFont(normal);
    DrawGrid(painter, f);
    QPen frame(Qt::black);
    frame.setWidthF(line * 0.05);
    painter.setPen(frame);
    // The frame is drawn after the grid, so it covers the grid lines' ends.
    painter.drawRect(f.plot);
    painter.drawText(
        QRectF(f.plot.left(), f.plot.bottom() + line * 1.2, f.plot.width(), line), Qt::AlignHCenter, chart.xTitle);
    // The axis titles sit above the plot: the left one from the box's left edge, the right one in
    // the box's right half.
    painter.drawText(QRectF(rect.left(), rect.top() + line * 1.3, rect.width() / 2, line), Qt::AlignLeft, chart.yTitle);
    if (f.hasRight) {
        painter.drawText(QRectF(rect.left() + rect.width() / 2, rect.top() + line * 1.3, rect.width() / 2, line),
            Qt::AlignRight, chart.y2Title);
    }
}

// One line's points, or its markers when it is a scatter, clipped to the plot.
void DrawLine(QPainter& painter, const ChartFrame& f, const ChartLine& l, int columns)
{
    const Axis& a = l.rightAxis ? f.y2 : f.y;
    QPen pen(l.color);
    pen.setWidthF(f.line * 0.08 * l.weight);
    pen.setStyle(l.style);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Free and scatter lines keep all their points; the rest are thinned to the plot's x range and
    // column count.
    const QVector<QPointF> points = l.free || l.scatter ? l.points : ThinPoints(l.points, f.x.low, f.x.high, columns);
    const double r = f.line * 0.18;
    // The box is the plot grown by the marker radius, so markers and segments lying just on the
    // edge stay whole; the clip set in DrawChart trims the rest.
    const QRectF box = f.plot.adjusted(-r, -r, r, r);
    if (l.scatter) {
        for (const QPointF& p : points) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || (f.x.log && p.x() <= 0)) continue;
            const QPointF at(f.ToX(p.x()), f.ToY(a, p.y()));
            if (box.contains(at)) painter.drawEllipse(at, r, r);
        }
        return;
    }
    QPainterPath path;
    QPointF previous; // the last point, in device units
    bool joined = false; // previous is a point to draw from
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || (f.x.log && p.x() <= 0)) {
            // A point that cannot be placed breaks the line, so the next point starts a new piece
            // instead of joining across the gap.
            joined = false;
            continue;
        }
        const QPointF at(f.ToX(p.x()), f.ToY(a, p.y()));
        if (joined) {
            if (const auto piece = ClipSegment(previous, at, box)) {
                // A new subpath is begun only where a clipped piece does not continue from the
                // last one. Pieces inside the box form one polyline, and a piece re-entering after
                // leaving starts with a move.
                if (path.elementCount() == 0 || path.currentPosition() != piece->first) path.moveTo(piece->first);
                path.lineTo(piece->second);
            }
        }
        // previous is kept even when its segment was clipped away, so the next segment is cut from
        // the true last point.
        previous = at;
        joined = true;
    }
    painter.drawPath(path);
}

// Each mark's label on a row of its own, so that near marks stay legible.
void DrawMarks(QPainter& painter, const ChartFrame& f, const QVector<ChartMark>& marks)
{
    const double line = f.line;
    double labelRow = 0;
    for (const ChartMark& mark : marks) {
        // A mark outside the x axis is skipped and takes no label row.
        if (!std::isfinite(mark.x) || mark.x < f.x.low || mark.x > f.x.high) continue;
        QPen pen(mark.color);
        pen.setWidthF(line * 0.06);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const double px = f.ToX(mark.x);
        painter.drawLine(QPointF(px, f.plot.top()), QPointF(px, f.plot.bottom()));
        const double markWidth = f.metrics.horizontalAdvance(mark.label) + line;
        // A label that would run past the plot's right edge is placed to the left of its line.
        const bool leftOf = px + markWidth > f.plot.right();
        painter.drawText(QRectF(leftOf ? px - markWidth - line * 0.2 : px + line * 0.2,
                             f.plot.top() + line * (0.1 + labelRow), markWidth, line),
            leftOf ? Qt::AlignRight : Qt::AlignLeft, mark.label);
        // Each drawn mark moves the next label down one line: the third one sits 2.1 lines below
        // the plot's top.
        labelRow += 1;
    }
}

// The legend, one row under the plot's axis title.
void DrawLegend(QPainter& painter, const ChartFrame& f, const QVector<ChartLine>& lines)
{
    const double line = f.line;
    double lx = f.plot.left();
    // The legend row sits half a line above the box's bottom, in the space FitAxis's layout left
    // below the plot.
    const double ly = f.rect.bottom() - line * 0.5;
    for (const ChartLine& l : lines) {
        // A line without a name gets no legend entry.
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
        const double width = f.metrics.horizontalAdvance(l.name);
        painter.drawText(
            QRectF(lx + line * 1.5, ly - line / 2, width + line, line), Qt::AlignLeft | Qt::AlignVCenter, l.name);
        // Entries run left to right without wrapping: the sample is 1.2 lines long, the text
        // starts at 1.5, and the next entry begins one line after the text.
        lx += line * 2.5 + width;
    }
}

} // namespace

void DrawChart(QPainter& painter, const QRectF& rect, const ChartSpec& chart)
{
    // save and restore give the caller back its pen, font and clip.
    painter.save();
    const ChartFrame frame(painter, rect, chart);
    DrawFrame(painter, frame, chart);
    // The lines and the marks, clipped to the plot.
    const double line = frame.line;
    // The clip is the plot grown by a tenth of a line, so lines along the frame are not cut in
    // half.
    painter.setClipRect(frame.plot.adjusted(-line * 0.1, -line * 0.1, line * 0.1, line * 0.1));
    // There is one column per tenth of a line: a plot 400 units wide with a line height of 12 has
    // 333 columns.
    const int columns = static_cast<int>(frame.plot.width() / (line * 0.1));
    for (const ChartLine& l : chart.lines)
        DrawLine(painter, frame, l, columns);
    DrawMarks(painter, frame, chart.marks);
    painter.setClipping(false);
    // The legend is drawn after clipping is turned off, because it lies below the plot.
    DrawLegend(painter, frame, chart.lines);
    painter.restore();
}

} // namespace modal::ui
