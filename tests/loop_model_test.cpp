// The design check's linear model of one Euler step against the run itself:
// both come from the equations of model/run_kernel.h, so the matrix applied
// to the state before a step of the real run predicts the state after it,
// to within the rounding of the run's float stores.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/commands.h"
#include "model/loop_model.h"
#include "model/run_kernel.h"
#include "test_support.h"

namespace modal {
namespace {

using Vector10 = Eigen::Matrix<double, 10, 1>;

// The step matrix's ten states, taken from the run's state before a step:
// at that point mPrev1 is m4 itself and mPrev2 is m4 one step back.
Vector10 StepStates(const RunState& s)
{
    Vector10 x;
    x << s.q, s.q1, s.q2, s.m0, s.m1, s.m2, s.m3, s.m4, s.mPrev2, s.u;
    return x;
}

struct EulerCase {
    const char* name;
    float alfa;
    std::int64_t stepsBefore; // made before the compared ones
};

class EulerStepAgainstTheRun : public testing::TestWithParam<EulerCase> { };

TEST_P(EulerStepAgainstTheRun, PredictsEachNextStateWithinRounding)
{
    const EulerCase& c = GetParam();
    TModelState state;
    state.params = test::BundledParams();
    ComputeCoefficients(state, c.alfa);
    const RunConstants k = RunConstants::From(state.params, state.coeffs);
    const Matrix10 step = EulerStepMatrix(LoopValues::Of(state.params, state.coeffs));
    // The set point enters the control alone: u = Ke (1 - ...).
    Vector10 input = Vector10::Zero();
    input(kU) = state.coeffs.Ke;

    RunProgress g;
    ASSERT_FALSE(StepsOf<true>(g, k, state.params.tfinite, c.stepsBefore).has_value());
    constexpr std::int64_t kCompared = 400;
    // Each stored value is rounded to float, and the rounding of one feeds
    // the next within the step (q1 into q2, the chain into m4, m4 into u):
    // a few units of float rounding of the terms' magnitudes bound the gap.
    constexpr double kRoundings = 4 * std::numeric_limits<float>::epsilon();
    RunState before = g.s;
    std::int64_t compared = 0;
    double worst = 0; // the largest gap as a share of its bound
    const auto outcome = StepsOf<true>(g, k, state.params.tfinite, kCompared, [&](const RunProgress& now) {
        const Vector10 x = StepStates(before);
        const Vector10 predicted = step * x + input;
        const Vector10 magnitude = step.cwiseAbs() * x.cwiseAbs() + input.cwiseAbs();
        Vector10 actual;
        actual << now.s.q, now.s.q1, now.s.q2, now.s.m0, now.s.m1, now.s.m2, now.s.m3, now.s.m4, before.mPrev1, now.s.u;
        for (int i = 0; i < 10; ++i) {
            const double bound = kRoundings * magnitude(i) + std::numeric_limits<float>::denorm_min();
            const double gap = std::fabs(actual(i) - predicted(i));
            EXPECT_LE(gap, bound) << "state " << i << " after step " << now.steps;
            worst = std::max(worst, gap / bound);
        }
        before = now.s;
        ++compared;
    });
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(compared, kCompared);
    // The state moves: the comparison is not of zeros against zeros.
    EXPECT_NE(StepStates(before).norm(), 0);
    RecordProperty("worst_gap_share_of_bound", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(BundledSettings, EulerStepAgainstTheRun,
    testing::Values(EulerCase{"OptimumFromRest", 3.7f, 0}, EulerCase{"OptimumSettling", 3.7f, 20000},
        EulerCase{"UnstableLoopGrowing", 60.0f, 15000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace modal
