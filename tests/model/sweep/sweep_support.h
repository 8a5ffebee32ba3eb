#pragma once

// Sweeps and runs for the tests of what follows a sweep: the refined limit
// and the sweep's study.

#include <string>

#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

namespace modal::test {

// Keeps the findings the sweep ends with.
class Findings : public SweepProgress {
public:
    SweepFindings findings;
    void SweepStarted(std::int64_t, std::int64_t) override { }
    void RunDone(float, std::int64_t) override { }
    void SweepEnded(const SweepFindings& f) override { findings = f; }
};

// The sweep of settings, written to a file of their own; params gets the
// values it ran with.
inline SweepFindings SweepOf(
    const std::string& settings, TModelParams& params, int jobs = 1, RefineAhead* ahead = nullptr)
{
    TempDir dir;
    Findings progress;
    ModelHost host;
    host.settingsPath = dir.Write("modal-synth.txt", settings);
    host.progress = &progress;
    host.jobs = jobs;
    host.refineAhead = ahead;
    TModelState state;
    BuildChart(state, host);
    params = state.params;
    return progress.findings;
}

// The peak control of a completed run at alfa.
inline float PeakOf(const TModelParams& p, float alfa)
{
    TModelState state;
    state.params = p;
    TRunResult run;
    EXPECT_EQ(RunModel(state, alfa, run), RunOutcome::Completed);
    return run.umax;
}

} // namespace modal::test
