#pragma once

// Signs of life for long sweeps, on stderr only: a warning before a sweep
// that may take minutes, and, on a terminal, a progress line that is
// rewritten a few times a second and erased before anything else is printed.

#include <chrono>
#include <cstdint>

#include "model/core/host.h"

namespace modal::cli {

class ProgressLine : public SweepProgress {
public:
    ProgressLine(bool terminal, int jobs);

    void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) override;
    void RunDone(float alfa, std::int64_t runsDone) override;
    // Removes the line from the terminal, if one is shown.
    void Erase();

    // A generous guess at a sweep's length from its size: the time an Euler
    // step of a run takes on one core of an ordinary machine, shared by jobs.
    static double EstimateSeconds(std::int64_t runs, std::int64_t stepsPerRun, int jobs);

private:
    using Clock = std::chrono::steady_clock;

    bool m_terminal;
    int m_jobs;
    std::int64_t m_runsPlanned = -1;
    Clock::time_point m_start;
    Clock::time_point m_lastDrawn;
    bool m_shown = false;
};

} // namespace modal::cli
