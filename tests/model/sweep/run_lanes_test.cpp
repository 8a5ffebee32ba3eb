#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "model/core/arith.h"
#include "model/sweep/commands.h"
#include "model/sweep/lane_block.h"
#include "model/sweep/run_kernel.h"
#include "model/sweep/run_lanes.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::Bits;

// A block whose every lane is a plain loop (every constant 1, dt = 1 ms) at
// rest, running until tfinite; a test sets its lane 1 apart.
LaneBlock NeutralBlock(double tfinite)
{
    LaneBlock b{};
    for (int i = 0; i < kMaxLanes; ++i) {
        b.Ku[i] = b.a1[i] = b.invA2[i] = b.tay1[i] = b.tay2[i] = b.Ke[i] = 1;
        b.dt[i] = 0.001;
        b.dt2[i] = 0.001 * 0.001;
        b.tfinite[i] = tfinite;
    }
    return b;
}

// One step of every lane of the kernel's width.
LaneEvents AdvanceEveryLaneOnce(RunKernel kernel, LaneBlock& b)
{
    return kernel == RunKernel::Avx512 ? AdvanceLanesAvx512(b, 0xff, 1) : AdvanceLanesAvx2(b, 0xf, 1);
}

// The run as the x87 kernel makes it, a fault included.
LaneResult X87Reference(const LaneRun& run)
{
    LaneResult r;
    try {
        r.outcome = *RunWithCoefficients(run.params, run.coeffs, r.result, {});
        r.end = LaneEnd::Ended;
    } catch (const ArithmeticFault&) {
        r.end = LaneEnd::Faulted;
    }
    return r;
}

// Gives the steps the runs made in all.
std::int64_t ExpectSameRuns(const std::vector<LaneRun>& runs, RunKernel kernel)
{
    std::vector<LaneResult> results(runs.size());
    RunLanes(runs, results, {}, kernel);
    std::int64_t steps = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const LaneResult want = X87Reference(runs[i]);
        const LaneResult& got = results[i];
        SCOPED_TRACE(::testing::Message() << "run " << i << " Ku=" << runs[i].params.Ku << " Ke="
                                          << runs[i].coeffs.Ke);
        EXPECT_EQ(static_cast<int>(got.end), static_cast<int>(want.end));
        EXPECT_EQ(static_cast<int>(got.outcome), static_cast<int>(want.outcome));
        if (want.end != LaneEnd::Ended || got.end != LaneEnd::Ended) continue;
        EXPECT_EQ(Bits(got.result.e), Bits(want.result.e));
        EXPECT_EQ(Bits(got.result.umax), Bits(want.result.umax));
        EXPECT_EQ(got.result.steps, want.result.steps);
        steps += want.result.steps;
    }
    return steps;
}

std::vector<LaneRun> BundledRuns(int count, float step)
{
    std::vector<LaneRun> runs;
    const TModelParams p = test::BundledParams();
    float alfa = p.alfa1;
    for (int i = 0; i < count; ++i) {
        runs.push_back({p, CoefficientsAt(p, alfa)});
        alfa = Store(X(alfa) + X(step));
    }
    return runs;
}

class EachKernel : public ::testing::TestWithParam<RunKernel> {
protected:
    void SetUp() override
    {
        if (SelectRunKernel(GetParam()) != GetParam()) GTEST_SKIP() << "this CPU lacks the kernel";
    }
    void TearDown() override { SelectRunKernel(BestRunKernel()); }
};

// Every kernel gives the x87 kernel's bits for the bundled sweep's 95 runs,
// handing it only a few steps: a bound that has grown loose (or a proof
// that fails on ordinary values) would hand it many more.
TEST_P(EachKernel, BundledSweepBitForBit)
{
    const std::int64_t before = X87StepsInLanes();
    const std::int64_t steps = ExpectSameRuns(BundledRuns(95, 0.1f), GetParam());
    const std::int64_t byX87 = X87StepsInLanes() - before;
    RecordProperty("steps", std::to_string(steps));
    RecordProperty("steps_by_x87", std::to_string(byX87));
    EXPECT_EQ(steps, 95 * 99937);
    EXPECT_LT(byX87, steps / 10000) << "of " << steps << " steps";
}

