// The bundled example sweep (95 runs of 99937 Euler steps): with the fast
// fault check on one thread and on every core, with every operation checked,
// and the floor with no check at all.
//
//   build/bin/sweep_bench
//
// Before measuring it checks that all of them give the same points, bit for
// bit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/floor_sweep.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"

namespace {

using modal::bench::Point;

// Collects the sweep's points as the sink reports them, so the threaded sweep can be compared with
// the floor point for point.
class Collect : public modal::SweepResultSink {
public:
    void SweepBegun() override { }
    void RunTaken(const modal::SweepRunResult& run) override
    {
        // Only completed runs become points, matching FloorSweep, which keeps no point for a run
        // that did not complete.
        if (run.completed) points.push_back({run.alfa, run.e, run.umax});
    }
    std::vector<Point> points;
};

// The default of one job runs the whole sweep on the caller's thread.
modal::ModelHost Host(modal::SweepResultSink* results, int jobs = 1)
{
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    host.results = results;
    host.jobs = jobs;
    return host;
}

int Cores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

modal::TModelParams Bundled()
{
    modal::TModelState state;
    modal::LoadSettings(state, Host(nullptr));
    return state.params;
}

// Runs the sweep with jobs threads, then runs each collected alfa once more with RunModel to total
// its Euler steps; those extra runs lie outside any timing.
std::vector<Point> Sweep(int jobs, std::int64_t& steps)
{
    Collect plot;
    modal::TModelState state;
    modal::BuildChart(state, Host(&plot, jobs));
    steps = 0;
    for (const Point& p : plot.points) {
        modal::TRunResult r;
        modal::RunModel(state, p.alfa, r);
        steps += r.steps;
    }
    return plot.points;
}

// The sweep's runs with every operation checked: same alfas, same steps.
std::vector<Point> AlwaysCheckedSweep(std::int64_t& steps)
{
    modal::TModelState state;
    state.params = Bundled();
    const modal::TModelParams& p = state.params;
    std::vector<Point> points;
    steps = 0;
    // Alfa is advanced in long double and then rounded to float, as in FloorSweep, so both walks
    // visit the same float alfas bit for bit.
    for (float alfa = p.alfa1; alfa < p.alfa2; alfa = static_cast<float>(static_cast<long double>(alfa) + p.alfastep)) {
        modal::ComputeCoefficients(state, alfa);
        modal::TRunResult r;
        if (modal::RunModelAlwaysChecked(p, state.coeffs, r) != modal::RunOutcome::Completed) break;
        points.push_back({alfa, r.e, r.umax});
        steps += r.steps;
        // The walk stops after the first point whose umax is above 1000, as the floor's does, so
        // both lists end on the same point.
        if (r.umax > 1000) break;
    }
    return points;
}

// The counter turns steps per second into seconds per step. For example, 95 runs of 99937 steps is
// 9 494 015 steps; at 283 ms an iteration that gives about 29.8 ns per step.
void Report(benchmark::State& state, std::int64_t steps)
{
    state.counters["runs_steps"] = static_cast<double>(steps);
    // Seconds per Euler step, shown with an SI prefix ("29.8n" is 29.8 ns).
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Argument: the sweep's threads (1 runs everything on the caller's).
void BM_Sweep(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    modal::TModelState model;
    std::int64_t steps = 0;
    // The steps are counted once, on one thread and before timing, because the timed sweeps pass
    // no sink and collect nothing.
    Sweep(1, steps);
    for (auto _ : state) {
        modal::BuildChart(model, Host(nullptr, jobs));
        benchmark::DoNotOptimize(model.coeffs);
    }
    Report(state, steps);
}

void BM_SweepAlwaysChecked(benchmark::State& state)
{
    std::int64_t steps = 0;
    for (auto _ : state) {
        auto points = AlwaysCheckedSweep(steps);
        benchmark::DoNotOptimize(points.data());
    }
    Report(state, steps);
}

void BM_SweepFloor(benchmark::State& state)
{
    const modal::TModelParams params = Bundled();
    std::int64_t steps = 0;
    for (auto _ : state) {
        auto points = modal::bench::FloorSweep(params, steps);
        benchmark::DoNotOptimize(points.data());
    }
    Report(state, steps);
}

// The benchmark measures wall time because the calling thread's CPU time would leave out the work
// done on the other threads.
BENCHMARK(BM_Sweep)->ArgName("jobs")->Arg(1)->Arg(Cores())->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SweepAlwaysChecked)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SweepFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    std::int64_t sequentialSteps = 0, parallelSteps = 0, checkedSteps = 0, floorSteps = 0;
    const auto sequential = Sweep(1, sequentialSteps);
    const auto parallel = Sweep(Cores(), parallelSteps);
    const auto checked = AlwaysCheckedSweep(checkedSteps);
    const auto floor = modal::bench::FloorSweep(Bundled(), floorSteps);
    // Points are compared with memcmp through Point's operator==, so a single differing bit in
    // alfa, e or umax counts as a mismatch.
    const bool same = sequential == floor && parallel == floor && checked == floor && sequentialSteps == floorSteps &&
        checkedSteps == floorSteps;
    std::printf("runs: %zu, steps: %lld; all output identical to the floor: %s\n", sequential.size(),
        static_cast<long long>(sequentialSteps), same ? "yes" : "NO");
    if (!same) return 1;

    // The benchmark library is set up only after the outputs agree, so a mismatch exits with code
    // 1 before any timing.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
