#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/refined_optimum.h"
#include "model/sweep/sweep_study.h"
#include "tests/model/sweep/sweep_support.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::Findings;
using test::PeakOf;
using test::SweepOf;

// The number a note gives right after label, read back as a float.
float NumberAfter(const std::vector<std::string>& notes, const std::string& label)
{
    for (const std::string& note : notes) {
        const std::size_t at = note.find(label);
        if (at != std::string::npos) return std::strtof(note.c_str() + at + label.size(), nullptr);
    }
    ADD_FAILURE() << "no note gives " << label;
    return 0;
}

// The bundled sweep completed, with the refinement started beside it (two
// threads) and without one (one thread, no refinement ahead): the study's
// refined limit and notes are a fresh RefineLimit's and SweepNotes' (the
// notes give every figure of the limit as text that reads back to it), and
// they name the grid's alfa**: the grid alfa near 3.7 whose run first passes
// u0 = 20 after one near 3.6 that keeps it. At the crossing the peak
// control is the first step's, Ke, so Ke is u0 there.
TEST(SweepStudy, BundledSweepCompleted)
{
    struct Case {
        int jobs;
        bool ahead;
    };
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.jobs);
        RefineAhead ahead;
        RefineAhead* const started = c.ahead ? &ahead : nullptr;
        TModelParams p;
        const SweepFindings f = SweepOf(test::kBundledExample, p, c.jobs, started);
        EXPECT_EQ(ahead.Holds(p, f), c.ahead);
        const SweepStudy study = CompleteSweep(started, p, f);
        EXPECT_FALSE(ahead.Holds(p, f)) << "the refinement beside the sweep was not taken";
        EXPECT_FALSE(study.fault);
        EXPECT_EQ(study.findings.alfaU, f.alfaU);
        EXPECT_EQ(study.findings.alfaWithin, f.alfaWithin);

        const std::optional<RefinedLimit> fresh = RefineLimit(p, f);
        ASSERT_TRUE(fresh && study.refined);
        EXPECT_EQ(study.refined->runs, fresh->runs);
        EXPECT_EQ(study.notes, SweepNotes(p, f, fresh));

        EXPECT_NEAR(f.alfaU, 3.7, 1e-5);
        EXPECT_NEAR(f.alfaWithin, 3.6, 1e-5);
        EXPECT_GT(PeakOf(p, f.alfaU), 20.0f);
        EXPECT_LE(PeakOf(p, f.alfaWithin), 20.0f);
        EXPECT_EQ(NumberAfter(study.notes, "alfa**="), f.alfaU);
        EXPECT_EQ(NumberAfter(study.notes, "between alfa="), study.refined->alfa);
        EXPECT_GT(study.refined->alfa, f.alfaWithin);
        EXPECT_LT(study.refined->alfa, f.alfaU);
        EXPECT_LE(PeakOf(p, study.refined->alfa), 20.0f);
        EXPECT_GT(PeakOf(p, study.refined->alfaAbove), 20.0f);
        EXPECT_NEAR(NumberAfter(study.notes, "Ke="), 20.0, 1e-4);
    }
}

// A sweep whose peak never passes u0 leaves nothing to refine, and no note
// of a limit: u0 = 900 is far above the bundled sweep's peaks.
TEST(SweepStudy, NothingToRefineWithoutAnExceedance)
{
    std::string settings = test::kBundledExample;
    settings.replace(settings.find("u0=20"), 5, "u0=900");
    RefineAhead ahead;
    TModelParams p;
    const SweepFindings f = SweepOf(settings, p, 2, &ahead);
    ASSERT_FALSE(f.exceeded);
    const SweepStudy study = CompleteSweep(&ahead, p, f);
    EXPECT_FALSE(study.refined);
    EXPECT_FALSE(study.fault);
    EXPECT_EQ(study.notes, SweepNotes(p, f, std::nullopt));
    for (const std::string& note : study.notes) {
        EXPECT_EQ(note.find("alfa**"), std::string::npos) << note;
        EXPECT_EQ(note.find("u0=900"), std::string::npos) << note;
    }
}

} // namespace
} // namespace modal