// Lanes that end at different steps, fault, or stall are each their own
// run: diverging, overflowing, dividing by zero and stalling among ordinary
// runs in one batch, more runs than lanes.
TEST_P(EachKernel, EndsAndFaultsAsTheX87Kernel)
{
    std::vector<LaneRun> runs = BundledRuns(11, 0.9f);
    const TModelParams p = test::BundledParams();
    const auto with = [&](auto change) {
        LaneRun run{p, CoefficientsAt(p, 3)};
        change(run);
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(runs.size() % 5), run);
    };
    with([](LaneRun& r) { r.coeffs.Ke *= -1; }); // unstable: E passes 10
    with([](LaneRun& r) { r.coeffs.Ke = 1e30f; }); // a store overflows
    with([](LaneRun& r) { r.params.a2 = 0; }); // division by zero
    with([](LaneRun& r) { r.params.tay2 = 0; }); // invalid 0/0
    with([](LaneRun& r) { r.params.tfinite = 1e6f; r.params.dt = 0.01f; }); // t stalls
    with([](LaneRun& r) { r.params.x1 = 3e38f; }); // e overflows at the end
    with([](LaneRun& r) { r.params.tfinite = 0; }); // no step
    with([](LaneRun& r) { r.params.Ku = 1e-30f; r.params.tfinite = 0.01f; }); // tiny values
    with([](LaneRun& r) { // NaNs of full payload: e is the NaN x87 picks
        r.coeffs.Ke = r.params.x1 = std::bit_cast<float>(0xffffffffu);
        r.params.tfinite = 0.01f;
    });
    ExpectSameRuns(runs, GetParam());
}

// Random plants and controllers, the lanes' constants all different.
TEST_P(EachKernel, RandomRunsBitForBit)
{
    std::mt19937 random(20261216);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<LaneRun> runs;
    for (int i = 0; i < 24; ++i) {
        TModelParams p = test::BundledParams();
        p.Ku = 0.05f + 2 * unit(random);
        p.a1 = 0.1f + unit(random);
        p.a2 = 0.05f + unit(random) / 2;
        p.tfinite = 0.5f;
        runs.push_back({p, CoefficientsAt(p, 0.5f + 8 * unit(random))});
    }
    ExpectSameRuns(runs, GetParam());
}

