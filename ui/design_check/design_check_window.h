#pragma once

// The design check of one alfa in a window of its own: the step response
// of the closed-loop run with its figures of merit and verdict, and the
// designed and actual poles. Beside the simulated response the ideal one is
// drawn thin, with its figures and how far the simulated control strays
// from it; a second tab shows the loop's Bode and Nyquist views with the
// margins of the continuous loop and of the loop as simulated; a third the
// same design in the real loop of the settings' [RealLoop]. Up to four
// responses pinned with "Закрепить" stay on the chart, each in its colour,
// with their figures in columns beside the current one's, until unpinned.
// "Реализация…" opens the design sampled for a target, exported as C
// (ui/implementation/implementation_dialog.h).
// It reads the settings file afresh into values of its own each time it
// computes, so it never touches the values the main window's commands
// share, its log or its chart, and it can be used while a sweep runs.

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/loop/design_check.h"
#include "model/loop/loop_check.h"
#include "model/loop/response.h"
#include "model/real_loop/real_loop_study.h"
#include "model/verdict/requirements.h"
#include "model/verdict/verdict.h"
#include "ui/design_check/response_pins.h"

class QBoxLayout;
class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace modal::ui {

class ImplementationDialog;
class LoopPlots;
class PoleMapChart;
class RealLoopPlots;
class ResponseChart;

class DesignCheckWindow : public QWidget {
    Q_OBJECT

public:
    DesignCheckWindow(std::string settingsPath, std::string decimalSeparator, QWidget* parent = nullptr);

    // Puts the text in the alfa field and computes for it; an empty text
    // clears the window.
    void ShowAlfa(const QString& alfaText);
    // The settings file the next computation reads.
    void SetSettingsPath(const std::string& path) { m_settingsPath = path; }
    // Computes for the text of the alfa field, as Enter there does.
    void Recompute();

    // Complete or not at all; a failure is shown in the error box.
    bool SavePicture(const QString& path);
    bool SaveTrajectory(const QString& path);
    QImage Picture();

    // The last check computed, if the last attempt succeeded.
    const std::optional<DesignCheck>& design() const { return m_design; }
    // Its run, null when there is none.
    const TResponse* response() const { return m_design ? &m_design->response : nullptr; }
    // The loop beside it: margins both ways, ideal response, noise; null
    // when there is no check or its loop analysis faulted.
    const LoopCheck* loopCheck() const { return m_design && m_design->check ? &*m_design->check : nullptr; }
    // The verdict on it against the settings' [Requirements]; none without a check.
    const std::optional<Verdict>& verdict() const { return m_verdict; }
    // The design in the real loop, with the settings' [RealLoop]; none
    // without a check or when the run did not reach tfinite.
    const std::optional<RealLoopStudy>& realLoop() const { return m_realLoop; }

    // Pins the response shown, as "Закрепить" does; false, and nothing
    // pinned, when there is none or four are pinned already.
    bool Pin();
    void Unpin(std::size_t pin);
    void UnpinAll();
    const std::vector<ResponsePin>& pins() const { return m_pins; }

    // "Реализация…": opens the implementation of the design shown, which
    // follows the design while it stays open; null without a design.
    ImplementationDialog* OpenImplementation();

signals:
    // "Отчёт…": the design report for the alfa text in the field.
    void reportRequested(const QString& alfaText);

private:
    void Show();
    void ContextMenu(const QPoint& pos);
    QBoxLayout* AlfaRow();
    QWidget* ResponseTab();
    QWidget* Panels();
    void AddMenu();
    void AddPinButtons(QBoxLayout& row);

    std::string m_settingsPath;
    std::string m_decimalSeparator;
    std::optional<DesignCheck> m_design;
    std::optional<Verdict> m_verdict;
    std::optional<RealLoopStudy> m_realLoop;
    TModelParams m_params; // the values the check was computed with
    // The settings file the current response was computed from.
    std::string m_computedPath;
    TRequirements m_requirements; // the settings' [Requirements] the check was judged by
    std::vector<ResponsePin> m_pins;

    QLineEdit* m_alfaEdit;
    ResponseChart* m_chart;
    QChartView* m_chartView;
    QLabel* m_figures;
    QLabel* m_verdictLines;
    QLabel* m_idealLines;
    QLabel* m_clippedNote;
    LoopPlots* m_loopPlots;
    RealLoopPlots* m_realLoopPlots;
    QTabWidget* m_tabs;
    PoleMapChart* m_allPoles;
    PoleMapChart* m_slowPoles;
    QMenu* m_menu;
    QPushButton* m_pinButton;
    QPushButton* m_unpinAllButton;
    PinFigures* m_pinFigures;
    QCheckBox* m_rawControl;
    QPushButton* m_implementationButton;
    ImplementationDialog* m_implementation = nullptr;
};

} // namespace modal::ui
