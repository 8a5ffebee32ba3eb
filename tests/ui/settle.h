#pragma once

// Waiting for the windows to finish what they posted to themselves: layouts,
// the charts' legends and plot areas, a new size from the X server. A fixed
// qWait is long enough on one machine and too short on a slower one; this
// waits until the windows stop changing instead, however long that takes,
// within a bound no machine should reach.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLegend>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QTest>
#include <QWidget>

namespace settle_detail {

// The geometry of every widget shown and of every chart's plot and legend.
inline QList<QRectF> Layout()
{
    QList<QRectF> shapes;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* widget : widgets) {
            if (!widget->isVisible()) continue;
            shapes << QRectF(widget->mapTo(top, QPoint(0, 0)), widget->size());
            if (const auto* view = qobject_cast<const QChartView*>(widget)) {
                shapes << view->chart()->plotArea() << view->chart()->legend()->geometry();
            }
        }
    }
    return shapes;
}

} // namespace settle_detail

// Returns once the shown windows have kept their layout over several passes
// of the event loop in a row; false if they were still changing after
// kSettleBound ms.
inline bool Settle()
{
    constexpr int kQuietPasses = 5;
    constexpr int kSettleBound = 30000;
    QElapsedTimer bound;
    bound.start();
    QList<QRectF> last = settle_detail::Layout();
    int quiet = 0;
    while (quiet < kQuietPasses) {
        if (bound.elapsed() > kSettleBound) return false;
        QTest::qWait(10);
        QList<QRectF> now = settle_detail::Layout();
        quiet = now == last ? quiet + 1 : 0;
        last = std::move(now);
    }
    return true;
}
