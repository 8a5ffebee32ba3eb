#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "model/loop/ideal_response.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::BundledParams;

TModelParams WithFactor(int factor, float tfinite)
{
    TModelParams p = BundledParams();
    p.factor = factor;
    p.dt = static_cast<float>(static_cast<long double>(p.tay1) / factor);
    p.tfinite = tfinite;
    return p;
}

// The ideal response as tests/ideal_reference.py computes it with
// scipy.signal from the loop's transfer functions, at (i + 1) dt.
std::vector<std::pair<double, double>> ReferenceResponse(
    const TModelParams& p, const TControllerCoeffs& c, std::size_t steps)
{
    std::ostringstream command;
    command.precision(17);
    command << "/usr/bin/python3 " << MODAL_TESTS_DIR << "/ideal_reference.py";
    for (double v : {double(p.Ku), double(p.a1), double(p.a2), double(p.tay1), double(p.tay2), double(c.Ke),
             double(c.b1), double(c.b2), double(p.dt)})
        command << ' ' << v;
    command << ' ' << steps;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.str().c_str(), "r"), pclose);
    std::vector<std::pair<double, double>> rows;
    double q, u;
    while (pipe && std::fscanf(pipe.get(), "%lf %lf", &q, &u) == 2)
        rows.emplace_back(q, u);
    return rows;
}

// Over the first two seconds, at the optimum, at alfa 0.5 (b1 and b2
// negative) and at alfa 40, q and u agree with the independent computation,
// and so does the overshoot: exactly 0 where q stays below 1 (the optimum
// and alfa 0.5), and alfa 40's small one, 0.0108 %, to 1e-6 %. The faster
// loop of alfa 40 is held to scipy's own accuracy for it, 1e-8 in q.
TEST(IdealResponse, AgreesWithScipy)
{
    const TModelParams p = BundledParams();
    const std::size_t steps = 20000;
    const struct {
        float alfa;
        bool overshoots;
        double qTolerance;
    } cases[] = {{3.7f, false, 1e-9}, {0.5f, false, 1e-9}, {40, true, 1e-8}};
    for (const auto [alfa, overshoots, qTolerance] : cases) {
        SCOPED_TRACE(alfa);
        TModelState state;
        state.params = p;
        ComputeCoefficients(state, alfa);
        const IdealResponse ideal = ComputeIdealResponse(p, state.coeffs, steps);
        const auto reference = ReferenceResponse(p, state.coeffs, steps);
        ASSERT_EQ(reference.size(), steps) << "the reference script gave nothing";
        double dq = 0, du = 0;
        for (std::size_t i = 0; i < steps; ++i) {
            dq = std::max(dq, std::fabs(ideal.q[i] - reference[i].first));
            du = std::max(du, std::fabs(ideal.u[i] - reference[i].second));
        }
        EXPECT_LT(dq, qTolerance);
        EXPECT_LT(du, 1e-8 * state.coeffs.Ke);
        double qMax = 0;
        for (const auto& [q, u] : reference)
            qMax = std::max(qMax, q);
        ASSERT_EQ(qMax > 1, overshoots) << qMax;
        if (overshoots)
            EXPECT_NEAR(ideal.overshootPct, 100 * (qMax - 1), 1e-6);
        else
            EXPECT_EQ(ideal.overshootPct, 0);
    }
}

// With a small step the run comes to the exact loop: q agrees to Euler's
// error, and u differs by the rounding noise of the differences alone,
// which has no mean.
TEST(IdealResponse, AgreesWithTheSimulationForASmallStep)
{
    const TModelParams p = WithFactor(100, 1);
    const TResponse r = ComputeResponse(p, 3.7f);
    const IdealResponse ideal = ComputeIdealResponse(p, r.coeffs, r.trajectory.size());
    ASSERT_TRUE(ideal.valid);
    ASSERT_EQ(ideal.q.size(), r.trajectory.size());
    double dq = 0;
    for (std::size_t i = 0; i < ideal.q.size(); ++i)
        dq = std::max(dq, std::fabs(ideal.q[i] - r.trajectory.q[i]));
    EXPECT_LT(dq, 5e-5);
    // The mean of u - u_ideal over windows of 1000 steps after 0.1 s is far
    // below the noise itself.
    const ControlNoise noise = MeasureControlNoise(r, ideal);
    ASSERT_TRUE(noise.measured);
    for (std::size_t start = 10000; start + 1000 <= ideal.u.size(); start += 1000) {
        double sum = 0;
        for (std::size_t i = start; i < start + 1000; ++i)
            sum += r.trajectory.u[i] - ideal.u[i];
        EXPECT_LT(std::fabs(sum / 1000), 0.1 * noise.rms) << start;
    }
    EXPECT_NEAR(ideal.u.front(), r.coeffs.Ke, 0.01 * r.coeffs.Ke);
}

