#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/loop/loop_check.h"
#include "model/loop/loop_margins.h"
#include "model/loop/loop_model.h"
#include "model/sweep/commands.h"
#include "tests/loop_referee.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::BundledParams;

TControllerCoeffs CoefficientsOf(const TModelParams& p, float alfa)
{
    TModelState state;
    state.params = p;
    ComputeCoefficients(state, alfa);
    return state.coeffs;
}

struct Reference {
    std::vector<Crossover> all;
    double ms = 0, wMs = 0;
};

// The margins as tests/margins_reference.py computes them with numpy and
// scipy from the polynomials of L.
Reference ReferenceMargins(const TModelParams& p, const TControllerCoeffs& c)
{
    std::ostringstream command;
    command.precision(17);
    command << "/usr/bin/python3 " << MODAL_TESTS_DIR << "/margins_reference.py";
    for (double v : {double(p.Ku), double(p.a1), double(p.a2), double(p.tay1), double(p.tay2), double(c.Ke),
             double(c.b1), double(c.b2)})
        command << ' ' << v;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.str().c_str(), "r"), pclose);
    Reference r;
    if (!pipe) return r;
    char kind[16];
    double w, value;
    while (std::fscanf(pipe.get(), "%15s %lf %lf", kind, &w, &value) == 3) {
        const std::string k = kind;
        if (k == "ms") {
            r.ms = value;
            r.wMs = w;
        } else if (k == "phase") {
            r.all.push_back({CrossoverKind::Phase, w, value, 0, 0, false});
        } else if (k == "delay") {
            if (!r.all.empty()) r.all.back().dm = value;
        } else {
            r.all.push_back({CrossoverKind::Gain, w, 0, value, 0, false});
        }
    }
    return r;
}

struct MarginCase {
    const char* name;
    float alfa;
};

class ContinuousMarginsAgree : public testing::TestWithParam<MarginCase> { };

// Every crossover, its margin and the peak sensitivity agree with the
// independent computation, including the conditionally stable loop of
// alfa 20 (two gain-reduction margins below 1 and one increase margin),
// the loop of alfa 0.5, whose b1 and b2 are negative, and the unstable loop
// of alfa 70, whose gain crossover has a phase margin of -9.5 degrees and
// so a delay margin of (360 - 9.5) degrees over its frequency.
TEST_P(ContinuousMarginsAgree, WithNumpyAndScipy)
{
    const TModelParams p = BundledParams();
    const TControllerCoeffs c = CoefficientsOf(p, GetParam().alfa);
    const LoopMargins m = ContinuousMargins(p, c);
    const Reference ref = ReferenceMargins(p, c);
    ASSERT_TRUE(m.valid);
    ASSERT_FALSE(ref.all.empty()) << "the reference script gave nothing";
    ASSERT_EQ(m.all.size(), ref.all.size());
    for (std::size_t i = 0; i < m.all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.all[i].kind, ref.all[i].kind);
        EXPECT_NEAR(m.all[i].w, ref.all[i].w, 1e-9 * ref.all[i].w);
        if (m.all[i].kind == CrossoverKind::Phase) {
            EXPECT_NEAR(m.all[i].gm, ref.all[i].gm, 1e-9 * ref.all[i].gm);
        } else {
            EXPECT_NEAR(m.all[i].pm, ref.all[i].pm, 1e-9 * std::fabs(ref.all[i].pm));
            EXPECT_NEAR(m.all[i].dm, ref.all[i].dm, 1e-9 * ref.all[i].dm);
        }
    }
    EXPECT_NEAR(m.ms, ref.ms, 1e-9 * ref.ms);
    EXPECT_NEAR(m.wMs, ref.wMs, 1e-4 * ref.wMs);
}

INSTANTIATE_TEST_SUITE_P(Alfas, ContinuousMarginsAgree,
    testing::Values(MarginCase{"NegativeB1B2", 0.5f}, MarginCase{"Optimum", 3.7f},
        MarginCase{"ConditionallyStable", 20}, MarginCase{"NearTheBoundary", 57},
        MarginCase{"NegativePhaseMargin", 70}),
    [](const auto& info) { return std::string(info.param.name); });

