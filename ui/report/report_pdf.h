#pragma once

// The design report as an A4 PDF, drawn with Qt's own PDF writer: text as
// text in embedded fonts, charts as vector paths. The header keeps Qt out of
// its callers (the command line's picture module, the window).

#include <string>
#include <vector>

#include "model/report/report_data.h"

namespace modal::ui {

// The PDF's bytes, or an empty string when it cannot be made. Needs a
// running QGuiApplication (for the fonts). The same data gives the same
// bytes: the writer's creation date is the report's own date, and the
// document's identifier is derived from the contents.
// With places, each figure's page and box are put there.
std::string RenderReportPdf(const ReportData& data, std::vector<ReportFigurePlace>* places = nullptr);

} // namespace modal::ui