// The bundled example at its step: the figures agree with the run's, and
// the verdict on the peak control follows the step as the user sees it
// (alfa 0.5: a peak of 1.1 / 4.7 / 19 for factor 5 / 10 / 20 against an
// ideal 0.27; the optimum: the peak is Ke, the first step's control, until
// factor 20; alfa 2.7 and 3.0: the loop has settled long before the peaks
// of 10.97 at 6.07 s and 13.12, against ideal peaks of 7.87 and 10.80). The
// verdict is held against scipy's ideal peak: noise whenever the run's peak
// is more than 1 % above it.
struct NoiseCase {
    const char* name;
    int factor;
    float alfa;
    bool setsPeak;
};

class NoiseVerdict : public testing::TestWithParam<NoiseCase> { };

TEST_P(NoiseVerdict, SaysWhetherNoiseSetsThePeak)
{
    const NoiseCase& c = GetParam();
    const TModelParams p = WithFactor(c.factor, 10);
    const TResponse r = ComputeResponse(p, c.alfa);
    const IdealResponse ideal = ComputeIdealResponse(p, r.coeffs, r.trajectory.size());
    const ControlNoise noise = MeasureControlNoise(r, ideal);
    const auto reference = ReferenceResponse(p, r.coeffs, r.trajectory.size());
    ASSERT_EQ(reference.size(), r.trajectory.size()) << "the reference script gave nothing";
    double scipyPeak = std::fabs(r.coeffs.Ke); // u(0)
    for (const auto& [q, u] : reference)
        scipyPeak = std::max(scipyPeak, std::fabs(u));
    EXPECT_NEAR(ideal.umax, scipyPeak, 1e-6 * scipyPeak);
    EXPECT_EQ(r.umax > 1.01 * scipyPeak, c.setsPeak) << r.umax << " against scipy's " << scipyPeak;
    EXPECT_EQ(noise.setsPeak, c.setsPeak) << r.umax << " against " << ideal.umax;
    EXPECT_NEAR(ideal.umax, IdealPeakControl(p, r.coeffs), 1e-3 * ideal.umax);
    EXPECT_EQ(r.riseTime.has_value(), ideal.riseTime.has_value());
    if (r.riseTime && ideal.riseTime) {
        EXPECT_NEAR(*r.riseTime, *ideal.riseTime, 0.002);
    }
    const auto lines = DescribeIdeal(r, ideal, noise);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].find("шум округления m4") != std::string::npos, c.setsPeak) << lines[3];
}

INSTANTIATE_TEST_SUITE_P(Bundled, NoiseVerdict,
    testing::Values(NoiseCase{"SlowLoopFactor5", 5, 0.5f, true}, NoiseCase{"SlowLoopFactor10", 10, 0.5f, true},
        NoiseCase{"LatePeakAlfa2_7", 10, 2.7f, true}, NoiseCase{"LatePeakAlfa3_0", 10, 3.0f, true},
        NoiseCase{"OptimumFactor10", 10, 3.7f, false}, NoiseCase{"OptimumFactor20", 20, 3.7f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdealResponse, OptimumFigures)
{
    const TModelParams p = BundledParams();
    const TResponse r = ComputeResponse(p, 3.7f);
    const IdealResponse ideal = ComputeIdealResponse(p, r.coeffs, r.trajectory.size());
    EXPECT_DOUBLE_EQ(ideal.umax, r.coeffs.Ke); // u(0) = Ke
    EXPECT_EQ(ideal.umaxTime, 0);
    EXPECT_LT(ideal.overshootPct, 1e-6);
    ASSERT_TRUE(ideal.riseTime && ideal.settlingTime);
    EXPECT_NEAR(*ideal.riseTime, 1.1357, 0.0005);
    EXPECT_NEAR(*ideal.settlingTime, 2.0221, 0.0005);
    EXPECT_DOUBLE_EQ(ideal.t[9], 10 * static_cast<double>(p.dt));
}

TEST(IdealResponse, NoModelNoResponse)
{
    TModelParams p = BundledParams();
    p.tay1 = 0;
    EXPECT_FALSE(ComputeIdealResponse(p, {20, 0.15f, 0.7f}, 10).valid);
    EXPECT_TRUE(std::isnan(IdealPeakControl(p, {20, 0.15f, 0.7f})));
}

} // namespace
} // namespace modal
