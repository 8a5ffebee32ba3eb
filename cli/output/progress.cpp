/*
 * ProgressLine reports on stderr how a sweep is going. SweepStarted records the planned run count
 * and the start time, and warns first when the estimated length exceeds kAnnounceSeconds. RunDone
 * then rewrites a single line on a terminal with alfa, the run count, the elapsed time and a
 * time-left guess. SweepStarted must come before RunDone, since RunDone measures from m_start.
 * Erase clears the line, and m_shown tracks whether one is on screen.
 */
#include "cli/output/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/output/output.h"
#include "model/core/log_format.h"

namespace modal::cli {

namespace {

// Longer sweeps are announced before they start.
constexpr double kAnnounceSeconds = 180;
// The least time between redraws of the line; RunDone calls in between draw nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
// Measured on the bundled settings with one job, with room to spare.
constexpr double kSecondsPerStep = 6e-8;

// To the nearest second.
std::string Duration(double seconds)
{
    // Adding 0.5 before truncating rounds non-negative values, so 2.5 s shows as 3 s and 2.4 s as
    // 2 s.
    return ClockText(static_cast<std::int64_t>(seconds + 0.5));
}

void ToStderr(const std::string& text)
{
    WriteAll(STDERR_FILENO, text);
}

} // namespace

ProgressLine::ProgressLine(bool terminal, int jobs) : m_terminal(terminal), m_jobs(jobs)
{
}

double ProgressLine::EstimateSeconds(std::int64_t runs, std::int64_t stepsPerRun, int jobs)
{
    // For example, 1000 runs of 10,000,000 steps take 1000 × 1e7 × 6e-8 = 600 s, or 150 s with 4
    // jobs, which is below the 180 s warning. A job count of zero or less counts as 1.
    return static_cast<double>(runs) * static_cast<double>(stepsPerRun) * kSecondsPerStep / (jobs > 0 ? jobs : 1);
}

void ProgressLine::SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun)
{
    m_runsPlanned = runsPlanned;
    m_start = Clock::now();
    m_lastDrawn = m_start;
    // An unknown or empty size gives no estimate and no warning.
    if (runsPlanned > 0 && stepsPerRun > 0) {
        const double estimate = EstimateSeconds(runsPlanned, stepsPerRun, m_jobs);
        if (estimate > kAnnounceSeconds) {
            // Clears any progress line so that the warning starts at the beginning of a line.
            Erase();
            ToStderr("modal-synth-cli: this sweep of " + std::to_string(runsPlanned) + " runs of " +
                std::to_string(stepsPerRun) + " steps may take up to about " + Duration(estimate) +
                " (Ctrl-C stops it and keeps the points so far)\n");
        }
    }
}

void ProgressLine::RunDone(float alfa, std::int64_t runsDone)
{
    if (!m_terminal) return;
    const Clock::time_point now = Clock::now();
    // This throttle also skips runs that finish within 250 ms of SweepStarted, because m_lastDrawn
    // starts at m_start.
    if (now - m_lastDrawn < kRedrawInterval) return;
    m_lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    char line[160];
    // The leading '\r' returns to the start of the line, so each draw overwrites the previous one.
    int length = std::snprintf(
        line, sizeof line, "\ralfa=%.3f  run %lld", static_cast<double>(alfa), static_cast<long long>(runsDone));
    std::string text(line, static_cast<std::size_t>(length));
    if (m_runsPlanned > 0) {
        text += " of " + std::to_string(m_runsPlanned);
    }
    text += "  " + Duration(elapsed) + " elapsed";
    // Time left is the mean time per run times the runs still to go. For example, 30 s after 10 of
    // 40 runs gives 30 / 10 × 30 = 90 s. Past the plan, no guess is shown.
    if (m_runsPlanned > 0 && runsDone > 0 && runsDone <= m_runsPlanned) {
        const double left = elapsed / static_cast<double>(runsDone) * static_cast<double>(m_runsPlanned - runsDone);
        text += ", about " + Duration(left) + " left";
    }
    // Clears what remains of a longer earlier line to the right of the cursor.
    text += "\x1b[K";
    ToStderr(text);
    m_shown = true;
}

void ProgressLine::Erase()
{
    if (!m_shown) return;
    ToStderr("\r\x1b[K");
    m_shown = false;
}

} // namespace modal::cli
