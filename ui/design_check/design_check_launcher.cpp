/*
 * Opens the design-check window from the result chart. The context menu's position is remembered
 * when the menu is requested, so its item opens the check at that point. A filter on the chart's
 * viewport opens the check on a left double-click, and on a left release retargets an open,
 * visible window. NearestPlottedAlfa maps a view point through the scene to chart coordinates,
 * turns it into a value on the bottom axis and picks the run whose alfa lies nearest. The window
 * is created once and tracked with QPointer, so it is rebuilt if it has been destroyed.
 */
#include "ui/design_check/design_check_launcher.h"

#include <QAction>
#include <QChartView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QValueAxis>

#include <cmath>
#include <limits>

#include "model/core/log_format.h"
#include "model/core/number_text.h"
#include "ui/charts/result_chart.h"
#include "ui/design_check/design_check_window.h"

namespace modal::ui {

DesignCheckLauncher::DesignCheckLauncher(ResultChart& chart, QChartView& chartView, QMenu& menu, QLineEdit& alfaField,
    const std::string& settingsPath, std::string decimalSeparator, QWidget& owner)
    : QObject(&owner), m_chart(chart), m_chartView(chartView), m_alfaField(alfaField), m_settingsPath(settingsPath),
      m_decimalSeparator(std::move(decimalSeparator)), m_owner(owner)
{
    QAction* item = menu.addAction(tr("Переходный процесс…"));
    item->setObjectName(QStringLiteral("N3"));
    // The triggered signal carries no position, so the point where the menu was requested is
    // stored here for the item to use.
    connect(&chartView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { m_menuPos = pos; });
    connect(item, &QAction::triggered, this, [this] { OpenAt(m_menuPos); });
    // Mouse events arrive at the viewport, not the view itself, so the filter goes there.
    m_viewport = chartView.viewport();
    m_viewport->installEventFilter(this);
}

bool DesignCheckLauncher::eventFilter(QObject* watched, QEvent* event)
{
    // Compared with the viewport kept at the start: while the chart view is
    // being destroyed, events still reach this filter, and the view is no
    // longer one to ask.
    if (watched == m_viewport) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) OpenAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease && m_window && m_window->isVisible()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (const std::optional<QString> alfa = NearestPlottedAlfa(mouse->position().toPoint())) {
                    m_window->ShowAlfa(*alfa);
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void DesignCheckLauncher::OpenAt(const QPoint& viewPos)
{
    QString alfa;
    if (const std::optional<QString> plotted = NearestPlottedAlfa(viewPos)) {
        alfa = *plotted;
    } else if (ParseReal(m_alfaField.text().toStdString(), m_decimalSeparator, true)) {
        alfa = m_alfaField.text().trimmed();
    }
    if (!m_window) {
        m_window = new DesignCheckWindow(m_settingsPath, m_decimalSeparator, &m_owner);
        connect(m_window, &DesignCheckWindow::reportRequested, this, &DesignCheckLauncher::reportRequested);
    }
    // Set on every open, so the path in effect now is the one read, even for a window created
    // earlier.
    m_window->SetSettingsPath(m_settingsPath);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // ShowAlfa recomputes even when the window was already open on another alfa.
    m_window->ShowAlfa(alfa);
}

std::optional<QString> DesignCheckLauncher::NearestPlottedAlfa(const QPoint& viewPos) const
{
    const QPointF inChart = m_chart.mapFromScene(m_chartView.mapToScene(viewPos));
    const QRectF plot = m_chart.plotArea();
    const QValueAxis& axis = m_chart.bottomAxis();
    // A linear map from pixels to axis units: with the plot's left edge at 50, width 400 and axis
    // 0..10, x=150 gives 2.5. A zero-width plot gives 0.
    const double x =
        plot.width() > 0 ? axis.min() + (inChart.x() - plot.left()) / plot.width() * (axis.max() - axis.min()) : 0;
    double best = std::numeric_limits<double>::infinity();
    std::optional<float> nearest;
    for (const SweepRunResult& run : m_chart.runs()) {
        // Strict less-than means the earliest of equally near runs wins.
        if (std::fabs(run.alfa - x) < best) {
            best = std::fabs(run.alfa - x);
            nearest = run.alfa;
        }
    }
    if (!nearest) return std::nullopt;
    // The shortest text of a float alfa reads back to it.
    QString text = QString::fromStdString(ShortestText(*nearest));
    // ShortestText writes a dot, which is replaced with the system separator so the field parses
    // the text back.
    text.replace(QLatin1Char('.'), QString::fromStdString(m_decimalSeparator));
    return text;
}

} // namespace modal::ui