// The delay margin as the text prints it has four significant digits, however
// small: near the stability boundary it is 0.000538 s, which four decimals
// cut to "0.0005". The referee is the least margin of numpy's and scipy's gain
// crossovers, the printed figure must be it to half a unit in its fourth digit.
class DelayMarginText : public testing::TestWithParam<MarginCase> { };

TEST_P(DelayMarginText, HasFourSignificantDigits)
{
    const TModelParams p = BundledParams();
    const TControllerCoeffs c = CoefficientsOf(p, GetParam().alfa);
    const Reference ref = ReferenceMargins(p, c);
    double dm = INFINITY;
    for (const Crossover& crossover : ref.all)
        if (crossover.kind == CrossoverKind::Gain) dm = std::min(dm, crossover.dm);
    ASSERT_TRUE(std::isfinite(dm)) << "the reference script gave no gain crossover";
    const std::string text = DescribeMargins("Запасы", ContinuousMargins(p, c));
    const std::string before = "по запаздыванию ";
    const std::size_t at = text.find(before);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string figure = text.substr(at + before.size(), text.find(" с", at) - at - before.size());
    const std::size_t firstDigit = figure.find_first_not_of("0.");
    ASSERT_NE(firstDigit, std::string::npos) << figure;
    std::string digits = figure.substr(firstDigit);
    std::erase(digits, '.');
    EXPECT_EQ(digits.size(), 4u) << figure;
    const double unit = std::pow(10.0, std::floor(std::log10(dm)) - 3);
    EXPECT_NEAR(std::strtod(figure.c_str(), nullptr), dm, 0.5 * unit + 1e-15) << figure << " against " << dm;
}

INSTANTIATE_TEST_SUITE_P(Alfas, DelayMarginText,
    testing::Values(MarginCase{"Optimum", 3.7f}, MarginCase{"ConditionallyStable", 20},
        MarginCase{"NearTheBoundary", 55}, MarginCase{"NearerTheBoundary", 57}),
    [](const auto& info) { return std::string(info.param.name); });

// The figures of the bundled optimum, and which margins are the reported ones.
TEST(LoopMargins, BundledOptimum)
{
    const TModelParams p = BundledParams();
    const LoopMargins m = ContinuousMargins(p, CoefficientsOf(p, 3.7f));
    EXPECT_TRUE(m.closedLoopStable);
    ASSERT_TRUE(m.gm && m.pm && m.dm);
    EXPECT_NEAR(*m.gm, 35.2, 0.05);
    EXPECT_NEAR(20 * std::log10(*m.gm), 30.9, 0.05);
    EXPECT_NEAR(*m.wGm, 204, 0.5);
    EXPECT_NEAR(*m.pm, 78.2, 0.05);
    EXPECT_NEAR(*m.wPm, 8.0, 0.01);
    EXPECT_NEAR(*m.dm, 0.171, 0.001);
    EXPECT_NEAR(m.ms, 1.056, 0.001);
    EXPECT_FALSE(m.gmReduction);

    const LoopMargins conditional = ContinuousMargins(p, CoefficientsOf(p, 20));
    ASSERT_TRUE(conditional.gmReduction && conditional.gm);
    // Of the two reduction margins the one nearer 1 is the margin.
    int marked = 0;
    for (const Crossover& c : conditional.all) {
        if (c.kind == CrossoverKind::Phase && c.gm < 1 && c.smallest) {
            EXPECT_EQ(c.gm, *conditional.gmReduction);
            ++marked;
        }
        if (c.kind == CrossoverKind::Phase && c.gm < 1) {
            EXPECT_LE(c.gm, *conditional.gmReduction);
        }
    }
    EXPECT_EQ(marked, 1);
}

