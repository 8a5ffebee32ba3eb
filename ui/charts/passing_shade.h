#pragma once

// The alfas of the sweep shown whose design passes every requirement,
// shaded on the result chart: one band over the plot's height for each run
// of neighbouring grid alfas that pass, from the first of them to the last
// (a lone alfa gets a band a couple of pixels wide). The verdicts are the
// sweep's recommendation's (model/verdict/recommendation.h), the same the
// command line's JSON gives each point; a chart without requirements gets
// no band, so its pictures stay as they were.

#include <QObject>

#include <utility>
#include <vector>

class QChart;
class QGraphicsRectItem;
class QValueAxis;

namespace modal::ui {

class PassingShade : public QObject {
    Q_OBJECT

public:
    PassingShade(QChart& chart, QValueAxis& x, QValueAxis& y);

    // alfas[i] passes when pass[i]; any order. Replaces what was shown.
    void Show(const std::vector<float>& alfas, const std::vector<bool>& pass);
    void Clear();
    // Lays the bands over the plot; call after the axes or the plot area change.
    void Place();

    // The shaded spans of alfa, low to high.
    const std::vector<std::pair<float, float>>& spans() const { return m_spans; }

private:
    QChart& m_chart;
    QValueAxis& m_x;
    QValueAxis& m_y;
    std::vector<std::pair<float, float>> m_spans;
    std::vector<QGraphicsRectItem*> m_bands;
};

} // namespace modal::ui
