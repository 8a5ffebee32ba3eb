#pragma once

// The main window: the result chart on top, the two command buttons and the
// alfa field under it, the message log at the bottom. The window owns the
// program's values (TModelState) and hands them, with itself as host, to the
// model's commands, which run inside the click handlers on the UI thread.
//
// A sweep processes pending events after every alfa, so the window stays
// usable while it runs: a command clicked meanwhile runs to its end inside
// the sweep, and closing the window abandons the sweep at its next pause.

#include <QWidget>

#include <functional>
#include <string>

#include "model/host.h"
#include "model/state.h"
#include "ui/window_host.h"

class QAction;
class QChartView;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace modal::ui {

class ResultChart;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // settingsPath: the settings file, read afresh by every command;
    // decimalSeparator: the one the settings file and Edit1 are written with.
    TForm1(const std::string& settingsPath, const std::string& decimalSeparator, QWidget* parent = nullptr);

    // The values the commands share, for checks that nothing else changes them.
    const TModelState& modelState() const { return m_state; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Button1Click();
    void Button2Click();
    void Chart1ContextPopup(const QPoint& mousePos);
    void N1Click();
    void N2Click();

    void PlaceAlignedComponents();

    // Runs a command of the model; a fault that ends it is shown in the
    // error box, and the window goes on.
    void RunCommand(const std::function<void()>& command);

    ResultChart* m_chart;
    QChartView* Chart1;
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;

    bool m_closed = false;
    MemoLog m_log;
    WindowPump m_pump;
    BoxNotice m_notice;
    ModelHost m_host;
    TModelState m_state;
};

} // namespace modal::ui
