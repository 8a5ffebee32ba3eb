/*
 * ClientArea is the form's widget: it calls its callback on each resize, before the default
 * handling. ClientScroller puts it in a frameless scroll area and watches the vertical scroll
 * bar's range. It widens the window by the bar when scrolling starts and narrows it back when
 * scrolling ends.
 */
#include "ui/main_window/client_area.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <utility>

namespace modal::ui {

ClientArea::ClientArea(std::function<void()> resized) : m_resized(std::move(resized))
{
    setObjectName(QStringLiteral("ClientArea"));
    setMinimumSize(kMinClientWidth, kClientHeight);
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    // The callback runs before QWidget's own handling of the resize.
    m_resized();
    QWidget::resizeEvent(event);
}

ClientScroller::ClientScroller(QWidget& client, QMainWindow& window)
{
    setObjectName(QStringLiteral("ClientScroller"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setWidget(&client);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, &window, [this, &window](int, int max) {
        // Only a visible window in its normal state on a screen is resized.
        if (!window.isVisible() || window.isMaximized() || window.isFullScreen() || window.screen() == nullptr) {
            return;
        }
        const int bar = verticalScrollBar()->sizeHint().width();
        // room is the screen's available width minus the width the window frame adds.
        const int room =
            window.screen()->availableGeometry().width() - (window.frameGeometry().width() - window.width());
        // The window widens only from exactly the designed width, and only when it still fits the
        // screen; it narrows only from exactly that width plus the bar. Any other width is left as
        // it is.
        if (max > 0 && window.width() == kClientWidth && window.width() + bar <= room) {
            window.resize(window.width() + bar, window.height());
        } else if (max == 0 && window.width() == kClientWidth + bar) {
            window.resize(kClientWidth, window.height());
        }
    });
}

} // namespace modal::ui
