// The bundled example sweep (95 runs of 99937 Euler steps), with every fault
// check in place, against the same loop with none: the floor.
//
//   build/bin/sweep_bench
//
// Before measuring it checks that both give the same points, bit for bit.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "model/commands.h"
#include "model/run_kernel.h"

namespace {

struct Point {
    float alfa, e, umax;
    bool operator==(const Point& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

class Collect : public modal::PlotSink {
public:
    void ClearPoints(modal::SeriesId) override { }
    void AddPoint(modal::SeriesId series, double x, double y, modal::PointColor) override
    {
        if (series == modal::SeriesId::Series1) points.push_back({static_cast<float>(x), static_cast<float>(y), 0});
        if (series == modal::SeriesId::Series2) points.back().umax = static_cast<float>(y);
    }
    std::vector<Point> points;
};

modal::ModelHost Host(modal::PlotSink* plot)
{
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    host.plot = plot;
    return host;
}

std::vector<Point> CheckedSweep(std::int64_t& steps)
{
    Collect plot;
    modal::TModelState state;
    modal::BuildChart(state, Host(&plot));
    steps = 0;
    for (const Point& p : plot.points) {
        modal::TRunResult r;
        modal::RunModel(state, p.alfa, r);
        steps += r.steps;
    }
    return plot.points;
}

// The sweep's runs with every check taken out: same alfas, same steps.
std::vector<Point> FloorSweep(std::int64_t& steps)
{
    modal::TModelState state;
    modal::LoadSettings(state, Host(nullptr));
    const modal::TModelParams& p = state.params;
    std::vector<Point> points;
    steps = 0;
    for (float alfa = p.alfa1; alfa < p.alfa2; alfa = static_cast<float>(static_cast<long double>(alfa) + p.alfastep)) {
        modal::ComputeCoefficients(state, alfa);
        modal::TRunResult r;
        if (modal::RunModelUnchecked(p, state.coeffs, r) != modal::RunOutcome::Completed) break;
        points.push_back({alfa, r.e, r.umax});
        steps += r.steps;
        if (r.umax > 1000) break;
    }
    return points;
}

void Report(benchmark::State& state, std::int64_t steps)
{
    state.counters["runs_steps"] = static_cast<double>(steps);
    // Seconds per Euler step, shown with an SI prefix ("29.8n" is 29.8 ns).
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SweepChecked(benchmark::State& state)
{
    modal::TModelState model;
    std::int64_t steps = 0;
    CheckedSweep(steps);
    for (auto _ : state) {
        modal::BuildChart(model, Host(nullptr));
        benchmark::DoNotOptimize(model.coeffs);
    }
    Report(state, steps);
}

void BM_SweepFloor(benchmark::State& state)
{
    std::int64_t steps = 0;
    for (auto _ : state) {
        auto points = FloorSweep(steps);
        benchmark::DoNotOptimize(points.data());
    }
    Report(state, steps);
}

BENCHMARK(BM_SweepChecked)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SweepFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    std::int64_t checkedSteps = 0, floorSteps = 0;
    const auto checked = CheckedSweep(checkedSteps);
    const auto floor = FloorSweep(floorSteps);
    std::printf("runs: %zu, steps: %lld; output identical to the floor: %s\n", checked.size(),
        static_cast<long long>(checkedSteps), checked == floor && checkedSteps == floorSteps ? "yes" : "NO");
    if (checked != floor) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
