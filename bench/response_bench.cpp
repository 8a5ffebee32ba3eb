// The design check of one alfa on the bundled settings: the recorded run
// with its figures, the poles and the Euler step's spectral radius, as the
// check window computes them when it opens.
//
//   build/bin/response_bench
//
// Beside it, the run of the sweep alone for the same alfa, and the poles
// alone, so the cost of recording and of the eigenvalues shows.

#include <benchmark/benchmark.h>

#include "bench/bundled_params.h"
#include "model/loop/alfa_view.h"
#include "model/loop/ideal_response.h"
#include "model/loop/loop_margins.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "model/sweep/refined_optimum.h"

namespace {

using modal::bench::BundledParams;

void DesignCheck(benchmark::State& bench)
{
    const modal::TModelParams params = BundledParams();
    const float alfa = static_cast<float>(bench.range(0)) / 10;
    for (auto _ : bench) {
        modal::TResponse response = modal::ComputeResponse(params, alfa);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(DesignCheck)->Arg(37)->Arg(600)->Unit(benchmark::kMillisecond);

// What the design check needs when it opens: the recorded run with its
// poles, the margins both ways, the ideal response on the run's grid and the
// noise of the control against it.
void DesignCheckAtOpen(benchmark::State& bench)
{
    const modal::TModelParams params = BundledParams();
    const float alfa = static_cast<float>(bench.range(0)) / 10;
    for (auto _ : bench) {
        const modal::TResponse response = modal::ComputeResponse(params, alfa);
        const modal::LoopMargins margins = modal::ContinuousMargins(params, response.coeffs);
        const modal::LoopMargins simulated = modal::SimulatedMargins(params, response.coeffs);
        const modal::IdealResponse ideal =
            modal::ComputeIdealResponse(params, response.coeffs, response.trajectory.size());
        const modal::ControlNoise noise = modal::MeasureControlNoise(response, ideal);
        benchmark::DoNotOptimize(margins);
        benchmark::DoNotOptimize(simulated);
        benchmark::DoNotOptimize(noise);
    }
}
BENCHMARK(DesignCheckAtOpen)->Arg(37)->Unit(benchmark::kMillisecond);

void MarginsBothWays(benchmark::State& bench)
{
    modal::TModelState state;
    state.params = BundledParams();
    modal::ComputeCoefficients(state, 3.7f);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(modal::ContinuousMargins(state.params, state.coeffs));
        benchmark::DoNotOptimize(modal::SimulatedMargins(state.params, state.coeffs));
    }
}
BENCHMARK(MarginsBothWays)->Unit(benchmark::kMillisecond);

void IdealResponseOnTheRunsGrid(benchmark::State& bench)
{
    modal::TModelState state;
    state.params = BundledParams();
    modal::ComputeCoefficients(state, 3.7f);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(modal::ComputeIdealResponse(state.params, state.coeffs, 99937));
    }
}
BENCHMARK(IdealResponseOnTheRunsGrid)->Unit(benchmark::kMillisecond);

// The alfa view of the bundled settings: 591 alfas up to the boundary, and
// both boundaries.
void AlfaView(benchmark::State& bench)
{
    const modal::TModelParams params = BundledParams();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(modal::ComputeAlfaView(params));
    }
}
BENCHMARK(AlfaView)->Unit(benchmark::kMillisecond);

// The refined limit after the bundled sweep: bisection between alfa 3.6 and
// alfa** = 3.7 (the sweep's own floats) down to adjacent floats.
void RefinedLimitAfterTheSweep(benchmark::State& bench)
{
    const modal::TModelParams params = BundledParams();
    modal::SweepFindings findings;
    findings.exceeded = true;
    findings.alfaU = 3.6999986f;
    findings.withinBeforeU = true;
    findings.alfaWithin = 3.5999987f;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(modal::RefineLimit(params, findings));
    }
}
BENCHMARK(RefinedLimitAfterTheSweep)->Unit(benchmark::kMillisecond);

void RunModelAlone(benchmark::State& bench)
{
    modal::TModelState state;
    state.params = BundledParams();
    const float alfa = static_cast<float>(bench.range(0)) / 10;
    for (auto _ : bench) {
        modal::TRunResult result;
        benchmark::DoNotOptimize(modal::RunModel(state, alfa, result));
    }
}
BENCHMARK(RunModelAlone)->Arg(37)->Unit(benchmark::kMillisecond);

void PolesAlone(benchmark::State& bench)
{
    modal::TModelState state;
    state.params = BundledParams();
    modal::ComputeCoefficients(state, 3.7f);
    for (auto _ : bench) {
        modal::TResponse response;
        modal::ComputePoles(state.params, state.coeffs, response);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(PolesAlone)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
