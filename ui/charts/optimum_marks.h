#pragma once

// The sweep's optimum marked on the result chart once it is reported: a thin
// vertical line across the plot at alfaопт with its name and value at the
// top, and the same at alfa* and alfa** where they stand apart from it. A
// chart without a report carries no mark, so its pictures stay as they were.

#include <QObject>
#include <QString>

#include <vector>

#include "model/core/host.h"

class QChart;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

namespace modal::ui {

class OptimumMarks : public QObject {
    Q_OBJECT

public:
    // Lines are measured along x and y; they span y's range as last fitted.
    OptimumMarks(QChart& chart, QValueAxis& x, QValueAxis& y);

    struct Mark {
        float alfa;
        QString label; // "alfaопт=0.42"
        QLineSeries* line;
        QGraphicsSimpleTextItem* text;
    };

    // Marks the findings of a sweep that reported an optimum; a sweep without
    // one leaves the chart unmarked.
    void Show(const SweepFindings& findings);
    void Clear();
    // Stretches the lines over the vertical axis and puts the labels at the
    // top of the plot; call after the axes or the plot area change.
    void Place();

    const std::vector<Mark>& marks() const { return m_marks; }

private:
    void Add(float alfa, const QString& name);

    QChart& m_chart;
    QValueAxis& m_x;
    QValueAxis& m_y;
    std::vector<Mark> m_marks;
};

} // namespace modal::ui
