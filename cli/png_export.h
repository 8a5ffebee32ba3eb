#pragma once

// The chart of the sweep as a PNG file: the window's chart with the points
// of the table, drawn without a display.

#include <optional>
#include <string>
#include <string_view>

#include "cli/plot_table.h"

namespace modal::cli {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// "WxH" with positive decimal width and height, and nothing else.
std::optional<ImageSize> ParseImageSize(std::string_view text);

// The size of the chart in the window.
ImageSize DefaultChartSize();

// Returns false when the file cannot be written.
bool WriteChartPng(const PlotTable& plot, ImageSize size, const std::string& path);

} // namespace modal::cli
