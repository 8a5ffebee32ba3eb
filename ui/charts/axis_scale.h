#pragma once

// Round ends and tick count for an axis that must show a span of values,
// by Heckbert's "nice numbers for graph labels": the tick step is 1, 2 or 5
// times a power of ten, and the ends are whole steps.

namespace modal::ui {

struct AxisScale {
    double min = 0;
    double max = 0;
    int ticks = 0;

    bool operator==(const AxisScale&) const = default;
};

// low < high; ticksWanted >= 2 guides the step.
AxisScale NiceScale(double low, double high, int ticksWanted);

} // namespace modal::ui
