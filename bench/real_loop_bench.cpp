// The real loop of one alfa on the bundled settings against the run of the
// same alfa: the sweep's run alone (RunModel) and the run as the design
// check records it (ComputeResponse), the real loop's simulation alone, the
// whole study (simulation, figures, sensitivity curves), and the set-point
// figures alone with no trace kept (what a sweep's point costs).
//
//   build/bin/real_loop_bench
//
// Settings: 0 saturation only (the default), 1 with a load step, 2 with
// noise through a derivative filter (two simulations: with and without the
// noise).

#include <benchmark/benchmark.h>

#include "bench/bundled_params.h"
#include "model/loop/response.h"
#include "model/real_loop/real_loop.h"
#include "model/real_loop/real_loop_study.h"
#include "model/settings/load_settings.h"
#include "model/sweep/commands.h"

namespace {

using modal::bench::BundledParams;

constexpr float kAlfa = 3.7f;
constexpr std::int64_t kSteps = 99937; // the bundled run's

modal::TControllerCoeffs Design(const modal::TModelParams& params)
{
    modal::TModelState state;
    state.params = params;
    modal::ComputeCoefficients(state, kAlfa);
    return state.coeffs;
}

modal::TRealLoop SettingsOf(int kind, modal::TModelParams& params)
{
    modal::TRealLoop settings;
    if (kind == 1) {
        params.f0 = 1;
        params.Kf = 1;
    }
    if (kind == 2) {
        settings.noiseRms = 1e-4;
        settings.derivativeFilter = 5e-4;
    }
    return settings;
}

void OriginalRun(benchmark::State& bench)
{
    modal::TModelState state;
    state.params = BundledParams();
    for (auto _ : bench) {
        modal::TRunResult result;
        modal::ComputeCoefficients(state, kAlfa);
        modal::RunModel(state, kAlfa, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(OriginalRun)->Unit(benchmark::kMillisecond);

// The run as the design check records it, its trajectory kept: the real
// loop keeps its trace too.
void OriginalRecordedRun(benchmark::State& bench)
{
    const modal::TModelParams params = BundledParams();
    for (auto _ : bench) {
        modal::TResponse response = modal::ComputeResponse(params, kAlfa);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(OriginalRecordedRun)->Unit(benchmark::kMillisecond);

void RealLoopSimulation(benchmark::State& bench)
{
    modal::TModelParams params = BundledParams();
    const modal::TRealLoop settings = SettingsOf(static_cast<int>(bench.range(0)), params);
    const modal::TControllerCoeffs coeffs = Design(params);
    modal::RealLoopSetup setup;
    setup.saturation = settings.saturation;
    setup.noiseRms = settings.noiseRms;
    setup.derivativeFilter = settings.derivativeFilter;
    setup.disturbance = static_cast<double>(params.Kf) * params.f0;
    setup.disturbanceTime = params.tfinite / 2.0;
    for (auto _ : bench) {
        const modal::RealLoopTrace trace = modal::SimulateRealLoop(params, coeffs, setup, kSteps);
        benchmark::DoNotOptimize(trace);
    }
}
BENCHMARK(RealLoopSimulation)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void RealLoopStudy(benchmark::State& bench)
{
    modal::TModelParams params = BundledParams();
    const modal::TRealLoop settings = SettingsOf(static_cast<int>(bench.range(0)), params);
    const modal::TControllerCoeffs coeffs = Design(params);
    for (auto _ : bench) {
        const modal::RealLoopStudy study = modal::StudyRealLoop(params, coeffs, settings, kSteps);
        benchmark::DoNotOptimize(study);
    }
}
BENCHMARK(RealLoopStudy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void RealLoopFigures(benchmark::State& bench)
{
    modal::TModelParams params = BundledParams();
    const modal::TRealLoop settings = SettingsOf(static_cast<int>(bench.range(0)), params);
    const modal::TControllerCoeffs coeffs = Design(params);
    for (auto _ : bench) {
        const auto figures = modal::RealLoopSetpointOf(params, coeffs, settings, kSteps);
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(RealLoopFigures)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
