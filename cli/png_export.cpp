/*
 * Parses a "WxH" image size, gives the window's chart size as the default, and turns the plot
 * table's rows into coloured chart points. ui::WriteChartPng then draws those points into a file.
 */
#include "cli/png_export.h"

#include <charconv>
#include <vector>

#include "ui/chart_png.h"

namespace modal::cli {

namespace {

std::optional<int> ParsePositive(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits forming a positive int. A leading '+' or space, trailing text,
    // "0" and a value out of range are each rejected.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<ImageSize> ParseImageSize(std::string_view text)
{
    // Only the first 'x' splits the text. "800x600" gives "800" and "600", while in "800x600x2"
    // the height part "600x2" fails the full-length check.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = ParsePositive(text.substr(0, x));
    const std::optional<int> height = ParsePositive(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return ImageSize{*width, *height};
}

ImageSize DefaultChartSize()
{
    return {ui::kChartWidth, ui::kChartHeight};
}

bool WriteChartPng(const PlotTable& plot, ImageSize size, const std::string& path)
{
    // The sweep plots each alfa's three points in these colours.
    std::vector<ui::PlottedPoint> points;
    // Each row gives three points at the same x, alfa, in series order: e in blue, umax in green
    // and u0 in red.
    for (const PlotRow& row : plot.rows()) {
        points.push_back({SeriesId::Series1, row.alfa, row.e, PointColor::Blue});
        points.push_back({SeriesId::Series2, row.alfa, row.umax, PointColor::Green});
        points.push_back({SeriesId::Series3, row.alfa, row.u0, PointColor::Red});
    }
    return ui::WriteChartPng(points, size.width, size.height, path);
}

} // namespace modal::cli
