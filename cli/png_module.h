#pragma once

// The pictures of the command line. Drawing needs Qt, which costs start-up
// time and a display-free platform plugin; it lives in a module
// (modal-synth-png.so) that is loaded only when a picture is asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/plot_table.h"

namespace modal {
struct TResponse;
struct ReportData;
struct ReportFigurePlace;
}

namespace modal::cli {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// "WxH" with positive decimal width and height, and nothing else.
std::optional<ImageSize> ParseImageSize(std::string_view text);

// The size of the chart in the window.
ImageSize DefaultChartSize();

// The sweep's chart as PNG bytes. On failure returns an empty string and sets
// error to the reason (the module missing, or the picture not drawn).
std::string RenderChartPng(const PlotTable& plot, ImageSize size, std::string& error);

// The design check's response chart as PNG bytes, likewise.
std::string RenderResponsePng(const TResponse& response, ImageSize size, std::string& error);

// The design report as PDF bytes, likewise, with where each figure went.
std::string RenderReportPdf(const ReportData& data, std::vector<ReportFigurePlace>& places, std::string& error);

} // namespace modal::cli
