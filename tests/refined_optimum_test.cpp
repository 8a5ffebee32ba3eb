/*
 * Runs a sweep through BuildChart with a progress object that keeps the sweep's findings. Those
 * findings go to RefineLimit and SweepNotes. PeakOf reruns a single alfa to check the refined
 * limit against the actual peak control of a run. SweepOf returns the params the sweep read, so
 * RefineLimit and PeakOf see the same model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/commands.h"
#include "model/refined_optimum.h"
#include "test_support.h"

namespace modal {
namespace {

using test::BundledParams;

// Ignores start and per-run callbacks and keeps only the findings passed to SweepEnded. If the
// sweep never ends, they stay default-constructed.
class Findings : public SweepProgress {
public:
    SweepFindings findings;
    void SweepStarted(std::int64_t, std::int64_t) override { }
    void RunDone(float, std::int64_t) override { }
    void SweepEnded(const SweepFindings& f) override { findings = f; }
};

SweepFindings SweepOf(const std::string& settings, TModelParams& params)
{
    test::TempDir dir;
    Findings progress;
    ModelHost host;
    host.settingsPath = dir.Write("modal-synth.txt", settings);
    host.progress = &progress;
    TModelState state;
    BuildChart(state, host);
    // Copied back to the caller, so the refinement that follows uses exactly the params the
    // settings file produced.
    params = state.params;
    return progress.findings;
}

// Starts from a fresh state on each call, so no coefficients carry over between alfas. It uses
// EXPECT_EQ because gtest's ASSERT macros cannot be used in a function that returns a value.
float PeakOf(const TModelParams& p, float alfa)
{
    TModelState state;
    state.params = p;
    TRunResult run;
    EXPECT_EQ(RunModel(state, alfa, run), RunOutcome::Completed);
    return run.umax;
}

// The bundled sweep passes u0 at alfa 3.7 (max(u) 20.261): the largest alfa
// within u0 lies near 3.684, where Ke = u0, and the next float passes it.
TEST(RefinedLimit, BundledOptimum)
{
    TModelParams p;
    const SweepFindings f = SweepOf(test::kBundledExample, p);
    ASSERT_TRUE(f.exceeded && f.withinBeforeU);
    EXPECT_NEAR(f.alfaWithin, 3.6, 1e-5);
    const std::optional<RefinedLimit> r = RefineLimit(p, f);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->alfa, 3.684, 0.001);
    // The limit is one float step wide: the peak stays within u0 at r->alfa and passes it at the
    // very next float.
    const float next = std::nextafter(r->alfa, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r->alfaAbove, next);
    EXPECT_LE(PeakOf(p, r->alfa), p.u0);
    EXPECT_GT(PeakOf(p, next), p.u0);
    EXPECT_EQ(r->umax, PeakOf(p, r->alfa));
    EXPECT_NEAR(r->coeffs.Ke, p.u0, 1e-4);
    const auto notes = SweepNotes(p, f, r);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].find("the largest alfa whose peak control stays within u0=20 is 3.68"), 0u) << notes[0];
}

TEST(RefinedLimit, NothingWithoutAnExceedance)
{
    TModelParams p;
    std::string settings = test::kBundledExample;
    // The replaced length of 5 is exactly "u0=20". With u0=900 no run passes the limit, so there
    // is nothing to refine.
    settings.replace(settings.find("u0=20"), 5, "u0=900");
    const SweepFindings f = SweepOf(settings, p);
    EXPECT_FALSE(f.exceeded);
    EXPECT_FALSE(RefineLimit(p, f));
}

// Notes on how the sweep ended: a peak above 1000 at once, an exceedance at
// alfa1 that leaves nothing to refine, the optimum on alfa1.
TEST(RefinedLimit, NotesOnTheSweepsEnd)
{
    TModelParams p;
    std::string settings = test::kBundledExample;
    // The lengths 9, 8 and 12 match "alfa1=0.5", "alfa2=10" and "alfastep=0.1", giving alfa 55 to
    // 70 in steps of 2.
    settings.replace(settings.find("alfa1=0.5"), 9, "alfa1=55");
    settings.replace(settings.find("alfa2=10"), 8, "alfa2=70");
    settings.replace(settings.find("alfastep=0.1"), 12, "alfastep=2");
    const SweepFindings f = SweepOf(settings, p);
    EXPECT_EQ(f.ending, SweepEnding::PeakAbove1000);
    EXPECT_FALSE(f.withinBeforeU);
    EXPECT_FALSE(RefineLimit(p, f));
    const auto notes = SweepNotes(p, f, std::nullopt);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0],
        "the peak control passes u0=20 already at the first alfa, 55: no alfa of the range keeps it within u0");
    EXPECT_EQ(notes[1],
        "the sweep ended early at alfa=55, below alfa2=70: a run's peak control passed 1000; the minimum of e is the "
        "minimum up to that alfa");
    EXPECT_EQ(
        notes[2], "the optimum sits on the first alfa of the sweep, alfa1=55: a better alfa may lie below the range");
}

} // namespace
} // namespace modal
