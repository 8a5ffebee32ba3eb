/*
 * Keeps windows within their screen. KeepOnScreen attaches a filter object parented to the window,
 * so it lives and dies with the window. On every Show event it shrinks the window so its frame
 * fits the screen's available area, then moves the frame by the least distance that places it
 * inside, using PlacedOnScreen per axis.
 */
#include "ui/common/window_placement.h"

#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace modal::ui {

namespace {

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window != nullptr && window->isWindow() && window->screen() != nullptr) {
            const QRect available = window->screen()->availableGeometry();
            // Frame size minus client size is the decoration thickness, which is taken off the
            // room before bounding the client size.
            const QSize frame = window->frameGeometry().size() - window->size();
            const QSize fitted = window->size().boundedTo(available.size() - frame);
            if (fitted != window->size()) window->resize(fitted);
            const QPoint place = PlacedOnScreen(window->frameGeometry(), available);
            if (place != window->frameGeometry().topLeft()) window->move(place);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPoint PlacedOnScreen(const QRect& frame, const QRect& available)
{
    const auto place = [](int at, int size, int low, int room) {
        // An axis at least as long as the room is aligned to its low edge; otherwise the position
        // is clamped. With x=1800, width 400, left 0 and room 1920: clamp(1800, 0, 1520) = 1520.
        return size >= room ? low : std::clamp(at, low, low + room - size);
    };
    return {place(frame.left(), frame.width(), available.left(), available.width()),
        place(frame.top(), frame.height(), available.top(), available.height())};
}

void KeepOnScreen(QWidget& window)
{
    // The keeper's QObject parent is the window, which deletes it.
    new OnScreenKeeper(window);
}

} // namespace modal::ui
