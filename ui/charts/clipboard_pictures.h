#pragma once

// Pictures the context menu of the chart puts on the clipboard. On X11 Qt
// offers a clipboard image to other programs as image/png among others.

#include <QByteArray>
#include <QImage>

class QWidget;

namespace modal::ui {

// The widget drawn afresh at its own size onto a white background.
QImage WidgetPicture(QWidget& widget);

// The window's client area as it shows, child widgets included.
QImage ClientAreaPicture(QWidget& window);

void PutOnClipboard(const QImage& picture);

// The picture encoded as PNG; empty when there is no picture (a size the
// memory could not hold) or the encoding failed.
QByteArray PngBytes(const QImage& picture);

} // namespace modal::ui