// The gain margin is the gain that puts a closed-loop pole on the stability
// limit at the crossover frequency: scaling Ke by it, the continuous loop has
// poles at +-j w and one Euler step has eigenvalues at exp(+-j w dt).
TEST(LoopMargins, GainMarginsPutAPoleOnTheLimit)
{
    for (float alfa : {3.7f, 20.0f, 57.0f}) {
        SCOPED_TRACE(alfa);
        const TModelParams p = BundledParams();
        const TControllerCoeffs c = CoefficientsOf(p, alfa);
        for (LoopResponse::Kind kind : {LoopResponse::Kind::Continuous, LoopResponse::Kind::Simulated}) {
            const LoopMargins m = ComputeMargins(LoopResponse(kind, p, c));
            int checked = 0;
            for (const Crossover& x : m.all) {
                if (x.kind != CrossoverKind::Phase || x.gm > 1e3) continue;
                LoopValues v = LoopValues::Of(p, c);
                v.Ke *= x.gm;
                double distance;
                if (kind == LoopResponse::Kind::Continuous) {
                    const Eigen::VectorXcd poles = Eigen::EigenSolver<Matrix8>(ClosedLoopMatrix(v)).eigenvalues();
                    distance = (poles.array() - std::complex<double>(0, x.w)).abs().minCoeff() / x.w;
                } else {
                    const Eigen::VectorXcd eig = Eigen::EigenSolver<Matrix10>(EulerStepMatrix(v)).eigenvalues();
                    distance = (eig.array() - std::polar(1.0, x.w * v.dt)).abs().minCoeff() / (x.w * v.dt);
                }
                EXPECT_LT(distance, 1e-5) << "w=" << x.w << " gm=" << x.gm;
                ++checked;
            }
            EXPECT_GT(checked, 0);
        }
    }
}

// As simulated, 1 + L(z) is the ratio of the step matrix's characteristic
// polynomial to z times that of the step without its control.
TEST(LoopMargins, SimulatedLoopIsTheStepMatrixsFrequencyResponse)
{
    const TModelParams p = BundledParams();
    for (float alfa : {0.5f, 3.7f, 57.0f}) {
        const TControllerCoeffs c = CoefficientsOf(p, alfa);
        const LoopResponse loop(LoopResponse::Kind::Simulated, p, c);
        const Matrix10 step = EulerStepMatrix(LoopValues::Of(p, c));
        EXPECT_DOUBLE_EQ(loop.WMax(), M_PI / p.dt);
        // Above 1 rad/s: near z = 1 (the plant's integrator) the determinants cancel.
        for (double w : {1.0, 8.0, 204.0, 3000.0, 0.999 * M_PI / p.dt}) {
            const std::complex<double> z = std::polar(1.0, w * p.dt);
            const Eigen::MatrixXcd full = z * Eigen::MatrixXcd::Identity(10, 10) - step.cast<std::complex<double>>();
            const Eigen::MatrixXcd open = full.topLeftCorner(9, 9);
            const std::complex<double> ratio = full.determinant() / (z * open.determinant());
            const std::complex<double> onePlusL = 1.0 + loop.At(w);
            EXPECT_LT(std::abs(onePlusL - ratio), 1e-7 * std::abs(ratio)) << "alfa=" << alfa << " w=" << w;
        }
    }
}

// The simulated loop's stability verdict is the step's spectral radius, and
// below the Nyquist frequency it comes close to the continuous loop.
TEST(LoopMargins, SimulatedMarginsBesideTheContinuousOnes)
{
    const TModelParams p = BundledParams();
    const TControllerCoeffs c = CoefficientsOf(p, 3.7f);
    const LoopMargins cont = ContinuousMargins(p, c);
    const LoopMargins sim = SimulatedMargins(p, c);
    EXPECT_TRUE(sim.closedLoopStable);
    EXPECT_DOUBLE_EQ(sim.wMax, M_PI / p.dt);
    EXPECT_NEAR(*sim.pm, *cont.pm, 0.5);
    EXPECT_LT(*sim.gm, *cont.gm); // the step's one-step delay costs gain
    EXPECT_NEAR(*sim.gm, *cont.gm, 0.1 * *cont.gm);

    // Between the two boundaries the continuous loop is stable, the
    // simulated one is not, with a negative phase margin.
    const TControllerCoeffs c59 = CoefficientsOf(p, 59);
    EXPECT_TRUE(ContinuousMargins(p, c59).closedLoopStable);
    const LoopMargins sim59 = SimulatedMargins(p, c59);
    EXPECT_FALSE(sim59.closedLoopStable);
    EXPECT_LT(*sim59.pm, 0);
}

