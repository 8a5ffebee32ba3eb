// The bundled sweep with its refinement of alfa**, against the floor, in one
// process, the variants taking turns so that a slow spell of a shared
// machine falls on all of them alike; each keeps its best time:
//
//   build/bin/refine_overlap [REPEATS] [JOBS]
//
// floor          the bare unchecked loop of the sweep's runs on one core
// sweep          the sweep alone on JOBS threads
// after          the sweep, then the refinement on the caller's thread
// beside         the sweep starting the refinement as soon as alfa** is
//                known (ModelHost::refineAhead), as the programs run it
//
// Before timing it checks that "after" and "beside" give the same refined
// limit, bit for bit.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "bench/floor_sweep.h"
#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/refined_optimum.h"

namespace {

class Findings : public modal::SweepProgress {
public:
    void SweepStarted(std::int64_t, std::int64_t) override { }
    void RunDone(float, std::int64_t) override { }
    void SweepEnded(const modal::SweepFindings& f) override { findings = f; }
    modal::SweepFindings findings;
};

std::optional<modal::RefinedLimit> SweepAndRefine(int jobs, bool beside)
{
    modal::RefineAhead ahead;
    Findings progress;
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    host.progress = &progress;
    host.jobs = jobs;
    if (beside) host.refineAhead = &ahead;
    modal::TModelState state;
    modal::BuildChart(state, host);
    return modal::RefineAfterSweep(host, state.params, progress.findings);
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Same(const std::optional<modal::RefinedLimit>& a, const std::optional<modal::RefinedLimit>& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return std::memcmp(&a->alfa, &b->alfa, sizeof(float)) == 0 && std::memcmp(&a->e, &b->e, sizeof(float)) == 0 &&
        std::memcmp(&a->umax, &b->umax, sizeof(float)) == 0 &&
        std::memcmp(&a->coeffs, &b->coeffs, sizeof a->coeffs) == 0 &&
        std::memcmp(&a->alfaAbove, &b->alfaAbove, sizeof(float)) == 0 &&
        std::memcmp(&a->umaxAbove, &b->umaxAbove, sizeof(float)) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    const int jobs =
        argc > 2 ? std::atoi(argv[2]) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!Same(SweepAndRefine(jobs, false), SweepAndRefine(jobs, true))) {
        std::fprintf(stderr, "the refinement beside the sweep differs from the one after it\n");
        return 1;
    }
    modal::TModelState loaded;
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    modal::LoadSettings(loaded, host);
    double floor = 1e9, sweep = 1e9, after = 1e9, beside = 1e9;
    for (int i = 0; i < repeats; ++i) {
        floor = std::min(floor, Seconds([&] {
            std::int64_t steps = 0;
            modal::bench::FloorSweep(loaded.params, steps);
        }));
        sweep = std::min(sweep, Seconds([&] {
            modal::ModelHost h = host;
            h.jobs = jobs;
            modal::TModelState state;
            modal::BuildChart(state, h);
        }));
        after = std::min(after, Seconds([&] { SweepAndRefine(jobs, false); }));
        beside = std::min(beside, Seconds([&] { SweepAndRefine(jobs, true); }));
    }
    std::printf("jobs %d, best of %d: floor %.3f s; sweep %.3f s (%.3f); sweep then refinement %.3f s (%.3f); "
                "refinement beside the sweep %.3f s (%.3f)\n",
        jobs, repeats, floor, sweep, sweep / floor, after, after / floor, beside, beside / floor);
    return 0;
}
