#pragma once

// The floor of the sweep: the same alfas and the same steps as the sweep,
// with every fault check taken out, nothing logged or plotted, on one core.

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"

namespace modal::bench {

struct Point {
    float alfa, e, umax;
    bool operator==(const Point& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

inline std::vector<Point> FloorSweep(const TModelParams& params, std::int64_t& steps)
{
    TModelState state;
    state.params = params;
    const TModelParams& p = state.params;
    std::vector<Point> points;
    steps = 0;
    for (float alfa = p.alfa1; alfa < p.alfa2; alfa = static_cast<float>(static_cast<long double>(alfa) + p.alfastep)) {
        ComputeCoefficients(state, alfa);
        TRunResult r;
        if (RunModelUnchecked(p, state.coeffs, r) != RunOutcome::Completed) break;
        points.push_back({alfa, r.e, r.umax});
        steps += r.steps;
        if (r.umax > 1000) break;
    }
    return points;
}

} // namespace modal::bench
