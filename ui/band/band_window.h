#pragma once

// The band view: the controller of every alfa of the range frozen and run on
// every plant of the tolerance band ([Band] of the settings). The chart shows
// e(alfa) and the peak |u|(alfa) of the nominal plant inside the shaded
// envelopes over the plants, u0 and the robust optimum; a click at an alfa
// shows that alfa's family of q(t), u(t) responses and the table of its
// plants, the worst one highlighted.
//
// Like the design check it reads the settings file afresh into values of its
// own and has no log: the main window's values, log and chart stay as they
// are. The study pumps events between runs, as the sweep does; the window's
// Stop (or Esc) abandons it, and so does closing the window.
//
// BandLauncher puts "Допуски…" into the menu bar and the chart's context
// menu; the window it opens belongs to the main window.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "model/band/band_study.h"

class QChartView;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace modal::ui {

class BandChart;
class BandFamilyChart;
class SweepProgressBar;

class BandWindow : public QWidget {
    Q_OBJECT

public:
    BandWindow(std::string settingsPath, std::string decimalSeparator, QWidget* parent = nullptr);

    // The settings file the next study reads.
    void SetSettingsPath(const std::string& path) { m_settingsPath = path; }

    // Reads the settings and the band and runs the study over the alfa range,
    // pumping events between runs; returns when it has ended, been stopped or
    // faulted (a fault is shown in the error box). Does nothing while one runs.
    void Run();
    // Ends the running study at its next pause, as Stop does.
    void Stop();
    bool running() const { return m_running; }

    // The last study completed, its curves and its summaries by alfa.
    const std::optional<BandStudy>& study() const { return m_study; }
    const BandCurves& curves() const { return m_curves; }

    // Shows the family and the plants of the study's alfa at that place.
    void ShowAlfa(std::size_t place);
    std::optional<std::size_t> shownAlfa() const { return m_shown; }
    // The place of the study's alfa nearest a point of the chart view.
    std::optional<std::size_t> AlfaNearest(const QPoint& viewPos) const;
    // The table's row of the plant of the worst e at the shown alfa.
    std::optional<int> worstRow() const { return m_worstRow; }

    QChartView& chartView() const { return *m_chartView; }
    BandChart* chart() const { return m_chart; }
    BandFamilyChart& family() const { return *m_family; }
    QTableWidget& table() const { return *m_table; }

    // Complete or not at all; a failure is shown in the error box.
    bool SavePicture(const QString& path);
    bool SavePoints(const QString& path);
    QImage Picture();

    // The background of the worst plant's row, and the text of a plant that fails its verdict.
    static const QColor kWorstRow;
    static const QColor kFailingText;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowStudy();
    void FillTable(const BandAlfa& alfa);
    // A dotted line on the chart at the alfa whose plants show below it.
    void MarkShownAlfa(float alfa);
    void ContextMenu(const QPoint& pos);
    // The context menu's actions: copy the picture, save it, save the points.
    void FillMenu();

    std::string m_settingsPath;
    std::string m_decimalSeparator;
    std::optional<BandStudy> m_study;
    BandCurves m_curves;
    std::optional<std::size_t> m_shown;
    std::optional<int> m_worstRow;
    bool m_running = false;
    bool m_closed = false;
    bool m_stopRequested = false;

    QPushButton* m_runButton;
    QLabel* m_summary;
    BandChart* m_chart = nullptr;
    QChartView* m_chartView;
    QWidget* m_viewport;
    BandFamilyChart* m_family;
    QChartView* m_familyView;
    QTableWidget* m_table;
    SweepProgressBar* m_progress;
    QMenu* m_menu;
};

class BandLauncher : public QObject {
    Q_OBJECT

public:
    // Adds "Допуски…" to the menu bar (before its Help menu) and to the
    // chart's context menu. settingsPath is the main window's own, so the
    // settings file in use is the one a study opened afterwards reads.
    BandLauncher(QMenuBar& menuBar, QMenu& chartMenu, const std::string& settingsPath, std::string decimalSeparator,
        QWidget& owner);

    // Shows the band view, and starts its study when it has none and runs none.
    void Open();
    BandWindow* window() const { return m_window; }

private:
    const std::string& m_settingsPath;
    std::string m_decimalSeparator;
    QWidget& m_owner;
    QPointer<BandWindow> m_window;
};

} // namespace modal::ui
