// The sampled controller and its loop: convergence to the continuous design
// as the period shrinks, the discrete margins against scipy
// (tests/sampled_reference.py, run by /usr/bin/python3), and the choice of
// the period against a scan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "model/loop/loop_margins.h"
#include "model/sampled/sampled_loop.h"
#include "model/sampled/sampled_study.h"
#include "model/sampled/sampling_period.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::BundledParams;

// The bundled design at alfa 3.7, the settings' optimum.
struct Design {
    TModelParams params = BundledParams();
    TControllerCoeffs coeffs = CoefficientsAt(BundledParams(), 3.7f);
};

TEST(SampledController, NeedsAFilterAndAPeriodAboveZero)
{
    EXPECT_FALSE(SampledProblem({1e-3, 5e-4, false, true}));
    EXPECT_FALSE(SampledProblem({1e-3, 5e-4, false, true, 0.05, 3141}));
    // Pre-warping at the Nyquist frequency pi / Ts or above has no map; a prefilter needs Tp >= 0.
    for (const SampledSetup& setup : {SampledSetup{1e-3, 0}, SampledSetup{1e-3, -1e-4}, SampledSetup{0, 5e-4},
             SampledSetup{NAN, 5e-4}, SampledSetup{1e-3, INFINITY}, SampledSetup{1e-3, 5e-4, false, true, -1},
             SampledSetup{1e-3, 5e-4, false, true, NAN}, SampledSetup{1e-3, 5e-4, false, true, 0, 3142},
             SampledSetup{1e-3, 5e-4, false, true, 0, -1}, SampledSetup{1e-3, 5e-4, false, true, 0, NAN}}) {
        EXPECT_TRUE(SampledProblem(setup)) << setup.ts << " " << setup.filter << " " << setup.prefilter << " "
                                           << setup.prewarp;
    }
}

// As Ts and Td shrink together the sampled loop's figures and margins come
// to the continuous design's: each difference shrinks with the period and
// ends small. Unsaturated, as the continuous figures are.
TEST(SampledLoop, ConvergesToTheContinuousDesignAsThePeriodShrinks)
{
    const Design d;
    TModelParams params = d.params;
    params.tfinite = 4;
    const SampledFigures continuous = ContinuousFigures(params, d.coeffs);
    const LoopMargins cm = ContinuousMargins(params, d.coeffs);
    ASSERT_TRUE(continuous.settlingTime && cm.pm && cm.gm);
    double lastE = INFINITY, lastPm = INFINITY, lastGm = INFINITY, lastMs = INFINITY, lastSettling = 0;
    for (const double ts : {1e-3, 1e-4, 1e-5}) {
        SCOPED_TRACE(ts);
        const SampledSetup setup{ts, ts / 2, false, false};
        const SampledResponse r = SimulateSampledLoop(params, DiscretiseController(params, d.coeffs, setup), ts);
        const LoopMargins m = SampledMargins(params, d.coeffs, setup);
        ASSERT_TRUE(m.valid && m.closedLoopStable && m.pm && m.gm);
        const double e = std::fabs(r.figures.e - continuous.e);
        const double pm = std::fabs(*m.pm - *cm.pm);
        const double gm = std::fabs(*m.gm / *cm.gm - 1);
        const double ms = std::fabs(m.ms / cm.ms - 1);
        EXPECT_LT(e, lastE);
        EXPECT_LT(pm, lastPm / 5);
        EXPECT_LT(gm, lastGm / 5);
        EXPECT_LT(ms, lastMs / 5);
        lastE = e, lastPm = pm, lastGm = gm, lastMs = ms;
        EXPECT_NEAR(r.figures.umax, continuous.umax, 1e-9 * continuous.umax);
        ASSERT_TRUE(r.figures.settlingTime);
        lastSettling = *r.figures.settlingTime;
    }
    // Both on grids of their own, the continuous figures' 0.5 ms apart here.
    EXPECT_NEAR(lastSettling, *continuous.settlingTime, 1e-3);
    // What is left of e is the rectangle rule's own error on the continuous
    // figures' grid, some dt / 2; the margins' differences fall as Ts (the
    // hold's and the filter's phase lag, w Ts / 2 and 2 w Td).
    EXPECT_LT(lastE, params.dt);
    EXPECT_LT(lastPm, 0.01);
    EXPECT_LT(lastGm, 5e-3);
    EXPECT_LT(lastMs, 2e-4);
}

