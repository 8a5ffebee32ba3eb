/*
 * Draws the alfa view offscreen through the window the program shows, and returns the drawing as
 * PNG bytes.
 */
#include "ui/alfa_view/alfa_view_png.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>

#include "ui/alfa_view/alfa_view_window.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/result_chart.h"

namespace modal::ui {

std::string RenderAlfaViewPng(const AlfaView& view, float u0, int width, int height)
{
    if (QApplication::instance() == nullptr || width <= 0 || height <= 0) return {};
    const ResultChart noSweep;
    AlfaViewWindow window(std::string(), ".", noSweep);
    // The button is hidden so that the picture shows no button that reads the settings.
    window.findChild<QPushButton*>(QStringLiteral("recompute"))->hide();
    window.resize(width, height);
    window.ShowView(view, u0);
    // Never shown: the layouts place the charts when asked.
    window.layout()->activate();
    return PngBytes(WidgetPicture(window)).toStdString();
}

} // namespace modal::ui
