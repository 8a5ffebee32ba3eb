#pragma once

// One look for every chart of the program: the palette, value axes fitted to
// round numbers, the chart's white frame and the view that shows it. A chart
// builds from these pieces so that its pictures match the others':
//
//     auto* chart = new QChart;
//     StyleChart(*chart);
//     QValueAxis* x = MakeValueAxis(QStringLiteral("t, с"), AxisGrid::Light);
//     ...
//     FitAxis(*x, {0, tEnd});
//     QChartView* view = MakeChartView(chart, LineSmoothing::On, parent);

#include <QColor>
#include <QSize>
#include <QString>

#include <limits>

#include "ui/charts/chart_size.h"

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
class QWidget;

namespace modal::ui {

// The colours the program draws with (the classic 16-colour palette).
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kGreen{0x00, 0x80, 0x00};
inline const QColor kBlue{0x00, 0x00, 0xFF};
inline const QColor kYellow{0xFF, 0xFF, 0x00};

// The result chart's size in the main window, and of its pictures.
inline constexpr QSize kChartSize{kChartWidth, kChartHeight};

// The ticks an axis aims at; a small chart asks FitAxis for fewer.
inline constexpr int kAxisTicks = 6;

// The result chart shows no grid; the design check's charts a light one.
enum class AxisGrid { Hidden, Light };

// A value axis with its title, labels in %g and no minor grid lines.
QValueAxis* MakeValueAxis(const QString& title, AxisGrid grid);

// A decade axis with its title, labels in %g and a light grid at the decades.
QLogValueAxis* MakeLogAxis(const QString& title);

// The span of the values an axis must show; empty while low > high. A value
// that is not a finite number cannot be drawn and is left out.
struct AxisBounds {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    void Include(double value);
    bool Empty() const { return low > high; }
};

// Sets the axis to round ends around the bounds (NiceScale of
// ui/charts/axis_scale.h) with about `ticks` ticks. Empty bounds, and bounds that
// are not finite numbers, get [0, 1]; a single value gets a tenth of itself
// on either side (1 around zero), since an axis needs a span. The axis is
// set only when its ends or ticks change: setting it lays out and redraws
// the whole chart.
void FitAxis(QValueAxis& axis, AxisBounds bounds, int ticks = kAxisTicks);

// White from edge to edge, square corners, no shadow, no animation, and no
// background of the plot area's own.
void StyleChart(QChart& chart);

// Adds the series to the chart, measured along the two axes.
void AddSeries(QChart& chart, QAbstractSeries& series, QAbstractAxis& x, QAbstractAxis& y);

// A line drawn in one pen, for curves that are not coloured point by point.
QLineSeries* NewLine(const QString& name, const QColor& color, qreal width, Qt::PenStyle style);

// Whether a view smooths the lines it draws. The result chart's pictures
// have always been drawn without; the design check's with.
enum class LineSmoothing { Off, On };

// A view without a frame that shows the chart on white and takes ownership
// of it. The caller sizes it (kChartSize for the result chart) or lays it out.
QChartView* MakeChartView(QChart* chart, LineSmoothing smoothing, QWidget* parent = nullptr);

} // namespace modal::ui
