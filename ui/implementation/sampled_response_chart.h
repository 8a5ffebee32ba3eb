#pragma once

// The sampled loop's set-point response against t: q[k] at the samples on
// the left axis, the controller's u[k] and the applied sat(u[k]) held until
// the next sample (drawn as steps) on the right one, and thin beside them
// the continuous design's q(t) and u(t).

#include <QChart>

#include "model/core/state.h"
#include "model/loop/ideal_response.h"
#include "model/sampled/sampled_loop.h"

class QLineSeries;
class QValueAxis;

namespace modal::ui {

class SampledResponseChart : public QChart {
    Q_OBJECT

public:
    SampledResponseChart();

    // Draws the sampled response, and the continuous one when there is one,
    // in a plot `columns` pixels wide: steps while a sample is wider than a
    // pixel, otherwise each column's lowest and highest value. Null
    // sampled empties the chart.
    void Show(const TModelParams& params, const SampledResponse* sampled, const IdealResponse* continuous, int columns);

    // The chart's lines by their object names: "q", "u", "uApplied",
    // "qContinuous", "uContinuous", "setPoint", "u0High", "u0Low".
    QLineSeries* series(const QString& name) const;

private:
    void Clear();

    QValueAxis* m_timeAxis;
    QValueAxis* m_qAxis;
    QValueAxis* m_uAxis;
};

} // namespace modal::ui
