/*
 * Renders a ResponseChart offscreen in a chart view of the requested size and returns the PNG
 * encoding of that picture as bytes.
 */
#include "ui/design_check/response_png.h"

#include <QApplication>
#include <QByteArray>
#include <QChartView>
#include <QImage>

#include <memory>

#include "ui/charts/chart_style.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/design_check_chart.h"

namespace modal::ui {

std::string RenderResponsePng(const modal::TResponse& response, int width, int height)
{
    if (QApplication::instance() == nullptr || width <= 0 || height <= 0) return {};
    auto* chart = new ResponseChart;
    std::unique_ptr<QChartView> view(MakeChartView(chart, LineSmoothing::On));
    // Sized before drawing, since ShowResponse receives the same width.
    view->resize(width, height);
    chart->ShowResponse(&response, width);
    return PngBytes(WidgetPicture(*view)).toStdString();
}

} // namespace modal::ui
