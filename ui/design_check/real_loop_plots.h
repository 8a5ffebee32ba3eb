#pragma once

// The design in the real loop (model/real_loop/real_loop_study.h), beside the
// design check's response: q against its set point and the control, as the
// controller asks for it and as the saturating actuator applies it, with the
// limits ±u0 and a mark where the load step comes; the magnitudes of S, T,
// CS and PS over a logarithmic frequency axis in dB; and the study's figures
// beside them. Settings that give no loop show why instead of the plots.

#include <QString>
#include <QWidget>

#include "model/core/state.h"
#include "model/real_loop/real_loop_study.h"

class QChart;
class QLabel;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace modal::ui {

class RealLoopPlots : public QWidget {
    Q_OBJECT

public:
    explicit RealLoopPlots(QWidget* parent = nullptr);

    // Draws the study of the design on params; null clears the views, and
    // message (when not empty) is shown in their place.
    void Show(const TModelParams* params, const RealLoopStudy* study, const QString& message = {});

    // The series by name, for the tests: "q", "setPoint", "u", "uApplied",
    // "u0High", "u0Low", "loadStep"; "s", "t", "cs", "ps".
    QLineSeries* series(const QString& name) const;

private:
    void AddTimeLines();
    void AddSensitivityLines();
    void LayOut();
    void Clear();
    void DrawTrace(const TModelParams& params, const RealLoopStudy& study);
    void DrawSensitivity(const SensitivityCurves& curves);

    QChart* m_time;
    QChart* m_frequency;
    QValueAxis* m_timeAxis;
    QValueAxis* m_qAxis;
    QValueAxis* m_uAxis;
    QLogValueAxis* m_wAxis;
    QValueAxis* m_dbAxis;
    QWidget* m_plots;
    QLabel* m_figures;
    QLabel* m_message;
};

} // namespace modal::ui
