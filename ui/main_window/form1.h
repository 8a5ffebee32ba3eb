#pragma once

// The main window: the result chart on top, the two command buttons and the
// alfa field under it, the message log at the bottom, all in the 742 x 600
// client area as the form lays them out; the menu bar above it and the status
// bar (settings file, findings, sweep progress) below it. The window owns the
// program's values (TModelState) and hands them, with itself as host, to the
// model's commands, which run inside the click handlers on the UI thread.
//
// A sweep processes pending events after every alfa, so the window stays
// usable while it runs: a command clicked meanwhile runs to its end inside
// the sweep (sweeps nest kMaxNestedSweeps deep at most), Stop or Esc ends
// every running sweep at its next pause, and closing the window abandons them.
//
// The components keep the object names of the form (Button1, Edit1, Memo1,
// Chart1, PopupMenu1, N1, N2), which the tests and the design check look
// them up by; the members are named by their job.

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/report/report_sheet.h"
#include "model/sampled/sampled_controller.h"
#include "ui/common/window_host.h"
#include "ui/main_window/parameters_dialog.h"

class QAction;
class QChartView;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace modal::ui {

class FindingsBar;
class AlfaViewWindow;
class MainMenu;
class RefinedStatus;
class ResultChart;
class SettingsStatus;
class SweepProgressBar;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // settingsPath: the settings file, read afresh by every command;
    // decimalSeparator: the one the settings file and the alfa field are
    // written with.
    TForm1(const std::string& settingsPath, const std::string& decimalSeparator, QWidget* parent = nullptr);

    static constexpr int kMaxNestedSweeps = 4;
    // How long the status bar says where a report went, ms.
    static constexpr int kReportMessageTime = 30000;

    const std::string& settingsPath() const { return m_host.settingsPath; }
    // The values the commands share, for checks that nothing else changes them.
    const TModelState& modelState() const { return m_state; }

    // Asks for the names to sign, the sampling setup and a file
    // (ReportDialog) and writes the design report of the settings in use,
    // for alfaText or, without it, for the optimum.
    void SaveReport(const std::optional<std::string>& alfaText);
    // The report to path, once asked: it runs as a sweep does, its progress
    // and Stop in the status bar, and the status bar then says where it was
    // written or that it was stopped. False when nothing was written.
    bool WriteReportTo(const QString& path, const std::optional<std::string>& alfaText,
        const ReportSignOff& signOff = {}, const std::optional<SampledSetup>& sampling = std::nullopt);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The constructor's steps, in order.
    void BuildFrame();
    void NameComponents();
    void ConnectCommands();
    void SetUpHost(const std::string& settingsPath, const std::string& decimalSeparator);
    void AddViews(const std::string& decimalSeparator);
    void OnSweepClicked();
    void OnCoefficientsClicked();
    void OnChartContextMenu(const QPoint& mousePos);
    void OnCopyChartTriggered();
    void OnCopyWindowTriggered();

    void StopSweeps();
    void OpenAlfaView();
    void ChooseSettings();
    // The Parameters dialog on the file in use; what it changes, Undo takes back.
    void OpenParameters();
    void UndoSettingsChange();
    void UseSettingsFile(const std::string& path);
    void ListRecentSettings();
    void PlaceAlignedComponents();

    // Runs a command of the model; a fault that ends it is shown in the
    // error box, and the window goes on.
    void RunCommand(const std::function<void()>& command);

    QWidget* m_client;
    ResultChart* m_chart;
    QChartView* m_chartView;
    QPushButton* m_sweepButton;
    QPushButton* m_coefficientsButton;
    QLineEdit* m_alfaEdit;
    QPlainTextEdit* m_log;
    QMenu* m_chartMenu;
    QAction* m_copyChart;
    QAction* m_copyWindow;
    MainMenu* m_menu;
    SettingsStatus* m_settingsStatus;
    FindingsBar* m_findingsBar;
    SweepProgressBar* m_progress;
    RefinedStatus* m_refinedStatus;
    QPointer<AlfaViewWindow> m_alfaView;

    bool m_closed = false;
    bool m_stopRequested = false;
    bool m_placed = false;
    bool m_reportRunning = false;
    int m_sweepDepth = 0;
    MemoLog m_logSink;
    WindowPump m_pump;
    BoxNotice m_notice;
    ModelHost m_host;
    TModelState m_state;
    std::vector<SettingsChange> m_settingsChanges; // newest last
};

} // namespace modal::ui
