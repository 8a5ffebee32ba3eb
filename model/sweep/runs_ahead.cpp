#include "model/sweep/runs_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "model/core/arith.h"
#include "model/sweep/run_lanes.h"

namespace modal {

RunsAhead::RunsAhead(int threads, int lanes)
    : m_lanes(lanes), m_window(static_cast<std::size_t>(std::max(2 * threads, 1) * lanes))
{
    m_threads.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        try {
            m_threads.emplace_back([this](std::stop_token stop) { Work(stop); });
        } catch (const std::system_error&) {
            // Fewer threads (none at worst: every run is then the caller's)
            // only make the sweep slower, never different.
            break;
        }
    }
}

RunsAhead::~RunsAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancel.request_stop();
    }
    for (auto& thread : m_threads)
        thread.request_stop();
    m_threads.clear();
}

bool RunsAhead::PlanMatches(const TModelState& state) const
{
    // Bit for bit: a run's result depends on the bits, not on equality
    // (0 and -0 give different coefficients' signs, NaN equals nothing).
    return !m_slots.empty() && std::memcmp(&m_slots.front().alfa, &state.alfaCur, sizeof(float)) == 0 &&
        std::memcmp(&m_params, &state.params, sizeof m_params) == 0;
}

void RunsAhead::Restart(const TModelState& state)
{
    ++m_plan;
    m_cancel.request_stop();
    m_cancel = std::stop_source();
    m_params = state.params;
    m_slots.clear();
    m_firstIndex = 0;
    m_slots.push_back({state.alfaCur});
    m_lastAlfa = state.alfaCur;
    m_planEnded = false;
    Fill();
}

// Plans the alfas ahead as the sweep steps them, up to the window: a bound
// on the work lost when the sweep ends early.
void RunsAhead::Fill()
{
    while (!m_planEnded && m_slots.size() < m_window) {
        const float next = static_cast<float>(X(m_lastAlfa) + X(m_params.alfastep));
        if (!(next > m_lastAlfa) || !(next < m_params.alfa2)) {
            m_planEnded = true;
            break;
        }
        m_slots.push_back({next});
        m_lastAlfa = next;
    }
}

std::optional<RunAhead> RunsAhead::Take(const TModelState& state)
{
    std::unique_lock lock(m_mutex);
    if (!PlanMatches(state)) Restart(state);
    if (m_threads.empty() && m_slots.front().state == SlotState::Waiting) Compute(lock, Claim());
    m_changed.wait(lock, [&] { return m_slots.front().state != SlotState::Running; });
    const Slot taken = m_slots.front();
    m_slots.pop_front();
    ++m_firstIndex;
    Fill();
    m_changed.notify_all();
    if (taken.state == SlotState::Done) return taken.run;
    return std::nullopt;
}

std::vector<std::size_t> RunsAhead::Claim()
{
    std::vector<std::size_t> offsets;
    for (std::size_t offset = 0; offset < m_slots.size() && offsets.size() < static_cast<std::size_t>(m_lanes);
         ++offset) {
        if (m_slots[offset].state != SlotState::Waiting) continue;
        m_slots[offset].state = SlotState::Running;
        offsets.push_back(offset);
    }
    return offsets;
}

void RunsAhead::Compute(std::unique_lock<std::mutex>& lock, const std::vector<std::size_t>& offsets)
{
    const std::uint64_t plan = m_plan;
    const std::int64_t first = m_firstIndex;
    const TModelParams params = m_params;
    std::vector<float> alfas;
    for (const std::size_t offset : offsets)
        alfas.push_back(m_slots[offset].alfa);
    const std::stop_token cancel = m_cancel.get_token();
    lock.unlock();

    // A design that faults leaves its slot failed: the sweep's own run of
    // that alfa meets the fault where and as the sequential sweep would.
    std::vector<LaneRun> runs;
    std::vector<std::size_t> ran; // of alfas, the runs'
    std::vector<bool> failed(alfas.size(), true);
    std::vector<LaneResult> results;
    try {
        for (std::size_t i = 0; i < alfas.size(); ++i) {
            try {
                runs.push_back({params, CoefficientsAt(params, alfas[i])});
                ran.push_back(i);
                failed[i] = false;
            } catch (const ArithmeticFault&) {
            }
        }
        results.resize(runs.size());
        RunLanes(runs, results, cancel);
    } catch (...) {
        // Whatever else it was, the sweep's own runs meet it again.
        runs.clear();
        failed.assign(alfas.size(), true);
    }

    lock.lock();
    // A running slot stays until its result is in, unless the plan was
    // replaced (or is being torn down, which stops its threads next).
    if (plan != m_plan) return;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (results[r].end == LaneEnd::Stopped) return; // only when the plan ends
        failed[ran[r]] = results[r].end == LaneEnd::Faulted;
    }
    for (std::size_t i = 0; i < alfas.size(); ++i) {
        Slot& done = m_slots[static_cast<std::size_t>(first + static_cast<std::int64_t>(offsets[i]) - m_firstIndex)];
        done.state = failed[i] ? SlotState::Failed : SlotState::Done;
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (failed[ran[r]]) continue;
        const std::size_t offset = offsets[ran[r]];
        Slot& done = m_slots[static_cast<std::size_t>(first + static_cast<std::int64_t>(offset) - m_firstIndex)];
        done.run = {results[r].outcome, results[r].result};
    }
    m_changed.notify_all();
}

void RunsAhead::Work(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::vector<std::size_t> offsets;
        const bool found = m_changed.wait(lock, stop, [&] {
            offsets = Claim();
            return !offsets.empty();
        });
        // Told to stop, the plan is being torn down: nobody waits for what
        // the last look claimed.
        if (!found || stop.stop_requested()) return;
        Compute(lock, offsets);
    }
}

} // namespace modal
