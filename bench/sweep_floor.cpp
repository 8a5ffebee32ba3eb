// The floor of the sweep as a whole process, to time against the command
// line's sweep of the same settings:
//
//   build/bin/sweep_floor SETTINGS
//
// Prints the number of runs and the last point, so that the work cannot be
// left out.

#include <cstdio>

#include "bench/floor_sweep.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: sweep_floor SETTINGS\n");
        return 64;
    }
    modal::ModelHost host;
    host.settingsPath = argv[1];
    modal::TModelState state;
    modal::LoadSettings(state, host);
    std::int64_t steps = 0;
    const auto points = modal::bench::FloorSweep(state.params, steps);
    const modal::bench::Point last = points.empty() ? modal::bench::Point{0, 0, 0} : points.back();
    std::printf("runs %zu, steps %lld, last alfa=%.9g e=%.9g umax=%.9g\n", points.size(), static_cast<long long>(steps),
        last.alfa, last.e, last.umax);
    return 0;
}
