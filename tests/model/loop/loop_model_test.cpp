// The design check's linear model of one Euler step against the run itself:
// both come from the equations of model/sweep/run_kernel.h, so the matrix applied
// to the state before a step of the real run predicts the state after it,
// to within the rounding of the run's float stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/loop/loop_model.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"
#include "tests/loop_referee.h"
#include "tests/test_support.h"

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

using test::RefereeAnswer;

std::complex<double> ComplexOf(const std::vector<std::string>& line)
{
    return {std::stod(line.at(1)), std::stod(line.at(2))};
}

class LoopAgainstTheReferee : public testing::TestWithParam<test::RefereePlant> { };

// The design check's eight poles, the Euler step's spectral radius and both
// stability verdicts against the referee's 80 digits: the slow poles of a
// small alfa stay accurate beside fast ones 1e5 times larger, and the radius
// of a step whose eigenvalues cluster at 1 comes out to the last digit.
TEST_P(LoopAgainstTheReferee, PolesAndEulerSpectralRadius)
{
    const TModelParams p = test::ParamsOf(GetParam());
    const TControllerCoeffs c = test::DesignOf(p, GetParam().alfa);
    const LoopValues v = LoopValues::Of(p, c);
    TResponse r;
    ComputePoles(p, c, r);
    const std::vector<RefereeAnswer> answers = test::AskReferee({{"poles", v}, {"step", v}});
    ASSERT_EQ(answers.size(), 2u) << "the referee gave nothing";

    const RefereeAnswer& poles = answers[0];
    ASSERT_EQ(r.poles.size(), poles.size());
    for (std::size_t i = 0; i < poles.size(); ++i) {
        const std::complex<double> expected = ComplexOf(poles[i]);
        const auto nearest = std::min_element(r.poles.begin(), r.poles.end(),
            [&](const auto& x, const auto& y) { return std::abs(x - expected) < std::abs(y - expected); });
        EXPECT_LE(std::abs(*nearest - expected), 1e-9 * std::abs(expected)) << "pole " << expected;
        // A real pole prints without "+0.0000j".
        if (expected.imag() == 0) {
            EXPECT_EQ(nearest->imag(), 0) << "pole " << expected;
        }
    }
    for (const std::complex<double>& pole : r.poles)
        EXPECT_EQ(std::count(r.poles.begin(), r.poles.end(), pole),
            std::count(r.poles.begin(), r.poles.end(), std::conj(pole)));
    EXPECT_EQ(r.stable, ComplexOf(poles[0]).real() < 0);

    const RefereeAnswer& step = answers[1];
    ASSERT_EQ(step.size(), 2u);
    const double radius = std::stod(step[0].at(1));
    EXPECT_NEAR(r.eulerSpectralRadius, radius, 1e-15);
    EXPECT_EQ(r.stableAsSimulated, step[1].at(1) == "1");
}

INSTANTIATE_TEST_SUITE_P(Plants, LoopAgainstTheReferee, testing::ValuesIn(test::kRefereePlants),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace modal
