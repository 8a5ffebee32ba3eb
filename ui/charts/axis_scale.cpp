#include "ui/charts/axis_scale.h"

#include <cmath>

namespace modal::ui {

namespace {

// 1, 2, 5 or 10 times the power of ten at or below x: the nearest of them
// when rounding, else the first at or above x.
double NiceNumber(double x, bool round)
{
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double fraction = x / power;
    double nice = 10;
    if (round) {
        nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    } else {
        nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    }
    return nice * power;
}

} // namespace

AxisScale NiceScale(double low, double high, int ticksWanted)
{
    const double range = NiceNumber(high - low, false);
    const double step = NiceNumber(range / (ticksWanted - 1), true);
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    return {first * step, last * step, static_cast<int>(last - first) + 1};
}

} // namespace modal::ui
