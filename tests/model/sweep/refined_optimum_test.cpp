#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/refined_optimum.h"
#include "model/sweep/run_lanes.h"
#include "tests/model/sweep/sweep_support.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::BundledParams;

using test::Findings;
using test::PeakOf;
using test::SweepOf;

// The bundled sweep passes u0 at alfa 3.7 (max(u) 20.261): the peak crosses
// u0 near 3.684, where Ke = u0, and the next float passes it.
TEST(RefinedLimit, BundledOptimum)
{
    TModelParams p;
    const SweepFindings f = SweepOf(test::kBundledExample, p);
    ASSERT_TRUE(f.exceeded && f.withinBeforeU);
    EXPECT_NEAR(f.alfaWithin, 3.6, 1e-5);
    const std::optional<RefinedLimit> r = RefineLimit(p, f);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->alfa, 3.684, 0.001);
    const float next = std::nextafter(r->alfa, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r->alfaAbove, next);
    EXPECT_LE(PeakOf(p, r->alfa), p.u0);
    EXPECT_GT(PeakOf(p, next), p.u0);
    EXPECT_EQ(r->umax, PeakOf(p, r->alfa));
    EXPECT_NEAR(r->coeffs.Ke, p.u0, 1e-4);
    const auto notes = SweepNotes(p, f, r);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].find("the peak control crosses u0=20 between alfa=3.68"), 0u) << notes[0];
}

std::string WithValues(std::string settings, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [key, value] : values) {
        const std::size_t at = settings.find("\n" + key + "=") + 1;
        settings.replace(at, settings.find('\n', at) - at, key + "=" + value);
    }
    return settings;
}

// At factor 20 the peak is the rounding noise of the differences, jagged
// from one float to the next: the bisection's crossing has a float three
// above it that keeps u0 again, so the note names a crossing and never the
// largest alfa within u0.
TEST(RefinedLimit, JaggedPeakGivesACrossing)
{
    TModelParams p;
    const SweepFindings f = SweepOf(
        WithValues(test::kBundledExample, {{"u0", "3"}, {"alfa1", "1.2"}, {"alfa2", "4"}, {"factor", "20"}}), p);
    const std::optional<RefinedLimit> r = RefineLimit(p, f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->alfa, 1.25651741f);
    EXPECT_EQ(r->alfaAbove, std::nextafter(r->alfa, 2.0f));
    EXPECT_LE(PeakOf(p, r->alfa), p.u0);
    EXPECT_GT(PeakOf(p, r->alfaAbove), p.u0);
    const float keepsAgain = std::nextafter(std::nextafter(r->alfaAbove, 2.0f), 2.0f);
    EXPECT_LE(PeakOf(p, keepsAgain), p.u0) << "no longer a case of a larger alfa within u0";
    const auto notes = SweepNotes(p, f, r);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0],
        "the peak control crosses u0=3 between alfa=1.2565174, which keeps it (max(u)=2.9999971, e=2.3782475, "
        "Ke=0.793534, b2=0.13587438, b1=-0.13281947), and the next float, 1.2565175, which passes it "
        "(max(u)=3.0000014); found by bisection between the grid's alfa=1.2 and alfa**=1.3000001, it is a crossing, "
        "not always the largest alfa that keeps u0: the peak is jagged from one float to the next");
}

// At factor 20 the first alfa's peak is noise far above u0=1.5, while alfa
// 1.2 keeps it (1.379): the note must not say that no alfa of the range does.
TEST(RefinedLimit, PassedAtTheFirstAlfaClaimsNothingOfTheRest)
{
    TModelParams p;
    const SweepFindings f =
        SweepOf(WithValues(test::kBundledExample, {{"u0", "1.5"}, {"alfa2", "4"}, {"factor", "20"}}), p);
    ASSERT_TRUE(f.exceeded);
    EXPECT_FALSE(f.withinBeforeU);
    EXPECT_EQ(f.alfaU, p.alfa1);
    EXPECT_NEAR(PeakOf(p, 1.2f), 1.37889624, 1e-6);
    const auto notes = SweepNotes(p, f, RefineLimit(p, f));
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0],
        "the peak control passes u0=1.5 already at the first alfa, 0.5: alfa** is alfa1, with no alfa of the grid "
        "below it to refine (a later alfa of the range may keep u0 again)");
}

TEST(RefinedLimit, NothingWithoutAnExceedance)
{
    TModelParams p;
    std::string settings = test::kBundledExample;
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
        "the peak control passes u0=20 already at the first alfa, 55: alfa** is alfa1, with no alfa of the grid below "
        "it to refine (a later alfa of the range may keep u0 again)");
    EXPECT_EQ(notes[1],
        "the sweep ended early at alfa=55, below alfa2=70: a run's peak control passed 1000; the minimum of e is the "
        "minimum up to that alfa");
    EXPECT_EQ(
        notes[2], "the optimum sits on the first alfa of the sweep, alfa1=55: a better alfa may lie below the range");
}

bool SameBits(const std::optional<RefinedLimit>& a, const std::optional<RefinedLimit>& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const float x[] = {a->alfa, a->e, a->umax, a->coeffs.Ke, a->coeffs.b2, a->coeffs.b1, a->alfaAbove, a->umaxAbove};
    const float y[] = {b->alfa, b->e, b->umax, b->coeffs.Ke, b->coeffs.b2, b->coeffs.b1, b->alfaAbove, b->umaxAbove};
    return std::memcmp(x, y, sizeof x) == 0 && a->runs == b->runs;
}

