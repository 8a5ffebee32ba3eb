#pragma once

// Whether the window has anywhere to appear. Without a display Qt's X11 and
// Wayland platforms abort the program with a core dump and a page of advice;
// the program looks first and says so in one line instead.

#include <optional>
#include <string>

namespace modal::ui {

// Why no window platform can start, as one sentence; nothing when one can.
// The platform is the one Qt would take: "-platform NAME" among the
// arguments, else QT_QPA_PLATFORM (a list separated by ';' is tried in
// order), else X11 or Wayland. Platforms that need no display (offscreen,
// minimal, vnc, ...) always can.
std::optional<std::string> MissingDisplay(int argc, char** argv);

} // namespace modal::ui
