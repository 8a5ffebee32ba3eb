// Runs on arbitrary plants, controllers and steps through every run kernel
// the CPU has, against the x87 kernel: for each run the same outcome, the
// same bits of e and peak |u|, the same step count, and a fault exactly where
// the x87 kernel faults.
//
// Each run takes 11 floats from the input, 4 bytes each. A float whose first
// byte has its top bit set is taken as its raw bits (subnormals, infinities,
// NaNs, the extremes); otherwise it is the bundled settings' value scaled by
// a power of two and a fraction the bytes give, with the sign they give.
// dt is made positive and tfinite cut to at most about 300 steps of it, so
// that every run ends soon (t stalls at worst).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "model/sweep/run_kernel.h"
#include "model/sweep/run_lanes.h"

namespace modal::fuzz {
namespace {

constexpr std::size_t kFloatsPerRun = 11;
constexpr std::size_t kMaxRuns = 12;
constexpr double kMaxSteps = 300;

float FloatFrom(const std::uint8_t* bytes, float typical)
{
    if (bytes[0] & 0x80) {
        float raw;
        std::memcpy(&raw, bytes, sizeof raw);
        return raw;
    }
    const int exponent = static_cast<int>(bytes[0] & 0x1f) - 16;
    const float fraction = static_cast<float>(bytes[1] | bytes[2] << 8) / 65536.0f;
    const float value = std::ldexp(typical * (1 + fraction), exponent);
    return (bytes[3] & 1) ? -value : value;
}

LaneRun RunFrom(const std::uint8_t* bytes)
{
    const float typical[kFloatsPerRun] = {0.5f, 0.7f, 0.2f, 0.001f, 0.002f, 0.0001f, 1, 1, 20, -0.7f, 0.15f};
    float v[kFloatsPerRun];
    for (std::size_t i = 0; i < kFloatsPerRun; ++i)
        v[i] = FloatFrom(bytes + 4 * i, typical[i]);
    LaneRun run{};
    TModelParams& p = run.params;
    p.Ku = v[0];
    p.a1 = v[1];
    p.a2 = v[2];
    p.tay1 = v[3];
    p.tay2 = v[4];
    p.dt = std::fabs(v[5]);
    p.x1 = v[7];
    // The steps t takes to reach tfinite, cut to the budget.
    const double steps = std::fabs(static_cast<double>(v[6]));
    const double budget = std::isfinite(steps) ? std::fmin(steps, kMaxSteps) : kMaxSteps;
    p.tfinite = static_cast<float>(budget * std::fabs(static_cast<double>(p.dt)));
    if (!std::isfinite(p.tfinite)) p.tfinite = 0;
    run.coeffs = {v[8], v[9], v[10]};
    return run;
}

LaneResult Reference(const LaneRun& run)
{
    LaneResult r;
    r.end = LaneEnd::Faulted;
    const auto fault = FaultOf([&] {
        r.outcome = *RunWithCoefficients(run.params, run.coeffs, r.result, {});
        r.end = LaneEnd::Ended;
    });
    (void)fault;
    return r;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
    std::vector<LaneRun> runs;
    for (std::size_t at = 0; at + 4 * kFloatsPerRun <= size && runs.size() < kMaxRuns; at += 4 * kFloatsPerRun)
        runs.push_back(RunFrom(data + at));
    if (runs.empty()) return;
    std::vector<LaneResult> want;
    for (const LaneRun& run : runs)
        want.push_back(Reference(run));
    for (const RunKernel kernel : {RunKernel::Avx2, RunKernel::Avx512}) {
        if (SelectRunKernel(kernel) != kernel) continue;
        std::vector<LaneResult> got(runs.size());
        RunLanes(runs, got, {}, kernel);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string where = std::string(RunKernelName(kernel)) + ", run " + std::to_string(i) + ": ";
            Expect(got[i].end == want[i].end, where + "faulted in one kernel only");
            if (want[i].end != LaneEnd::Ended) continue;
            Expect(got[i].outcome == want[i].outcome, where + "ended differently");
            using test::Bits;
            Expect(Bits(got[i].result.e) == Bits(want[i].result.e), where + "e differs");
            Expect(Bits(got[i].result.umax) == Bits(want[i].result.umax), where + "peak |u| differs");
            Expect(got[i].result.steps == want[i].result.steps, where + "step count differs");
        }
    }
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    modal::fuzz::FuzzOne(data, size);
    return 0;
}