// The answers of tests/sampled_reference.py, "name value" a line.
std::map<std::string, double> AskReferee(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/sampled_reference.py " + arguments;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::map<std::string, double> answers;
    if (!pipe) return answers;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream line(buffer);
        std::string name, value;
        line >> name >> value;
        answers[name] = value == "none" ? NAN : std::stod(value);
    }
    return answers;
}

std::string Exact(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

class SampledMarginsAgainstScipy : public ::testing::TestWithParam<SampledSetup> { };

TEST_P(SampledMarginsAgainstScipy, GainPhaseAndPeakSensitivityAgree)
{
    const Design d;
    const SampledSetup setup = GetParam();
    const TModelParams& p = d.params;
    std::string args = "margins";
    for (const double x : {double(p.Ku), double(p.a1), double(p.a2), double(p.tay1), double(p.tay2),
             double(d.coeffs.Ke), double(d.coeffs.b1), double(d.coeffs.b2), setup.ts, setup.filter})
    {
        args += ' ';
        args += Exact(x);
    }
    args += setup.delay ? " 1" : " 0";
    // The referee's controller has no prefilter: the loop broken at the plant's input does not see it.
    args += ' ';
    args += Exact(setup.prewarp);
    const std::map<std::string, double> referee = AskReferee(args);
    ASSERT_EQ(referee.size(), 3u) << args;
    const LoopMargins m = SampledMargins(p, d.coeffs, setup);
    ASSERT_TRUE(m.valid && m.pm && m.gm);
    EXPECT_TRUE(m.closedLoopStable);
    EXPECT_NEAR(*m.pm, referee.at("pm"), 1e-7);
    EXPECT_NEAR(*m.gm, referee.at("gm"), 1e-8 * referee.at("gm"));
    EXPECT_NEAR(m.ms, referee.at("ms"), 1e-8 * referee.at("ms"));
}

INSTANTIATE_TEST_SUITE_P(Periods, SampledMarginsAgainstScipy,
    ::testing::Values(SampledSetup{1e-3, 5e-4, false, true}, SampledSetup{2e-3, 1e-3, true, true},
        SampledSetup{5e-3, 5e-4, false, true}, SampledSetup{5e-3, 5e-4, false, true, 0.05},
        SampledSetup{5e-3, 5e-4, false, true, 0, 200}, SampledSetup{2e-3, 1e-3, true, true, 0.05, 1000}),
    [](const auto& info) {
        const SampledSetup& s = info.param;
        return "Ts" + std::to_string(int(s.ts * 1e4)) + "e4" + (s.delay ? "Delayed" : "") +
            (s.prefilter > 0 ? "Prefiltered" : "") + (s.prewarp > 0 ? "Prewarped" + std::to_string(int(s.prewarp)) : "");
    });

// The bisection's period passes, a period longer by its tolerance fails, and
// a scan over the bracket passes exactly below it.
class PeriodChoiceAgainstScan : public ::testing::TestWithParam<SampledSetup> { };

TEST_P(PeriodChoiceAgainstScan, TheLargestPassingPeriodIsTheScansEdge)
{
    const Design d;
    const SampledSetup setup = GetParam();
    const PeriodChoice choice = ChooseSamplingPeriod(d.params, d.coeffs, setup);
    ASSERT_TRUE(choice.ts);
    const double found = *choice.ts;
    EXPECT_GT(found, choice.bracketLow);
    EXPECT_LT(found, choice.bracketHigh);
    auto passes = [&](double ts) {
        SampledSetup at = setup;
        at.ts = ts;
        return KeepsPhaseMargin(d.params, d.coeffs, at, choice.continuousPm);
    };
    EXPECT_TRUE(passes(found));
    EXPECT_FALSE(passes(found * (1 + 2 * kPeriodTolerance)));
    const int count = 60;
    for (int i = 0; i <= count; ++i) {
        const double ts = choice.bracketLow * std::pow(choice.bracketHigh / choice.bracketLow, double(i) / count);
        if (std::fabs(ts / found - 1) <= 2 * kPeriodTolerance) continue;
        EXPECT_EQ(passes(ts), ts < found) << ts;
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, PeriodChoiceAgainstScan,
    ::testing::Values(SampledSetup{1e-3, 5e-4, false, true}, SampledSetup{1e-3, 2e-3, true, true}),
    [](const auto& info) { return info.param.delay ? std::string("DelayedSlowFilter") : std::string("Filter"); });

// With requirements a period must pass them too: a requirement tighter than
// the phase margin's rule lowers the period chosen, the verdict flips at its
// edge, and a scan over the bracket passes exactly below it.
struct RequirementCase {
    const char* name;
    double pmBelowContinuous; // pm_min this far below the continuous phase margin (degrees), or 0
    double msAboveAt1ms; // ms_max this much above the sampled loop's Ms at Ts = 1 ms (relative), or 0
};

class PeriodChoiceWithRequirements : public ::testing::TestWithParam<RequirementCase> { };

TEST_P(PeriodChoiceWithRequirements, TheRequirementsEdgeIsTheScans)
{
    const Design d;
    const RequirementCase& c = GetParam();
    const SampledSetup setup{1e-3, 5e-4, false, true};
    const PeriodChoice alone = ChooseSamplingPeriod(d.params, d.coeffs, setup);
    ASSERT_TRUE(alone.ts);
    TRequirements req;
    if (c.pmBelowContinuous > 0) req.pmMin = alone.continuousPm - c.pmBelowContinuous;
    if (c.msAboveAt1ms > 0) req.msMax = SampledMargins(d.params, d.coeffs, setup).ms * (1 + c.msAboveAt1ms);
    const PeriodChoice choice = ChooseSamplingPeriod(d.params, d.coeffs, setup, &req);
    ASSERT_TRUE(choice.ts);
    EXPECT_TRUE(choice.requirements);
    EXPECT_LT(*choice.ts, *alone.ts * (1 - 2 * kPeriodTolerance));
    auto verdictAt = [&](double ts) {
        SampledSetup at = setup;
        at.ts = ts;
        return JudgeSampledLoop(d.params, d.coeffs, at, req);
    };
    auto passes = [&](double ts) {
        SampledSetup at = setup;
        at.ts = ts;
        const auto verdict = verdictAt(ts);
        return KeepsPhaseMargin(d.params, d.coeffs, at, choice.continuousPm) && verdict && verdict->pass;
    };
    const double found = *choice.ts;
    EXPECT_TRUE(passes(found));
    const auto beyond = verdictAt(found * (1 + 2 * kPeriodTolerance));
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->pass);
    const std::string binding = c.pmBelowContinuous > 0 ? "pm_min" : "ms_max";
    for (const RequirementCheck& check : beyond->checks)
        EXPECT_EQ(check.pass, check.name != binding) << check.name;
    // The study at 1 ms carries the verdict there, and the choice.
    const SampledStudy study = StudySampled(d.params, 3.7, d.coeffs, setup, &req);
    ASSERT_TRUE(study.verdict);
    EXPECT_EQ(study.verdict->pass, passes(setup.ts));
    EXPECT_EQ(study.period.ts, choice.ts);
    EXPECT_FALSE(StudySampled(d.params, 3.7, d.coeffs, setup).verdict);
    const int count = 30;
    for (int i = 0; i <= count; ++i) {
        const double ts = choice.bracketLow * std::pow(choice.bracketHigh / choice.bracketLow, double(i) / count);
        if (std::fabs(ts / found - 1) <= 2 * kPeriodTolerance) continue;
        EXPECT_EQ(passes(ts), ts < found) << ts;
    }
}

INSTANTIATE_TEST_SUITE_P(Requirements, PeriodChoiceWithRequirements,
    ::testing::Values(RequirementCase{"PhaseMargin", 2, 0}, RequirementCase{"PeakSensitivity", 0, 0.005}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace modal
