#pragma once

// The design report's charts, drawn straight onto a QPainter so that they
// land in the PDF as vector paths with selectable labels: axes with round
// ticks (linear or, for frequency, logarithmic), a left and an optional
// right value axis, lines and markers, vertical marks, a legend.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

class QPainter;

namespace modal::ui {

struct ChartLine {
    QString name; // legend entry; empty for none
    QVector<QPointF> points; // x ascending, unless scatter or free
    QColor color;
    Qt::PenStyle style = Qt::SolidLine;
    bool scatter = false; // markers only
    bool rightAxis = false;
    bool free = false; // x not ascending (a Nyquist curve): never thinned
    double weight = 1; // the pen's width, as a multiple of a curve's
};

struct ChartMark {
    double x = 0; // a vertical line across the plot
    QString label;
    QColor color;
};

struct ChartRange {
    double low = 0;
    double high = 0;
};

struct ChartSpec {
    QString title;
    QString xTitle;
    QString yTitle;
    QString y2Title; // the right axis, when a line uses it
    bool logX = false;
    // One unit the same length across and up (a complex plane, where a
    // circle must stay round): the axis with room to spare gets more ticks,
    // and the plot gives up what a whole tick would not fill.
    bool equalScale = false;
    std::optional<ChartRange> x, y, y2; // fixed ranges; otherwise fitted to the data
    QVector<ChartLine> lines;
    QVector<ChartMark> marks;
};

// Draws the chart in rect (device units of the painter). Values that are
// not finite are left out; a line outside a fixed range is clipped.
void DrawChart(QPainter& painter, const QRectF& rect, const ChartSpec& chart);

// The points of y over x for a plot `columns` wide over [x0, x1]: in each
// column the first, lowest, highest and last point, so every peak stays.
QVector<QPointF> ThinPoints(const QVector<QPointF>& points, double x0, double x1, int columns);

} // namespace modal::ui
