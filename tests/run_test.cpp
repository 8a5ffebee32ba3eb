/*
 * Checks single model runs through RunModel on two parameter sets, Defaults and Bundled. The
 * checks cover step counts, errors, coefficients, reruns that must give the same bits, and the
 * Completed and Diverged outcomes. Arithmetic faults are checked through the kind carried by
 * ArithmeticFault. Some tests also compare RunModel's lean path with RunModelAlwaysChecked and
 * RunModelUnchecked, which take the coefficients that RunModel left in the state.
 */
#include <gtest/gtest.h>

#include "model/arith.h"
#include "model/commands.h"
#include "model/run_kernel.h"
#include "test_support.h"

namespace modal {
namespace {

using test::Bits;

// dt is tay1 / 10, divided in long double and rounded to float once, which gives the float nearest
// 0.0001.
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

// Keeps the step settings of Defaults and changes only the plant and limit values.
TModelParams Bundled()
{
    TModelParams p = Defaults();
    p.x1 = 1;
    p.f0 = p.Kf = 0;
    p.Ku = 0.5f;
    p.u0 = 20;
    p.a2 = 0.2f;
    p.a1 = 0.7f;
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
    // At alfa 1 on the defaults the coefficients come out exact: Ke 1, b2 2, b1 -7.
    EXPECT_EQ(state.coeffs.Ke, 1.0f);
    EXPECT_EQ(state.coeffs.b2, 2.0f);
    EXPECT_EQ(state.coeffs.b1, -7.0f);
    // The first step sets u to Ke; the peak is at least that.
    EXPECT_GE(r.umax, 1.0f);

    // Reusing the same state for the same alfa must give identical bits, so nothing left from the
    // first run may change the second.
    TRunResult again;
    ASSERT_EQ(RunModel(state, 1.0f, again), RunOutcome::Completed);
    EXPECT_EQ(Bits(again.e), Bits(r.e));
    EXPECT_EQ(Bits(again.umax), Bits(r.umax));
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
        // Non-zero starting values make the test see that RunModel writes zeros when no step is
        // taken.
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
    // With alfa 0.05 and tfinite 100, RunModel reports Diverged instead of throwing.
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
    for (const TModelParams& params : {Defaults(), Bundled()}) {
        for (float alfa : {0.3f, 0.5f, 1.7f, 3.7f, 9.9f, -0.5f}) {
            TModelState state;
            state.params = params;
            state.params.tfinite = 2;
            TRunResult lean, checked, floor;
            const RunOutcome outcome = RunModel(state, alfa, lean);
            // The checked and unchecked runs take state.coeffs as RunModel left them, so RunModel
            // must run first for all three to use the same coefficients.
            EXPECT_EQ(RunModelAlwaysChecked(state.params, state.coeffs, checked), outcome);
            EXPECT_EQ(RunModelUnchecked(state.params, state.coeffs, floor), outcome);
            EXPECT_EQ(Bits(lean.e), Bits(checked.e)) << alfa;
            EXPECT_EQ(Bits(lean.umax), Bits(checked.umax)) << alfa;
            EXPECT_EQ(Bits(lean.e), Bits(floor.e)) << alfa;
            EXPECT_EQ(lean.steps, checked.steps);
        }
    }
}

// One fault case: the time constants and step to set, the alfa to run, and the fault kind
// expected.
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
        // Reaching this line means no fault was thrown, which fails the case.
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
    }
}

// The test names come from the name field. 1e-40 is below the smallest normal float.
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
    // Sets up state.coeffs for RunModelAlwaysChecked, which takes coefficients instead of an alfa.
    ComputeCoefficients(state, 1.0f);
    TRunResult r;
    auto kindOf = [&](auto&& run) {
        try {
            run();
        } catch (const ArithmeticFault& fault) {
            return fault.kind();
        }
        // DivisionByZero is the result when nothing is thrown, so a run without a fault fails both
        // expectations.
        return FaultKind::DivisionByZero;
    };
    EXPECT_EQ(kindOf([&] { RunModel(state, 1.0f, r); }), FaultKind::Overflow);
    EXPECT_EQ(kindOf([&] { RunModelAlwaysChecked(state.params, state.coeffs, r); }), FaultKind::Overflow);
}

TEST(RunModel, ScaledErrorBeyondFloatIsAnOverflow)
{
    TModelState state;
    state.params = Defaults();
    // 3e38 is close to the float maximum, so scaling the error by x1 goes past it.
    state.params.x1 = 3e38f;
    TRunResult r;
    EXPECT_THROW(RunModel(state, 1.0f, r), ArithmeticFault);
}

TEST(RunModel, CoefficientFaultComesBeforeTheFirstStep)
{
    TModelState state;
    state.params = Defaults();
    // With a2 at 0 the coefficient step throws before any integration step runs.
    state.params.a2 = 0;
    TRunResult r;
    EXPECT_THROW(RunModel(state, 1.0f, r), ArithmeticFault);
}

} // namespace
} // namespace modal
