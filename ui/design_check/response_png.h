#pragma once

// The response chart of a design check as PNG bytes, for the command line.
// The header keeps Qt out of its callers.

#include <string>

#include "model/loop/response.h"

namespace modal::ui {

// Draws the response chart at width x height pixels. Needs a running
// QApplication; returns empty bytes without one or when encoding fails.
std::string RenderResponsePng(const modal::TResponse& response, int width, int height);

} // namespace modal::ui
