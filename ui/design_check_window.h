#pragma once

// The design check of one alfa in a window of its own: the step response
// of the closed-loop run with its figures of merit and verdict, and the
// designed and actual poles. Beside the simulated response the ideal one is
// drawn thin, with its figures and how far the simulated control strays
// from it; a second tab shows the loop's Bode and Nyquist views with the
// margins of the continuous loop and of the loop as simulated. It reads the settings file afresh into values
// of its own each time it computes, so it never touches the values the
// main window's commands share, its log or its chart, and it can be used
// while a sweep runs.

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

#include "model/loop_check.h"
#include "model/response.h"
#include "model/state.h"

class QChartView;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace modal::ui {

class LoopPlots;
class PoleMapChart;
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
    const std::optional<TResponse>& response() const { return m_response; }
    // The loop beside it: margins both ways, ideal response, noise.
    const std::optional<LoopCheck>& loopCheck() const { return m_check; }

private:
    void Show();
    void ContextMenu(const QPoint& pos);
    bool SaveBytes(const QString& path, const QByteArray& bytes);

    std::string m_settingsPath;
    std::string m_decimalSeparator;
    std::optional<TResponse> m_response;
    std::optional<LoopCheck> m_check;
    TModelParams m_params{};

    QLineEdit* m_alfaEdit;
    ResponseChart* m_chart;
    QChartView* m_chartView;
    QLabel* m_figures;
    QLabel* m_idealLines;
    LoopPlots* m_loopPlots;
    QTabWidget* m_tabs;
    PoleMapChart* m_allPoles;
    PoleMapChart* m_slowPoles;
    QMenu* m_menu;
};

} // namespace modal::ui
