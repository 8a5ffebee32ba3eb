#pragma once

// The result chart's size in the main window (pixels at 96 dpi), which is
// also the size of its pictures unless the user asks for another. Free of Qt,
// so that the command line, which links no Qt, can name it too.

namespace modal::ui {

inline constexpr int kChartWidth = 742;
inline constexpr int kChartHeight = 337;

} // namespace modal::ui
