#pragma once

// Runs of the sweep computed ahead on worker threads.
//
// The result of a run is a function of the parameter set and alfa alone, so
// while the sweep handles the run for one alfa, the threads compute those
// of the alfas that follow it, each from its own copy of the parameters.
// The sweep takes the results in order; it takes one only when the
// parameter set and alfa it was computed for are the state's at that
// moment. When they are not (a command run from the event pump reloaded the
// settings or moved alfaCur), the work in hand is cancelled and the plan
// starts again from the state as it is.
//
// A run is computed in a lane of the vector kernel (model/sweep/run_lanes.h)
// with the runs of the next alfas planned beside it, as many as it has
// lanes; without threads, the caller's Take computes them so, a batch at a
// time.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "model/core/state.h"
#include "model/sweep/commands.h"

namespace modal {

struct RunAhead {
    RunOutcome outcome;
    TRunResult result;
};

class RunsAhead {
public:
    // threads: how many batches of runs are computed at once (none: the
    // caller computes them); lanes: the runs of a batch.
    RunsAhead(int threads, int lanes);
    // Cancels the work in hand and waits for the threads to end.
    ~RunsAhead();
    RunsAhead(const RunsAhead&) = delete;
    RunsAhead& operator=(const RunsAhead&) = delete;

    // The run for state.alfaCur under state.params, waiting for it if it is
    // being computed; nullopt when it is the caller's to run (not started,
    // or it met a fault, which the caller's own run raises where it
    // happens). Either way the alfas after it are planned.
    std::optional<RunAhead> Take(const TModelState& state);

private:
    enum class SlotState { Waiting, Running, Done, Failed };
    struct Slot {
        float alfa;
        SlotState state = SlotState::Waiting;
        RunAhead run{};
    };

    void Work(std::stop_token stop);
    // Marks up to m_lanes waiting slots running and gives their offsets.
    std::vector<std::size_t> Claim();
    // Computes the claimed runs, unlocking meanwhile, and fills their slots
    // unless the plan changed.
    void Compute(std::unique_lock<std::mutex>& lock, const std::vector<std::size_t>& offsets);
    void Restart(const TModelState& state);
    void Fill();
    bool PlanMatches(const TModelState& state) const;

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    TModelParams m_params{}; // the parameter set of the plan
    std::deque<Slot> m_slots; // the alfas ahead, the next to take first
    std::int64_t m_firstIndex = 0; // of m_slots.front() since the plan began
    float m_lastAlfa = 0; // of m_slots.back(), or the last taken
    bool m_planEnded = true; // the step does not reach another alfa
    std::uint64_t m_plan = 0; // counts restarts
    std::stop_source m_cancel; // stops the runs of the current plan
    int m_lanes;
    std::size_t m_window;
    std::vector<std::jthread> m_threads; // last: they end before the rest goes
};

} // namespace modal
