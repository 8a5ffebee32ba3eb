#pragma once

// The loop broken at the plant input, beside the design check's response:
// the Bode magnitude and phase of L over frequency and its Nyquist curve
// near -1, each for the continuous loop and for the loop as the run steps it
// (up to the Nyquist frequency pi/dt), with the margins marked (the gain
// margin as a bar from |L| up to 0 dB at the phase crossover, the phase
// margin as a bar from -180 degrees up to the phase at the gain crossover,
// the circle of radius 1/Ms around -1 that the curve touches) and the
// margins' lines under them.

#include <QWidget>

#include <cmath>
#include "model/core/state.h"
#include "model/loop/design_check.h"
#include "model/loop/loop_check.h"
#include "model/loop/response.h"

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace modal::ui {

class LoopPlots : public QWidget {
    Q_OBJECT

public:
    explicit LoopPlots(QWidget* parent = nullptr);

    // Draws the loop of the check with its curves; null, or a check whose
    // loop analysis faulted, clears the views.
    void Show(const DesignCheck* design);

    // The series by name, for the pictures' tests: "magnitude", "phase",
    // "nyquist" (continuous) and "magnitudeSim", "phaseSim", "nyquistSim";
    // "gmMark", "pmMark", "msCircle" and their "...Sim" twins.
    QLineSeries* series(const QString& name) const;

private:
    // Where the drawn curves reach, for the axes: the frequencies of both,
    // the dB and degrees of the continuous one near its crossovers.
    struct CurveExtent {
        double wLow = INFINITY, wHigh = 0;
        double dbLow = INFINITY, dbHigh = -INFINITY;
        double degLow = INFINITY, degHigh = -INFINITY;
        double crossLow = INFINITY, crossHigh = 0; // the continuous loop's crossovers
    };

    // The steps of the constructor, in their order.
    void AddAxes();
    void AddBodeLines(const QString& continuous, const QString& simulated);
    void AddNyquistLines(const QString& continuous, const QString& simulated);
    void HideTwinMarkers();
    QLabel* NewColourKey();
    void LayOut(QLabel* key);

    void Clear();
    void DrawCurve(bool sim, const LoopCurve& curve, const LoopMargins& margins, CurveExtent& extent);
    void DrawMarks(bool sim, const LoopCurve& curve, const LoopMargins& margins);
    void FitAxes(const CurveExtent& extent);
    void DrawReferenceLines();

    QChart* m_magnitude;
    QChart* m_phase;
    QChart* m_nyquist;
    QLogValueAxis* m_magnitudeW;
    QValueAxis* m_magnitudeDb;
    QLogValueAxis* m_phaseW;
    QValueAxis* m_phaseDeg;
    QValueAxis* m_re;
    QValueAxis* m_im;
    QLabel* m_lines;
};

} // namespace modal::ui
