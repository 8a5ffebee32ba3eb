#include <gtest/gtest.h>

#include <cstring>
#include <stop_token>

#include "model/core/arith.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::Bits;

TModelParams Defaults()
{
    TModelParams p;
    p.x1 = p.f0 = p.Ku = p.Kf = p.u0 = p.a2 = p.a1 = 0.1f;
    p.tay1 = 0.001f;
    p.tay2 = 0.002f;
    p.factor = 10;
    p.tfinite = 10;
    p.dt = static_cast<float>(static_cast<long double>(p.tay1) / 10);
    return p;
}

TEST(RunModel, DefaultsWithAlfaOne)
{
    TModelState state;
    state.params = Defaults();
    TRunResult r;
    ASSERT_EQ(RunModel(state, 1.0f, r), RunOutcome::Completed);
    EXPECT_EQ(r.steps, 99937);
    EXPECT_NEAR(r.e, 0.299, 0.0005);
    EXPECT_EQ(state.coeffs.Ke, 1.0f);
    EXPECT_EQ(state.coeffs.b2, 2.0f);
    EXPECT_EQ(state.coeffs.b1, -7.0f);
    // The first step sets u to Ke; the peak is at least that.
    EXPECT_GE(r.umax, 1.0f);

    TRunResult again;
    ASSERT_EQ(RunModel(state, 1.0f, again), RunOutcome::Completed);
    EXPECT_EQ(Bits(again.e), Bits(r.e));
    EXPECT_EQ(Bits(again.umax), Bits(r.umax));
}

// Exact bits: a change of rounding anywhere in the step (an extra rounding,
// a contracted multiply-add, a reordered sum) changes at least one of them.
TEST(RunModel, GoldenBitsForAlfaOneOnTheDefaults)
{
    TModelState state;
    state.params = Defaults();
    TRunResult r;
    ASSERT_EQ(RunModel(state, 1.0f, r), RunOutcome::Completed);
    EXPECT_EQ(Bits(r.e), 0x3e9930d7u); // 0.299200743
    EXPECT_EQ(Bits(r.umax), 0x4162125au); // 14.1294804
    EXPECT_EQ(r.steps, 99937);
}

TEST(RunModel, WorkedExampleErrors)
{
    TModelState state;
    state.params = Defaults();
    const std::pair<float, double> expected[] = {{0.5f, 0.571}, {1.0f, 0.299}, {1.5f, 0.199}, {2.0f, 0.149}};
    for (const auto& [alfa, e] : expected) {
        TRunResult r;
        ASSERT_EQ(RunModel(state, alfa, r), RunOutcome::Completed);
        EXPECT_EQ(r.steps, 99937);
        EXPECT_NEAR(r.e, e, 0.0005) << alfa;
    }
}

TEST(RunModel, NoStepWhenTfiniteIsNotPositive)
{
    TModelState state;
    state.params = Defaults();
    for (float tfinite : {0.0f, -5.0f}) {
        state.params.tfinite = tfinite;
        TRunResult r{1, 1, 1};
        ASSERT_EQ(RunModel(state, 1.0f, r), RunOutcome::Completed);
        EXPECT_EQ(r.steps, 0);
        EXPECT_EQ(r.e, 0.0f);
        EXPECT_EQ(r.umax, 0.0f);
    }
}

TEST(RunModel, DivergesWhenTheErrorIntegralPassesTen)
{
    // A slow loop leaves q far from 1 for long: E passes 10 before the end.
    TModelState state;
    state.params = Defaults();
    state.params.tfinite = 100;
    TRunResult r;
    EXPECT_EQ(RunModel(state, 0.05f, r), RunOutcome::Diverged);
}

TEST(RunModel, ScaledErrorMayExceedTenOnlyThroughX1)
{
    TModelState state;
    state.params = Defaults();
    state.params.x1 = 100;
    TRunResult r;
    ASSERT_EQ(RunModel(state, 0.5f, r), RunOutcome::Completed);
    EXPECT_GT(r.e, 10.0f); // the bound is on E, before scaling
}

// The lean path with its rare re-check must give the same bits as checking
// every operation, and as the unchecked floor, on ordinary runs.
TEST(RunModel, LeanPathMatchesTheFullyCheckedAndUncheckedRuns)
{
    for (const TModelParams& params : {Defaults(), test::BundledParams()}) {
        for (float alfa : {0.3f, 0.5f, 1.7f, 3.7f, 9.9f, -0.5f}) {
            TModelState state;
            state.params = params;
            state.params.tfinite = 2;
            TRunResult lean, checked, floor;
            const RunOutcome outcome = RunModel(state, alfa, lean);
            EXPECT_EQ(RunModelAlwaysChecked(state.params, state.coeffs, checked), outcome);
            EXPECT_EQ(RunModelUnchecked(state.params, state.coeffs, floor), outcome);
            EXPECT_EQ(Bits(lean.e), Bits(checked.e)) << alfa;
            EXPECT_EQ(Bits(lean.umax), Bits(checked.umax)) << alfa;
            EXPECT_EQ(Bits(lean.e), Bits(floor.e)) << alfa;
            EXPECT_EQ(lean.steps, checked.steps);
        }
    }
}

struct RunFaultCase {
    const char* name;
    float tay1, tay2, dt;
    float alfa;
    FaultKind kind;
};

class RunFault : public testing::TestWithParam<RunFaultCase> { };

