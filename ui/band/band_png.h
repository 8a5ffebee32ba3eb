#pragma once

// The band view's chart as PNG bytes, for the command line. The header
// keeps Qt out of its callers.

#include <string>

#include "model/band/band_study.h"

namespace modal::ui {

// Draws the chart at width x height pixels. Needs a running QApplication;
// returns empty bytes without one or when encoding fails.
std::string RenderBandPng(const BandCurves& curves, int width, int height);

} // namespace modal::ui
