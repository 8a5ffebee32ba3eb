#pragma once

// Opens the design check from the main window's result chart: the chart's
// context menu item "Переходный процесс…" and a double-click on the chart
// open it for the plotted alfa nearest the pointer (for the alfa in the
// alfa field while the chart is empty); while it is open, a click on the
// chart moves it to the alfa there.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>

class QAction;
class QChartView;
class QLineEdit;
class QMenu;
class QWidget;

namespace modal::ui {

class DesignCheckWindow;
class ResultChart;

class DesignCheckLauncher : public QObject {
    Q_OBJECT

public:
    // Adds its item at the end of menu; the window it opens belongs to owner.
    // settingsPath is the main window's own, so a settings file chosen for the
    // session is the one a check opened afterwards reads.
    DesignCheckLauncher(ResultChart& chart, QChartView& chartView, QMenu& menu, QLineEdit& alfaField,
        const std::string& settingsPath, std::string decimalSeparator, QWidget& owner);

    // Opens (or moves) the check for the point of the chart view.
    void OpenAt(const QPoint& viewPos);

signals:
    // The check's "Отчёт…" for the alfa text in its field.
    void reportRequested(const QString& alfaText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The plotted alfa nearest the point, as the text the alfa field takes;
    // nullopt when nothing is plotted.
    std::optional<QString> NearestPlottedAlfa(const QPoint& viewPos) const;

    ResultChart& m_chart;
    QChartView& m_chartView;
    QWidget* m_viewport = nullptr;
    QLineEdit& m_alfaField;
    const std::string& m_settingsPath;
    std::string m_decimalSeparator;
    QWidget& m_owner;
    QPoint m_menuPos;
    QPointer<DesignCheckWindow> m_window;
};

} // namespace modal::ui
