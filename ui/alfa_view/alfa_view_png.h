#pragma once

// The alfa view as PNG bytes, for the command line. The header keeps Qt and
// the window out of its callers.

#include <string>

#include "model/loop/alfa_view.h"

namespace modal::ui {

// The alfa view window's size, also its pictures' unless another is asked for.
inline constexpr int kAlfaViewWidth = 1100;
inline constexpr int kAlfaViewHeight = 760;

// The alfa view as the window draws it, at width x height pixels, as PNG
// bytes; empty when it cannot be drawn. Needs a running QApplication.
std::string RenderAlfaViewPng(const AlfaView& view, float u0, int width, int height);

} // namespace modal::ui
