#pragma once

// The design check's controller as it would run on a target: sampled every
// Ts seconds with the derivative filter Td (and one sample of computation
// delay when asked), its sampled-data loop beside the continuous design
// (figures, margins, the response), the largest Ts that keeps the phase
// margin with a table over a few periods, the difference equation, and
// "Экспорт…", which writes the controller as C exactly as `modal-synth-cli
// export` does for the same settings file, alfa, Ts, Td and delay. The study
// is model/sampled/sampled_study.h's, computed on Apply (Enter) and when the
// design changes; the dialog only shows it.

#include <QDialog>
#include <QString>

#include <optional>
#include <string>

#include "model/core/state.h"
#include "model/loop/design_check.h"
#include "model/loop/ideal_response.h"
#include "model/real_loop/real_loop_study.h"
#include "model/verdict/requirements.h"
#include "model/sampled/sampled_study.h"

class QCheckBox;
class QChartView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace modal::ui {

class SampledResponseChart;

// The design to implement: the values it was computed with, where they were
// read from, its alfa and coefficients, and the continuous design's response
// (none when the loop could not be analysed).
struct ImplementationDesign {
    TModelParams params;
    std::string settingsPath;
    float alfa = 0;
    TControllerCoeffs coeffs;
    std::optional<IdealResponse> continuous;
    double prefilter = 0; // the set point's Tp of the settings' real loop, as the export takes it; 0: none
    TRequirements requirements; // the settings', which the period chosen must pass too
};

// The design a design check computed, with the values and the settings file
// it computed with and the prefilter of its real loop; none without a check.
std::optional<ImplementationDesign> DesignToImplement(const DesignCheck* check, const RealLoopStudy* realLoop,
    const TRequirements& requirements, const TModelParams& params, const std::string& settingsPath);

class ImplementationDialog : public QDialog {
    Q_OBJECT

public:
    ImplementationDialog(std::string decimalSeparator, QWidget* parent = nullptr);

    // The design to implement, computed for at once; the same design again
    // keeps what is shown. None empties the dialog.
    void SetDesign(std::optional<ImplementationDesign> design);

    // Computes the study for the fields, as Apply does; false, with the
    // problem shown and nothing computed, for a bad field or setup.
    bool Compute();

    // Writes modal_controller.h and modal_controller.c into folder, each
    // complete or not at all; what was written, or why not, is shown below
    // the button. "Экспорт…" asks for the folder and calls this.
    bool ExportTo(const QString& folder);

    // The study shown, none while there is a problem or no design.
    const std::optional<SampledStudy>& study() const { return m_study; }
    // The problem shown instead of a study, and the export's outcome.
    QString problem() const;
    QString exportMessage() const;

protected:
    // The chart is drawn for the width it has.
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* FieldsRow();
    QWidget* ResultsPanel();
    void ShowStudy();
    void DrawChart();
    void ShowProblem(const QString& text);
    void ChooseFolderAndExport();
    // The settings file's digest for the export, or why it cannot stand for
    // the design's values.
    std::optional<std::string> SettingsDigest(QString& why) const;

    std::string m_decimalSeparator;
    std::optional<ImplementationDesign> m_design;
    std::optional<SampledStudy> m_study;

    QLineEdit* m_tsEdit;
    QLineEdit* m_tdEdit;
    QCheckBox* m_delayBox;
    QPushButton* m_applyButton;
    QLabel* m_problem;
    QLabel* m_figures;
    QPlainTextEdit* m_equation;
    SampledResponseChart* m_chart;
    QChartView* m_chartView;
    QPushButton* m_exportButton;
    QLabel* m_exportMessage;
};

} // namespace modal::ui