struct LaneCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;
    friend void PrintTo(const LaneCase& c, std::ostream* out) { *out << c.name; }
};

class RefineInLanes : public ::testing::TestWithParam<LaneCase> {
protected:
    void TearDown() override { SelectRunKernel(BestRunKernel()); }
};

// The bisection with its whole runs made ahead in the lanes of each vector
// kernel gives the one-by-one bisection's result on the x87 kernel, bit for
// bit, the count of probes included; and a stop requested before it starts
// stops it.
TEST_P(RefineInLanes, SameAsTheX87Kernel)
{
    TModelParams p;
    const SweepFindings f = SweepOf(WithValues(test::kBundledExample, GetParam().values), p);
    ASSERT_TRUE(f.exceeded && f.withinBeforeU);
    ASSERT_EQ(SelectRunKernel(RunKernel::X87), RunKernel::X87);
    std::int64_t laned = RunsInLanes();
    const std::optional<RefinedLimit> reference = RefineLimit(p, f);
    ASSERT_TRUE(reference);
    EXPECT_EQ(RunsInLanes(), laned);
    bool anyVector = false;
    for (const RunKernel kernel : {RunKernel::Avx2, RunKernel::Avx512}) {
        if (SelectRunKernel(kernel) != kernel) continue;
        anyVector = true;
        SCOPED_TRACE(RunKernelName(kernel));
        laned = RunsInLanes();
        const std::optional<RefinedLimit> inLanes = RefineLimit(p, f);
        EXPECT_GT(RunsInLanes(), laned);
        EXPECT_TRUE(SameBits(inLanes, reference))
            << inLanes->alfa << " " << reference->alfa << " runs " << inLanes->runs << " " << reference->runs;
        std::stop_source stop;
        stop.request_stop();
        bool stopped = false;
        EXPECT_FALSE(RefineLimit(p, f, stop.get_token(), stopped));
        EXPECT_TRUE(stopped);
    }
    if (!anyVector) GTEST_SKIP() << "this CPU has no vector kernel";
}

INSTANTIATE_TEST_SUITE_P(Settings, RefineInLanes,
    ::testing::Values(LaneCase{"Bundled", {}},
        // The peak is rounding noise: open alfas that pass u0 later in their
        // runs, so the predicted path turns out wrong.
        LaneCase{"Jagged", {{"u0", "3"}, {"alfa1", "1.2"}, {"alfa2", "4"}, {"factor", "20"}}},
        LaneCase{"LowLimit", {{"u0", "5"}, {"alfa2", "6"}}},
        LaneCase{"OtherPlant", {{"u0", "40"}, {"Ku", "1.5"}, {"a1", "0.8"}}},
        // Runs shorter than the first steps the probes look at.
        LaneCase{"ShortRuns", {{"tfinite", "0.05"}, {"u0", "8"}}},
        LaneCase{"CoarseGrid", {{"alfastep", "1.7"}, {"u0", "12"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With two threads the sweep starts the refinement as soon as it passes u0,
// and what it hands over is RefineLimit's own result, bit for bit: for the
// bundled sweep, the jagged one and one that passes u0 at alfa1. Values
// other than those it was started for are refined afresh.
TEST(RefineAhead, BesideTheSweepGivesRefineLimitsResult)
{
    const std::string jagged =
        WithValues(test::kBundledExample, {{"u0", "3"}, {"alfa1", "1.2"}, {"alfa2", "4"}, {"factor", "20"}});
    const std::string atAlfa1 = WithValues(test::kBundledExample, {{"u0", "1.5"}, {"alfa2", "4"}, {"factor", "20"}});
    for (const std::string& settings : {std::string(test::kBundledExample), jagged, atAlfa1}) {
        SCOPED_TRACE(settings);
        RefineAhead ahead;
        TModelParams p;
        const SweepFindings f = SweepOf(settings, p, 2, &ahead);
        ASSERT_TRUE(f.exceeded);
        EXPECT_EQ(ahead.Holds(p, f), f.withinBeforeU);
        const std::optional<RefinedLimit> beside = ahead.Take(p, f);
        EXPECT_FALSE(ahead.Holds(p, f));
        EXPECT_EQ(beside.has_value(), f.withinBeforeU);
        EXPECT_TRUE(SameBits(beside, RefineLimit(p, f)));
    }

    RefineAhead ahead;
    TModelParams p;
    const SweepFindings f = SweepOf(test::kBundledExample, p, 2, &ahead);
    ASSERT_TRUE(ahead.Holds(p, f));
    TModelParams other = p;
    other.u0 = 20.1f;
    EXPECT_FALSE(ahead.Holds(other, f));
    const std::optional<RefinedLimit> afresh = ahead.Take(other, f);
    EXPECT_TRUE(SameBits(afresh, RefineLimit(other, f)));
    ASSERT_TRUE(afresh);
    EXPECT_GT(afresh->alfa, 3.685f);
}

// One thread: the sweep leaves the refinement to its caller.
TEST(RefineAhead, NotStartedOnOneThread)
{
    RefineAhead ahead;
    TModelParams p;
    const SweepFindings f = SweepOf(test::kBundledExample, p, 1, &ahead);
    EXPECT_FALSE(ahead.Holds(p, f));
    EXPECT_TRUE(SameBits(ahead.Take(p, f), RefineLimit(p, f)));
}

} // namespace
} // namespace modal
