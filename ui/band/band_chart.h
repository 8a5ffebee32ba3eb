#pragma once

// The band view's chart: e(alfa) and the peak control |u|(alfa) of the
// nominal plant as lines inside shaded envelopes from the least to the
// largest over the plants of the band, the control limit u0, and the
// robust optimum as a dashed vertical line. e is on the left axis, |u| and
// u0 on the right one, alfa along the bottom, as in the result chart.

#include <QChart>

#include "model/band/band_study.h"

class QValueAxis;

namespace modal::ui {

class BandChart : public QChart {
    Q_OBJECT

public:
    explicit BandChart(const BandCurves& curves);

private:
    struct Axes {
        QValueAxis* x;
        QValueAxis* left;
        QValueAxis* right;
    };
    // The envelopes and the nominal plant's lines, then u0 and the optimum.
    void AddCurves(const BandCurves& curves, const Axes& axes);
    void AddLimits(const BandCurves& curves, const Axes& axes, double first, double last, double eTop);
};

} // namespace modal::ui
