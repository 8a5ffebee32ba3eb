#pragma once

// The band view's chart: e(alfa) and the peak control |u|(alfa) of the
// nominal plant as lines inside shaded envelopes from the least to the
// largest over the plants of the band, the control limit u0, and the
// robust optimum as a dashed vertical line. e is on the left axis, |u| and
// u0 on the right one, alfa along the bottom, as in the result chart.

#include <QChart>

#include "model/band/band_study.h"

namespace modal::ui {

class BandChart : public QChart {
    Q_OBJECT

public:
    explicit BandChart(const BandCurves& curves);
};

} // namespace modal::ui
