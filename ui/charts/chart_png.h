#pragma once

// The result chart rendered as a PNG picture without a window or a display,
// for the command line, which writes the bytes itself. The header keeps Qt
// out of its callers.

#include <functional>
#include <string>
#include <vector>

#include "model/core/host.h"
#include "ui/charts/chart_size.h"

namespace modal::ui {

// Draws the chart of the window showing the sweep's runs (in the order the
// sweep took them) at width x height pixels and returns it encoded as PNG, or
// an empty string when it cannot be drawn. Uses the running QApplication, or
// starts an offscreen one for the call.
std::string RenderChartPng(const std::vector<SweepRunResult>& runs, int width, int height);

// Runs draw with a QApplication: the running one, or an offscreen one started
// for the call (the caller's C locale is put back afterwards).
std::string WithApplication(const std::function<std::string()>& draw);

} // namespace modal::ui
