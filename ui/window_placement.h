#pragma once

// Where the window opens: at the form's place when its frame fits on the
// screen, else moved the least distance onto it (to the screen's top-left
// corner where it is larger than the screen).

#include <QPoint>
#include <QRect>

namespace modal::ui {

QPoint PlacedOnScreen(const QRect& frame, const QRect& available);

} // namespace modal::ui
