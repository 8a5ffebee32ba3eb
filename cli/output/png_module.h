#pragma once

// The pictures of the command line. Drawing needs Qt, which costs start-up
// time and a display-free platform plugin; it lives in a module
// (modal-synth-png.so) that is loaded only when a picture is asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/png_module_abi.h"
#include "model/core/host.h"

namespace modal {
struct TResponse;
struct AlfaView;
struct BandCurves;
struct ReportData;
struct ReportFigurePlace;
} // namespace modal

namespace modal::cli {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// "WxH" with positive decimal width and height, and nothing else.
std::optional<ImageSize> ParseImageSize(std::string_view text);

// The largest side of a picture, in pixels: a square of it takes 1 GiB to
// draw, and a larger one would fail midway or run the machine out of memory.
inline constexpr int kMaxImageSide = 16384;

// The size of the chart in the window.
ImageSize DefaultChartSize();

// The sweep's chart of its runs as PNG bytes. On failure returns an empty
// string and sets error to the reason (the module missing, or the picture
// not drawn).
std::string RenderChartPng(const std::vector<SweepRunResult>& runs, ImageSize size, std::string& error);

// The design check's response chart as PNG bytes, likewise.
std::string RenderResponsePng(const TResponse& response, ImageSize size, std::string& error);

// The band view's chart as PNG bytes, likewise.
std::string RenderBandPng(const BandCurves& curves, ImageSize size, std::string& error);
// The alfa view as the window draws it (u0 drawn as the control limit), likewise.
std::string RenderAlfaViewPng(const AlfaView& view, float u0, ImageSize size, std::string& error);
// The size of the alfa view's window.
inline constexpr ImageSize kAlfaViewSize{kModalAlfaViewWidth, kModalAlfaViewHeight};
// The design report as PDF bytes, likewise, with where each figure went.
std::string RenderReportPdf(const ReportData& data, std::vector<ReportFigurePlace>& places, std::string& error);
// Whether RenderReportPdf can be called; when not, error says why. The
// report is the only output of its command: a missing module is found
// before the computing starts.
bool CanRenderReportPdf(std::string& error);

} // namespace modal::cli
