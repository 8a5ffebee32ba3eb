#pragma once

// The result chart rendered to a PNG file without a window or a display, for
// the command line. The header keeps Qt out of its callers.

#include <string>
#include <vector>

#include "model/host.h"

namespace modal::ui {

struct PlottedPoint {
    SeriesId series;
    double x;
    double y;
    PointColor color;
};

// Chart1's size in the window.
inline constexpr int kChartWidth = 742;
inline constexpr int kChartHeight = 337;

// Draws the chart of the window holding the points (in the order given,
// as the sweep added them) at width x height pixels and writes it as a PNG.
// Uses the running QApplication, or starts an offscreen one for the call.
// Returns false when the file cannot be written.
bool WriteChartPng(const std::vector<PlottedPoint>& points, int width, int height, const std::string& path);

} // namespace modal::ui
