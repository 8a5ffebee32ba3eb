/*
 * Computes the window's top-left corner one axis at a time with one shared rule.
 */
#include "ui/window_placement.h"

#include <algorithm>

namespace modal::ui {

QPoint PlacedOnScreen(const QRect& frame, const QRect& available)
{
    const auto place = [](int at, int size, int low, int room) {
        // Testing size first keeps clamp's upper bound at or above low; at 900, size 300, low 0,
        // room 1000 this gives 700.
        return size >= room ? low : std::clamp(at, low, low + room - size);
    };
    return {place(frame.left(), frame.width(), available.left(), available.width()),
        place(frame.top(), frame.height(), available.top(), available.height())};
}

} // namespace modal::ui
