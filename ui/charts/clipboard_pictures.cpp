/*
 * Turns widgets into images, either redrawn or grabbed as shown, and passes images on as PNG bytes
 * or to the clipboard.
 */
#include "ui/charts/clipboard_pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace modal::ui {

QImage WidgetPicture(QWidget& widget)
{
    // RGB32 has no alpha, so the white fill stays wherever the widget paints nothing.
    QImage picture(widget.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QImage ClientAreaPicture(QWidget& window)
{
    // grab() shows the widget as it is on the screen, without a window frame.
    return window.grab(window.rect()).toImage();
}

void PutOnClipboard(const QImage& picture)
{
    QApplication::clipboard()->setImage(picture);
}

QByteArray PngBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any failure, a null picture included, returns an empty array rather than partial bytes.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return {};
    return bytes;
}

} // namespace modal::ui