// Steps longer than a second. The criterion passes 10 within ten such
// steps unless q moves slowly, so these are the bundled loop slowed 1000
// times, run for 9 s with dt from 1.5 to 3.25 s, with its controllers, and
// the same controllers on plants with a gain so small that q stays near 0
// and 1 - q is inexact in double at every step, where the criterion's
// bound rests on its term scaled by dt. Every run goes into the lanes.
TEST_P(EachKernel, StepsAboveOneSecondBitForBit)
{
    constexpr float kSlower = 1000;
    TModelParams p = test::BundledParams();
    p.a1 *= kSlower;
    p.a2 *= kSlower * kSlower;
    p.tay1 *= kSlower;
    p.tay2 *= kSlower;
    p.tfinite = 9;
    std::vector<LaneRun> runs;
    for (const float dt : {1.5f, 2.f, 3.25f}) {
        p.dt = dt;
        for (const float alfa : {1.f, 3.f, 5.f}) {
            const TControllerCoeffs c = CoefficientsAt(p, alfa / kSlower);
            runs.push_back({p, c});
            TModelParams faint = p;
            faint.Ku = 1e-20f * alfa;
            runs.push_back({faint, c});
        }
    }
    const std::int64_t lanedBefore = RunsInLanes();
    const std::int64_t steps = ExpectSameRuns(runs, GetParam());
    EXPECT_EQ(steps, 6 * (6 + 5 + 3)); // every run completed
    if (GetParam() != RunKernel::X87) {
        EXPECT_EQ(RunsInLanes() - lanedBefore, static_cast<std::int64_t>(runs.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EachKernel,
    ::testing::Values(RunKernel::X87, RunKernel::Avx2, RunKernel::Avx512),
    [](const auto& info) { return std::string(RunKernelName(info.param)); });

// q + q1*dt built a hair above the midpoint between 1 and the next float:
// 1 + 2^-24 + 2^-60. Rounded to double first it is the midpoint itself and
// goes to 1 (ties to even); the x87 kernel keeps the hair and rounds up. The
// vector kernel must hand this step to the x87 kernel.
TEST(VectorKernel, StepNearARoundingBoundaryGoesToTheX87Kernel)
{
    const float q1 = 1 + 0x1p-12f;
    const float dt = (1 - 0x1p-12f + 0x1p-24f) * 0x1p-24f;
    ASSERT_EQ(static_cast<long double>(q1) * dt, 0x1p-24L + 0x1p-60L);
    ASSERT_EQ(static_cast<float>(1.0 + static_cast<double>(q1) * dt), 1.0f);
    ASSERT_EQ(static_cast<float>(1.0L + static_cast<long double>(q1) * dt), 1 + 0x1p-23f);

    for (const RunKernel kernel : {RunKernel::Avx2, RunKernel::Avx512}) {
        if (SelectRunKernel(kernel) != kernel) continue;
        SCOPED_TRACE(RunKernelName(kernel));
        LaneBlock b = NeutralBlock(1);
        b.q[1] = 1;
        b.q1[1] = q1;
        b.dt[1] = dt;
        b.dt2[1] = static_cast<double>(dt) * dt;
        const LaneEvents events = AdvanceEveryLaneOnce(kernel, b);
        EXPECT_EQ(events.needX87, 2u);
        EXPECT_EQ(b.q[1], 1.0); // the step was not taken
        EXPECT_EQ(b.steps[0], 0.0);
    }
    SelectRunKernel(BestRunKernel());
}

// The criterion with dt = 1 + 2^-23 where the double evaluation's float
// differs from the x87 kernel's: 1 - q, q = 2^-54 + 2^-77, rounds to 1 -
// 2^-53 in double but to 1 through extended (a tie, to even), so E =
// 2^-24 + (1 - q)*dt lands 2^-52 below the midpoint 1 + 3*2^-24 in double
// and on it in extended, which rounds up. The vector kernel must hand the
// step to the x87 kernel.
TEST(VectorKernel, CriterionNearARoundingBoundaryWithDtAboveOne)
{
    const float q = 0x1p-54f + 0x1p-77f;
    const float dt = 1 + 0x1p-23f;
    const float E = 0x1p-24f;
    const long double x87 = E + static_cast<long double>(static_cast<double>(1 - static_cast<long double>(q))) * dt;
    ASSERT_EQ(static_cast<float>(x87), 1 + 0x1p-22f);
    ASSERT_EQ(static_cast<float>(E + (1 - static_cast<double>(q)) * dt), 1 + 0x1p-23f);

    for (const RunKernel kernel : {RunKernel::Avx2, RunKernel::Avx512}) {
        if (SelectRunKernel(kernel) != kernel) continue;
        SCOPED_TRACE(RunKernelName(kernel));
        LaneBlock b = NeutralBlock(10);
        b.q[1] = q;
        b.E[1] = E;
        b.dt[1] = dt;
        b.dt2[1] = static_cast<double>(dt) * dt;
        const LaneEvents events = AdvanceEveryLaneOnce(kernel, b);
        EXPECT_EQ(events.needX87, 2u);
        EXPECT_EQ(b.E[1], E); // the step was not taken
        EXPECT_EQ(b.steps[0], 0.0);
    }
    SelectRunKernel(BestRunKernel());
}

// Whole runs through a step whose float the bound cannot prove: of the
// bundled sweep's 9 494 015 steps one is such, in the run of alfa 5.0 (the
// 46th). The kernel hands it to the x87 kernel between its own steps, and
// the runs end as the x87 kernel's.
TEST(VectorKernel, RunThroughARoundingBoundaryIsTheX87Kernels)
{
    const std::vector<LaneRun> bundled = BundledRuns(46, 0.1f);
    const std::vector<LaneRun> runs{bundled[45], bundled[44], bundled[45]};
    bool any = false;
    for (const RunKernel kernel : {RunKernel::Avx2, RunKernel::Avx512}) {
        if (SelectRunKernel(kernel) != kernel) continue;
        SCOPED_TRACE(RunKernelName(kernel));
        any = true;
        const std::int64_t before = X87StepsInLanes();
        ExpectSameRuns(runs, kernel);
        EXPECT_EQ(X87StepsInLanes() - before, 2);
    }
    SelectRunKernel(BestRunKernel());
    if (!any) GTEST_SKIP() << "no vector kernel on this CPU";
}

} // namespace
} // namespace modal
