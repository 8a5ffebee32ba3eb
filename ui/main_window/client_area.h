#pragma once

// The main window's client area, where the form's components stand at their
// designed places, and the scroll area that holds it below the findings bar.

#include <QScrollArea>
#include <QWidget>

#include <functional>

#include "ui/charts/chart_size.h"

class QMainWindow;

namespace modal::ui {

// The form is laid out in pixels at 96 dpi. The chart spans the width at the
// top (kChartWidth x kChartHeight as designed) and the log at the bottom; both
// keep their heights when the window is resized, while the buttons and the
// alfa field stay where they are. Below the designed height the log would
// cover the buttons, and below the right edge of the alfa field (plus the
// margin left of the sweep button) the field would be cut.
inline constexpr int kClientWidth = kChartWidth;
inline constexpr int kClientHeight = 600;
inline constexpr int kLogHeight = 223;
inline constexpr int kMinClientWidth = 304 + 121 + 8;

// The client area: calls resized when its size changes, so that the window
// places the components that follow its edges.
class ClientArea : public QWidget {
public:
    explicit ClientArea(std::function<void()> resized);
    QSize sizeHint() const override { return {kClientWidth, kClientHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_resized;
};

// Scrolls the client area where the window is lower than the form, and asks
// for the whole form otherwise.
class ClientScroller : public QScrollArea {
public:
    // Holds the client area of the window. When the scroll bar appears beside
    // a client area of the designed width (the findings bar or the sweep's
    // progress took some height), the window widens by the bar, and narrows
    // again when it goes, so that the client area and its pictures keep
    // their size.
    ClientScroller(QWidget& client, QMainWindow& window);
    QSize sizeHint() const override { return widget() != nullptr ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};

} // namespace modal::ui
