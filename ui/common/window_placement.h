#pragma once

// Where the window opens: at the form's place when its frame fits on the
// screen, else moved the least distance onto it (to the screen's top-left
// corner where it is larger than the screen).

#include <QPoint>
#include <QRect>

class QWidget;

namespace modal::ui {

QPoint PlacedOnScreen(const QRect& frame, const QRect& available);

// Each time the window is shown it is made no larger than its screen's
// available area (its contents scroll or reflow instead) and moved the least
// distance onto the screen. For the program's windows other than the main
// one, which places itself.
void KeepOnScreen(QWidget& window);

} // namespace modal::ui
