// The sampled controller of alfa 3.7 on the bundled settings, Ts = 1 ms and
// Td = 0.5 ms: the sampled loop's 10001 samples, its discrete margins, and
// the bisection for the largest period, the parts of the export command.
//
//   build/bin/sampled_bench

#include <benchmark/benchmark.h>

#include "bench/bundled_params.h"
#include "model/sampled/sampled_loop.h"
#include "model/sampled/sampling_period.h"
#include "model/settings/load_settings.h"
#include "model/sweep/commands.h"

namespace {

using modal::bench::BundledParams;

const modal::SampledSetup kSetup{1e-3, 5e-4, false, true};

void SampledLoop(benchmark::State& state)
{
    const modal::TModelParams params = BundledParams();
    const modal::TControllerCoeffs coeffs = modal::CoefficientsAt(params, 3.7f);
    const modal::SampledController controller = modal::DiscretiseController(params, coeffs, kSetup);
    for (auto _ : state)
        benchmark::DoNotOptimize(modal::SimulateSampledLoop(params, controller, kSetup.ts));
}
BENCHMARK(SampledLoop)->Unit(benchmark::kMillisecond);

void SampledMargins(benchmark::State& state)
{
    const modal::TModelParams params = BundledParams();
    const modal::TControllerCoeffs coeffs = modal::CoefficientsAt(params, 3.7f);
    for (auto _ : state)
        benchmark::DoNotOptimize(modal::SampledMargins(params, coeffs, kSetup));
}
BENCHMARK(SampledMargins)->Unit(benchmark::kMillisecond);

void ChoosePeriod(benchmark::State& state)
{
    const modal::TModelParams params = BundledParams();
    const modal::TControllerCoeffs coeffs = modal::CoefficientsAt(params, 3.7f);
    for (auto _ : state)
        benchmark::DoNotOptimize(modal::ChooseSamplingPeriod(params, coeffs, kSetup));
}
BENCHMARK(ChoosePeriod)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