TEST_P(RunFault, IsRaisedWhereItHappens)
{
    const RunFaultCase& c = GetParam();
    TModelState state;
    state.params = Defaults();
    state.params.tay1 = c.tay1;
    state.params.tay2 = c.tay2;
    state.params.dt = c.dt;
    TRunResult r;
    try {
        RunModel(state, c.alfa, r);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, RunFault,
    testing::Values(RunFaultCase{"Tay1Zero", 0.0f, 0.002f, 0.0001f, 1.0f, FaultKind::InvalidOperation},
        RunFaultCase{"Tay2Zero", 0.001f, 0.0f, 0.0001f, 1.0f, FaultKind::InvalidOperation},
        RunFaultCase{"DtZero", 0.001f, 0.002f, 0.0f, 1.0f, FaultKind::InvalidOperation},
        // A lag far shorter than the step makes the chain blow up past the float range.
        RunFaultCase{"StateBeyondFloat", 1e-40f, 0.002f, 0.0001f, 1.0f, FaultKind::Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunModel, OverflowIsFoundAtTheSameStepAsWithEveryOperationChecked)
{
    TModelState state;
    state.params = Defaults();
    state.params.tay1 = 1e-40f;
    ComputeCoefficients(state, 1.0f);
    TRunResult r;
    auto kindOf = [&](auto&& run) {
        try {
            run();
        } catch (const ArithmeticFault& fault) {
            return fault.kind();
        }
        return FaultKind::DivisionByZero;
    };
    EXPECT_EQ(kindOf([&] { RunModel(state, 1.0f, r); }), FaultKind::Overflow);
    EXPECT_EQ(kindOf([&] { RunModelAlwaysChecked(state.params, state.coeffs, r); }), FaultKind::Overflow);
}

// The fast path looks for faults only at the ends of blocks of 1024 steps.
// A step of 1e-12 s with tay1 a little under dt/2 makes the first lag's
// Euler update unstable: the chain grows by a steady factor per step and
// overflows long before the error integral, a sum of terms of size dt, can
// pass 10. tay1 places the fault.
struct FaultPositionCase {
    const char* name;
    float tay1;
    float tfinite;
    std::int64_t stepsBeforeFault; // steps completed when the faulting one starts
};

class RunFaultPosition : public testing::TestWithParam<FaultPositionCase> { };

struct Faulted {
    FaultKind kind;
    RunProgress at;
};

template <typename Run> Faulted FaultOf(Run&& run)
{
    RunProgress g;
    try {
        run(g);
    } catch (const ArithmeticFault& fault) {
        return {fault.kind(), g};
    }
    ADD_FAILURE() << "no fault";
    return {FaultKind::DivisionByZero, g};
}

TEST_P(RunFaultPosition, IsTheAlwaysCheckedRunsFaultWithTheSameState)
{
    const FaultPositionCase& c = GetParam();
    TModelState state;
    state.params = Defaults();
    state.params.dt = 1e-12f;
    state.params.tay1 = c.tay1;
    state.params.tfinite = c.tfinite;
    ComputeCoefficients(state, 1.0f);
    const RunConstants k = RunConstants::From(state.params, state.coeffs);

    const Faulted checked = FaultOf([&](RunProgress& g) { RunStepsAlwaysChecked(g, k, c.tfinite); });
    const Faulted fast = FaultOf([&](RunProgress& g) { RunSteps(g, k, c.tfinite); });
    EXPECT_EQ(checked.kind, FaultKind::Overflow);
    EXPECT_EQ(checked.at.steps, c.stepsBeforeFault);
    EXPECT_EQ(fast.kind, checked.kind);
    EXPECT_EQ(fast.at.steps, checked.at.steps);
    EXPECT_EQ(Bits(fast.at.umax), Bits(checked.at.umax));
    // The state as assigned up to the faulting operation, bit for bit.
    EXPECT_EQ(std::memcmp(&fast.at.s, &checked.at.s, sizeof(RunState)), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RunFaultPosition,
    testing::Values(FaultPositionCase{"InTheFirstBlock", 1e-13f, 1e-7f, 66},
        // The faulting step is the block's last: the infinity must reach the
        // state within that step.
        FaultPositionCase{"InTheLastStepOfABlock", 0x1.068662p-41f, 1e-7f, 1023},
        FaultPositionCase{"InTheFirstStepOfTheNextBlock", 0x1.068664p-41f, 1e-7f, 1024},
        // The run ends 95 steps after the fault, inside the same block: run
        // unchecked, the NaN the overflow left in E fails the E > 10 test and
        // the block reports the run completed. Only looking at the state
        // before the outcome keeps that outcome from being used.
        FaultPositionCase{"InTheRunsLastPartialBlock", 1e-12f / 2.05f, 2.9e-9f, 2805}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunModel, RunAheadGivesUpOnceStopIsRequested)
{
    TModelState state;
    state.params = Defaults();
    std::stop_source source;
    TRunResult r;
    const auto whole = RunModelUnlessStopped(state, 1.0f, r, source.get_token());
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, RunOutcome::Completed);
    EXPECT_EQ(r.steps, 99937);

    source.request_stop();
    TRunResult stopped;
    EXPECT_FALSE(RunModelUnlessStopped(state, 1.0f, stopped, source.get_token()).has_value());
    EXPECT_EQ(stopped.steps, 0);
}

TEST(RunModel, ScaledErrorBeyondFloatIsAnOverflow)
{
    TModelState state;
    state.params = Defaults();
    state.params.x1 = 3e38f;
    TRunResult r;
    EXPECT_THROW(RunModel(state, 1.0f, r), ArithmeticFault);
}

TEST(RunModel, CoefficientFaultComesBeforeTheFirstStep)
{
    TModelState state;
    state.params = Defaults();
    state.params.a2 = 0;
    TRunResult r;
    EXPECT_THROW(RunModel(state, 1.0f, r), ArithmeticFault);
}

} // namespace
} // namespace modal