class SimulatedMarginsAgree : public testing::TestWithParam<test::RefereePlant> { };

// Every crossover of the loop as simulated, its margin, the peak sensitivity
// and the stability verdict against the referee's, which builds the loop from
// the Euler step's matrix at 600 digits: where w dt is small the margins keep
// their digits and no crossover appears that the loop does not have.
TEST_P(SimulatedMarginsAgree, WithTheReferee)
{
    const TModelParams p = test::ParamsOf(GetParam());
    const TControllerCoeffs c = test::DesignOf(p, GetParam().alfa);
    const LoopResponse loop(LoopResponse::Kind::Simulated, p, c);
    const LoopMargins m = ComputeMargins(loop);
    ASSERT_TRUE(m.valid);
    const LoopValues v = LoopValues::Of(p, c);
    const auto answers = test::AskReferee({{"margins", v, loop.WMin(), loop.WMax()}, {"step", v}});
    ASSERT_EQ(answers.size(), 2u) << "the referee gave nothing";
    const test::RefereeAnswer& ref = answers[0];
    ASSERT_FALSE(ref.empty());
    ASSERT_EQ(m.all.size() + 1, ref.size()) << "crossovers";
    for (std::size_t i = 0; i < m.all.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "crossover " << i << " at " << m.all[i].w << " rad/s");
        const double w = std::stod(ref[i].at(1));
        const double value = std::stod(ref[i].at(2));
        EXPECT_NEAR(m.all[i].w, w, 1e-8 * w);
        if (ref[i][0] == "phase") {
            EXPECT_EQ(m.all[i].kind, CrossoverKind::Phase);
            EXPECT_NEAR(m.all[i].gm, value, 1e-8 * value);
        } else {
            EXPECT_EQ(m.all[i].kind, CrossoverKind::Gain);
            EXPECT_NEAR(m.all[i].pm, value, 1e-8 * std::max(1.0, std::fabs(value)));
        }
    }
    ASSERT_EQ(ref.back().at(0), "ms");
    EXPECT_NEAR(m.ms, std::stod(ref.back().at(2)), 1e-9 * m.ms);
    EXPECT_EQ(m.closedLoopStable, answers[1].at(1).at(1) == "1");
}

INSTANTIATE_TEST_SUITE_P(Plants, SimulatedMarginsAgree, testing::ValuesIn(test::kRefereePlants),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopMargins, NoModelNoMargins)
{
    TModelParams p = BundledParams();
    const TControllerCoeffs c = CoefficientsOf(p, 3.7f);
    p.tay2 = 0;
    EXPECT_FALSE(ContinuousMargins(p, c).valid);
    p = BundledParams();
    p.dt = 0;
    EXPECT_FALSE(SimulatedMargins(p, c).valid);
    EXPECT_TRUE(ContinuousMargins(p, c).valid);
}

TEST(LoopMargins, CurveUnwrapsThePhase)
{
    const TModelParams p = BundledParams();
    const LoopCurve curve =
        ComputeLoopCurve(LoopResponse(LoopResponse::Kind::Continuous, p, CoefficientsOf(p, 3.7f)), 500);
    ASSERT_EQ(curve.w.size(), 500u);
    EXPECT_NEAR(curve.phaseDeg.front(), -90, 1);
    // Eight poles and two zeros: -90 degrees per pole order left at the top.
    EXPECT_NEAR(curve.phaseDeg.back(), -540, 2);
    for (std::size_t i = 1; i < curve.w.size(); ++i)
        EXPECT_LT(std::fabs(curve.phaseDeg[i] - curve.phaseDeg[i - 1]), 30);
}

} // namespace
} // namespace modal
