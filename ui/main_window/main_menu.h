#pragma once

// The window's menu bar. It only holds the actions; the window connects them.

#include <QMenuBar>

class QAction;

namespace modal::ui {

class MainMenu : public QMenuBar {
    Q_OBJECT

public:
    // copyChart and copyWindow are the chart's context-menu items, shared
    // with the Edit menu.
    MainMenu(QAction* copyChart, QAction* copyWindow, QWidget* parent = nullptr);

    QAction* openSettings() const { return m_openSettings; }
    QAction* chooseSettings() const { return m_chooseSettings; }
    QAction* saveChart() const { return m_saveChart; }
    QAction* savePoints() const { return m_savePoints; }
    QAction* report() const { return m_report; }
    QAction* quit() const { return m_quit; }
    QAction* about() const { return m_about; }
    QAction* parameters() const { return m_parameters; }
    QAction* undoSettings() const { return m_undoSettings; }
    // Lists the recent settings files when it opens; the window handles the choice.
    QMenu* recentSettings() const { return m_recentSettings; }
    // Opens the alfa view; the chart's context menu holds it too.
    QAction* alfaView() const { return m_alfaView; }

private:
    QAction* m_openSettings;
    QAction* m_chooseSettings;
    QAction* m_saveChart;
    QAction* m_savePoints;
    QAction* m_report;
    QAction* m_quit;
    QAction* m_about;
    QAction* m_parameters;
    QAction* m_undoSettings;
    QMenu* m_recentSettings;
    QAction* m_alfaView;
};

// The text of the About box.
QString AboutText();

} // namespace modal::ui
