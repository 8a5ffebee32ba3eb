#pragma once

// Pictures the context menu of the chart puts on the clipboard. On X11 Qt
// offers a clipboard image to other programs as image/png among others.

#include <QImage>

class QWidget;

namespace modal::ui {

// The widget drawn afresh at its own size onto a white background.
QImage WidgetPicture(QWidget& widget);

// The window's client area as it shows, child widgets included.
QImage ClientAreaPicture(QWidget& window);

void PutOnClipboard(const QImage& picture);

} // namespace modal::ui
