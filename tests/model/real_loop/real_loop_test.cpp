#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/loop/loop_margins.h"
#include "model/real_loop/real_loop.h"
#include "model/real_loop/real_loop_study.h"
#include "model/real_loop/sensitivity.h"
#include "model/sweep/commands.h"
#include "tests/real_loop_referee.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::BundledParams;

TControllerCoeffs DesignAt(const TModelParams& p, float alfa)
{
    TModelState state;
    state.params = p;
    ComputeCoefficients(state, alfa);
    return state.coeffs;
}

std::vector<std::vector<double>> AskReferee(const std::string& question)
{
    return test::AskRealLoopReferee(question);
}

using test::SimQuestion;

double LargestMagnitude(const std::vector<double>& v)
{
    double m = 0;
    for (const double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

struct TraceCase {
    const char* name;
    float alfa;
    bool saturation;
    double prefilter, disturbanceTime, disturbance, noiseRms, derivativeFilter;
    std::int64_t steps;
};

class RealLoopAgainstTheReferee : public ::testing::TestWithParam<TraceCase> { };

// q, u and the applied u at every point of the grid against scipy's
// adaptive integration of the same loop, to 1e-6 of each signal's scale
// (the figures are printed to 4 significant digits).
TEST_P(RealLoopAgainstTheReferee, TraceAtEveryPointOfTheGrid)
{
    const TraceCase& k = GetParam();
    const TModelParams p = BundledParams();
    const TControllerCoeffs c = DesignAt(p, k.alfa);
    RealLoopSetup s;
    s.saturation = k.saturation;
    s.prefilter = k.prefilter;
    s.disturbanceTime = k.disturbanceTime;
    s.disturbance = k.disturbance;
    s.noiseRms = k.noiseRms;
    s.noiseSeed = 7;
    s.derivativeFilter = k.derivativeFilter;
    const RealLoopTrace trace = SimulateRealLoop(p, c, s, k.steps);
    const auto reference = AskReferee(SimQuestion(p, c, s, k.steps));
    ASSERT_EQ(reference.size(), trace.t.size());
    // q against its set point x1 (a short noisy run barely leaves 0), u against its range.
    const double qScale = std::max<double>(LargestMagnitude(trace.q), p.x1);
    const double uScale = LargestMagnitude(trace.u);
    double qWorst = 0, uWorst = 0, appliedWorst = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(reference[i].size(), 4u);
        ASSERT_NEAR(reference[i][0], trace.t[i], 1e-12);
        qWorst = std::max(qWorst, std::fabs(reference[i][1] - trace.q[i]) / qScale);
        uWorst = std::max(uWorst, std::fabs(reference[i][2] - trace.u[i]) / uScale);
        appliedWorst = std::max(appliedWorst, std::fabs(reference[i][3] - trace.uApplied[i]) / uScale);
    }
    EXPECT_LT(qWorst, 1e-6);
    EXPECT_LT(uWorst, 1e-6);
    EXPECT_LT(appliedWorst, 1e-6);
    if (k.saturation) {
        EXPECT_LE(LargestMagnitude(trace.uApplied), p.u0);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, RealLoopAgainstTheReferee,
    ::testing::Values(
        // u asks for far more than u0 at alfa 6: the plant gets the limit.
        TraceCase{"Saturated", 6, true, 0, 1, 0, 0, 0, 20000}, TraceCase{"Unsaturated", 6, false, 0, 1, 0, 0, 0, 20000},
        // The prefilter and a load step at 1 s, between two points of the grid.
        TraceCase{"PrefilterAndLoad", 8, true, 0.1, 1.00005, 2, 0, 0, 20000},
        // Noise through the derivative filter; the filter alone.
        TraceCase{"NoiseAndFilter", 3.7f, true, 0, 1, 0, 1e-3, 5e-4, 3000},
        TraceCase{"FilterOnly", 3.7f, true, 0, 1, 0, 0, 5e-4, 20000}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

// Without saturation a load step f0 through Kf leaves q off its set point by
// Kf f0 / (Ku Ke), the integrating plant's equilibrium; with it the loop
// ends where the limited control can hold the load.
TEST(RealLoopStudy, LoadOffsetIsTheEquilibriumWithoutSaturation)
{
    TModelParams p = BundledParams();
    p.f0 = 4;
    p.Kf = 0.5f;
    p.tfinite = 20; // the load at 10 s, and 10 s to settle to its equilibrium
    const TControllerCoeffs c = DesignAt(p, 3.7f);
    TRealLoop settings;
    settings.saturation = false;
    const RealLoopStudy study = StudyRealLoop(p, c, settings, 200000);
    ASSERT_FALSE(study.problem);
    ASSERT_TRUE(study.disturbance);
    const double expected = 0.5 * 4 / (0.5 * c.Ke);
    EXPECT_DOUBLE_EQ(study.disturbance->offsetExpected, expected);
    EXPECT_NEAR(study.disturbance->offset, expected, 1e-9 * std::fabs(expected));
    ASSERT_TRUE(study.disturbance->recoveryTime);
    EXPECT_GT(*study.disturbance->recoveryTime, 0.1);
    EXPECT_LT(*study.disturbance->recoveryTime, 10);
    EXPECT_NEAR(study.disturbance->peakDeviation, expected, 1e-8 * expected);
    // The set-point part ends before the load: at half of tfinite.
    EXPECT_LT(study.setpoint.end, 10);
    EXPECT_GT(study.setpoint.end, 10 - 2 * p.dt);
}

// With Td = 0 the realised loop is the margins' loop: its peak |S| is Ms.
// With a filter the peaks are scipy's.
TEST(RealLoopSensitivity, PeaksAgainstTheMarginsAndScipy)
{
    const TModelParams p = BundledParams();
    std::vector<SensitivityCurves> curves;
    std::ostringstream questions;
    questions.precision(17);
    for (const float alfa : {1.0f, 3.7f, 8.0f}) {
        const TControllerCoeffs c = DesignAt(p, alfa);
        const LoopMargins margins = ContinuousMargins(p, c);
        const SensitivityCurves ideal = ComputeSensitivity(p, c, 0, 400);
        ASSERT_TRUE(ideal.valid);
        EXPECT_NEAR(ideal.ms.value, margins.ms, 1e-10 * margins.ms) << alfa;
        for (const double td : {0.0, 5e-4, 5e-3}) {
            curves.push_back(ComputeSensitivity(p, c, td, 400));
            questions << "peaks";
            for (const double v : {double(p.Ku), double(p.a1), double(p.a2), double(p.tay1), double(p.tay2),
                     double(c.Ke), double(c.b1), double(c.b2), td, curves.back().w.front(), curves.back().w.back()})
                questions << ' ' << v;
            questions << '\n';
        }
    }
    const auto reference = AskReferee(questions.str());
    ASSERT_EQ(reference.size(), curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        ASSERT_EQ(reference[i].size(), 8u);
        const SensitivityCurves& s = curves[i];
        const SensitivityPeak peaks[] = {s.ms, s.mt, s.csPeak, s.psPeak};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(peaks[k].value, reference[i][2 * k], 1e-8 * reference[i][2 * k])
                << "case " << i << " peak " << k;
        }
    }
}

// Halving the sub-steps moves no value by more than a part in 1e6 of its
// range (the figures are printed to 4 significant digits), even where noise
// makes the actuator chatter between its limits.
TEST(RealLoopStudy, HalvedSubstepsGiveTheSameFigures)
{
    TModelParams p = BundledParams();
    p.f0 = 1;
    p.Kf = 2;
    const TControllerCoeffs c = DesignAt(p, 6);
    RealLoopSetup s;
    s.prefilter = 0.05;
    s.disturbanceTime = 5;
    s.disturbance = 2;
    s.noiseRms = 1e-4;
    s.derivativeFilter = 2e-4;
    RealLoopRunOptions halved;
    halved.substepsFactor = 2;
    const RealLoopTrace a = SimulateRealLoop(p, c, s, 99937);
    const RealLoopTrace b = SimulateRealLoop(p, c, s, 99937, halved);
    ASSERT_EQ(a.q.size(), b.q.size());
    const double qScale = LargestMagnitude(a.q), uScale = LargestMagnitude(a.u);
    for (std::size_t i = 0; i < a.q.size(); ++i) {
        ASSERT_NEAR(a.q[i], b.q[i], 1e-6 * qScale) << i;
        ASSERT_NEAR(a.u[i], b.u[i], 1e-6 * uScale) << i;
    }
}

// The prefilter on auto at alfa 8 on the bundled plant keeps the control
// within u0 without saturating (checked on scipy's simulation of the loop
// with the Tp found), and its e is below the original's optimum at 3.7.
TEST(RealLoopStudy, AutoPrefilterKeepsU0AndBeatsTheOptimum)
{
    const TModelParams p = BundledParams();
    const TControllerCoeffs c = DesignAt(p, 8);
    TRealLoop settings;
    settings.prefilterAuto = true;
    const RealLoopStudy study = StudyRealLoop(p, c, settings, 99937);
    ASSERT_TRUE(study.prefilterFound);
    const double tp = study.setup.prefilter;
    EXPECT_GT(tp, 0);
    RealLoopSetup unsaturated = study.setup;
    unsaturated.saturation = false;
    const auto reference = AskReferee(SimQuestion(p, c, unsaturated, 99937));
    double peak = 0;
    for (const auto& line : reference)
        peak = std::max(peak, std::fabs(line[2]));
    EXPECT_LE(peak, p.u0 * (1 + 1e-9));
    // A Tp shorter by twice the tolerance lets the peak through.
    unsaturated.prefilter = tp * (1 - 2 * kPrefilterTolerance);
    double shorter = 0;
    for (const double u : SimulateRealLoop(p, c, unsaturated, 99937).u)
        shorter = std::max(shorter, std::fabs(u));
    EXPECT_GT(shorter, p.u0);

    TRunResult original;
    TModelState state;
    state.params = p;
    ComputeCoefficients(state, 3.7f);
    RunModel(state, 3.7f, original);
    EXPECT_LT(study.setpoint.e, original.e);
    EXPECT_LE(study.setpoint.umaxApplied, p.u0);
    EXPECT_EQ(study.setpoint.saturatedTime, 0);
}

TEST(RealLoopStudy, SettingsThatGiveNoLoop)
{
    const TModelParams p = BundledParams();
    TRealLoop noisy;
    noisy.noiseRms = 1e-3;
    EXPECT_TRUE(RealLoopProblem(p, noisy));
    noisy.derivativeFilter = 1e-3;
    EXPECT_FALSE(RealLoopProblem(p, noisy));
    TRealLoop negative;
    negative.prefilter = -1;
    EXPECT_TRUE(RealLoopProblem(p, negative));
    TModelParams noLag = p;
    noLag.tay2 = 0;
    EXPECT_TRUE(RealLoopProblem(noLag, TRealLoop{}));
    // A filter far faster than the grid: each step would take thousands of sub-steps.
    const double edge = static_cast<double>(p.dt) / kMaxFilterSpeedup;
    for (const bool prefilter : {false, true}) {
        TRealLoop fast;
        (prefilter ? fast.prefilter : fast.derivativeFilter) = edge * 0.99;
        EXPECT_TRUE(RealLoopProblem(p, fast));
        (prefilter ? fast.prefilter : fast.derivativeFilter) = edge;
        EXPECT_FALSE(RealLoopProblem(p, fast));
        RealLoopSetup setup;
        setup.prefilter = fast.prefilter;
        setup.derivativeFilter = fast.derivativeFilter;
        EXPECT_LE(RealLoopSubsteps(p, setup), 10 * kMaxFilterSpeedup + 1); // the ceiling of a rounded quotient
    }
}

// The noise is the program's stated sequence: the referee draws the same
// values (it is the same formula in Python); its statistics are those of a
// standard normal variable.
TEST(RealLoopNoise, SamplesAreStandardNormal)
{
    double sum = 0, squares = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double x = NoiseSample(7, i);
        sum += x;
        squares += x * x;
    }
    // 5 standard errors of the mean and of the variance.
    EXPECT_NEAR(sum / n, 0, 5 / std::sqrt(double(n)));
    EXPECT_NEAR(squares / n, 1, 5 * std::sqrt(2.0 / n));
    EXPECT_NE(NoiseSample(7, 0), NoiseSample(8, 0));
    EXPECT_EQ(NoiseSample(7, 12345), NoiseSample(7, 12345));
}

} // namespace
} // namespace modal
