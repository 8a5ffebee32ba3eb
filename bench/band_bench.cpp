// The band study's cost per run beside the sweep's on one thread and on every core:
// the bundled example's sweep (95 runs), and the frozen design of three
// alfas on the 97 plants of a +-20 % band of all five values (291 runs).
// Runs per second are the "items" of each. The study adds to each run its
// poles and margins; PlantFigures measures those alone.
//
//   build/bin/band_bench

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "model/band/band_study.h"
#include "model/loop/loop_margins.h"
#include "model/sweep/commands.h"

namespace {

class CountRuns : public modal::SweepProgress {
public:
    void SweepStarted(std::int64_t, std::int64_t) override { }
    void RunDone(float, std::int64_t done) override { runs = done; }
    std::int64_t runs = 0;
};

// CPU seconds of every thread of the process so far: on a shared machine
// the work a run costs, whatever the other processes take of the cores.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Cores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

modal::ModelHost Host(modal::SweepProgress* progress, int jobs = Cores())
{
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    host.jobs = jobs;
    host.progress = progress;
    return host;
}

modal::TModelParams Bundled()
{
    modal::TModelState state;
    modal::LoadSettings(state, Host(nullptr));
    return state.params;
}

modal::TBand Band()
{
    modal::TBand band;
    band.tolerance = {20, 20, 20, 20, 20};
    band.samples = 64;
    return band;
}

// Argument: threads, 0 for every core. The sweep on one thread, divided by
// the cores, is the bound the study on every core is held to.
void Sweep(benchmark::State& s)
{
    const int jobs = s.range(0) == 0 ? Cores() : static_cast<int>(s.range(0));
    std::int64_t runs = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : s) {
        CountRuns count;
        modal::TModelState state;
        modal::BuildChart(state, Host(&count, jobs));
        runs += count.runs;
    }
    s.SetItemsProcessed(runs);
    s.counters["cpu_ms_per_run"] = 1e3 * (ProcessCpuSeconds() - cpuStart) / static_cast<double>(runs);
    s.counters["cores"] = Cores();
}

// Argument: threads, 0 for every core.
void Study(benchmark::State& s)
{
    const int jobs = s.range(0) == 0 ? Cores() : static_cast<int>(s.range(0));
    const modal::TModelParams nominal = Bundled();
    const modal::BandPlants plants(nominal, Band());
    const std::vector<modal::BandPlant> all = modal::ShardPlants(plants, 0, 1);
    std::int64_t runs = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : s) {
        const modal::BandStudy study = modal::RunBandStudy(nominal, Band(), all, {2, 3, 4}, Host(nullptr, jobs));
        benchmark::DoNotOptimize(study.alfas.data());
        runs += static_cast<std::int64_t>(all.size() * 3);
    }
    s.SetItemsProcessed(runs);
    s.counters["cpu_ms_per_run"] = 1e3 * (ProcessCpuSeconds() - cpuStart) / static_cast<double>(runs);
    s.counters["cores"] = Cores();
}

// The nominal plant alone over the sweep's own alfas, on one thread: the
// sweep's runs through the study, with the poles and margins of each.
void StudyOfTheSweepsRuns(benchmark::State& s)
{
    const modal::TModelParams nominal = Bundled();
    CountRuns sweep;
    modal::TModelState state;
    modal::BuildChart(state, Host(&sweep, 1));
    std::vector<float> alfas = modal::BandAlfas(nominal, 1000)->alfas;
    alfas.resize(static_cast<std::size_t>(sweep.runs));
    const modal::BandPlants plants(nominal, modal::TBand{});
    std::int64_t runs = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : s) {
        const modal::BandStudy study =
            modal::RunBandStudy(nominal, modal::TBand{}, {plants.At(0)}, alfas, Host(nullptr, 1));
        benchmark::DoNotOptimize(study.alfas.data());
        runs += static_cast<std::int64_t>(alfas.size());
    }
    s.SetItemsProcessed(runs);
    s.counters["cpu_ms_per_run"] = 1e3 * (ProcessCpuSeconds() - cpuStart) / static_cast<double>(runs);
}

void PlantFigures(benchmark::State& s)
{
    const modal::TModelParams nominal = Bundled();
    modal::TModelState design;
    design.params = nominal;
    modal::ComputeCoefficients(design, 3);
    for (auto _ : s) {
        const modal::LoopMargins m = modal::ContinuousMargins(nominal, design.coeffs);
        benchmark::DoNotOptimize(m.pm);
    }
}

BENCHMARK(Sweep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(Study)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(StudyOfTheSweepsRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(PlantFigures)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
