#pragma once

// The pieces of the alfa view's charts: a chart of the view, a line found by
// its name, and how the axes are fitted to the values drawn: the finite
// values within a cap, whole decades on a logarithmic axis, and a typical
// value of a curve that runs off near the stability boundary.

#include <QList>
#include <QPointF>
#include <QString>

class QChart;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace modal {
struct AlfaViewVerdict;
}

namespace modal::ui {

// The alfas of the view at which the design meets the requirements, as a line.
QString PassingText(const AlfaViewVerdict& verdict);

// A chart of the alfa view in the charts' style, its legend below.
QChart* NewViewChart(const QString& title);

// The line, named so that the tests and the marks find it.
QLineSeries* NamedLine(QLineSeries* line, const char* name);

// Fits the axis to the finite y values of a and b no larger than cap in
// magnitude.
void FitFinite(QValueAxis& axis, const QList<QPointF>& a, const QList<QPointF>& b, double cap);

// Whole decades around the positive y values; one decade when there are none.
void FitDecades(QLogValueAxis& axis, const QList<QPointF>& points);

// The median of the finite y values; 1 when there are none.
double Median(const QList<QPointF>& points);

} // namespace modal::ui
