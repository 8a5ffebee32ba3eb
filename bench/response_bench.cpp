// The design check of one alfa on the bundled settings: the recorded run
// with its figures, the poles and the Euler step's spectral radius, as the
// check window computes them when it opens.
//
//   build/bin/response_bench
//
// Beside it, the run of the sweep alone for the same alfa, and the poles
// alone, so the cost of recording and of the eigenvalues shows.

#include <benchmark/benchmark.h>

#include "model/commands.h"
#include "model/response.h"

namespace {

modal::TModelParams BundledParams()
{
    modal::TModelState state;
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    modal::LoadSettings(state, host);
    return state.params;
}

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
