/*
 * Renders a BandChart offscreen as PNG bytes. The chart is put in a QChartView sized to the
 * requested pixels, captured with WidgetPicture and encoded into an in-memory buffer.
 */
#include "ui/band/band_png.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QChartView>
#include <QImage>

#include <memory>

#include "ui/band/band_chart.h"
#include "ui/charts/clipboard_pictures.h"

namespace modal::ui {

std::string RenderBandPng(const BandCurves& curves, int width, int height)
{
    // Widgets cannot be created without a QApplication; non-positive sizes also give empty bytes.
    if (QApplication::instance() == nullptr || width <= 0 || height <= 0) return {};
    auto* chart = new BandChart(curves);
    // The view takes ownership of the chart, and the unique_ptr deletes both on every return.
    std::unique_ptr<QChartView> view(new QChartView(chart));
    view->setRenderHint(QPainter::Antialiasing, false);
    view->resize(width, height);
    const QImage picture = WidgetPicture(*view);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

} // namespace modal::ui
