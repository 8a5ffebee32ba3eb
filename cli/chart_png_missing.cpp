// For a build without Qt (MODAL_BUILD_UI off): the chart cannot be drawn, so
// --png always fails.

#include "ui/chart_png.h"

namespace modal::ui {

bool WriteChartPng(const std::vector<PlottedPoint>&, int, int, const std::string&)
{
    return false;
}

} // namespace modal::ui
