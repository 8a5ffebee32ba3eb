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

#include "model/loop/loop_check.h"
#include "model/loop/response.h"
#include "model/core/state.h"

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

    // Draws the loop of the check; null clears the views.
    void Show(const TModelParams* params, const TResponse* response, const LoopCheck* check);

    // The series by name, for the pictures' tests: "magnitude", "phase",
    // "nyquist" (continuous) and "magnitudeSim", "phaseSim", "nyquistSim";
    // "gmMark", "pmMark", "msCircle" and their "...Sim" twins.
    QLineSeries* series(const QString& name) const;

private:
    void Clear();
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
