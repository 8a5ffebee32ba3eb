#include "model/sweep/runs_ahead.h"

#include <cstring>
#include <system_error>

#include "model/core/arith.h"
#include "model/sweep/run_kernel.h"

namespace modal {

RunsAhead::RunsAhead(int threads) : m_window(2 * static_cast<std::size_t>(threads))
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
    m_changed.wait(lock, [&] { return m_slots.front().state != SlotState::Running; });
    const Slot taken = m_slots.front();
    m_slots.pop_front();
    ++m_firstIndex;
    Fill();
    m_changed.notify_all();
    if (taken.state == SlotState::Done) return taken.run;
    return std::nullopt;
}

void RunsAhead::Work(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::size_t offset = 0;
        const bool found = m_changed.wait(lock, stop, [&] {
            for (offset = 0; offset < m_slots.size(); ++offset) {
                if (m_slots[offset].state == SlotState::Waiting) return true;
            }
            return false;
        });
        if (!found || stop.stop_requested()) return;

        Slot& slot = m_slots[offset];
        slot.state = SlotState::Running;
        const std::uint64_t plan = m_plan;
        const std::int64_t index = m_firstIndex + static_cast<std::int64_t>(offset);
        const float alfa = slot.alfa;
        TModelState copy;
        copy.params = m_params;
        const std::stop_token cancel = m_cancel.get_token();
        lock.unlock();

        RunAhead run{};
        std::optional<RunOutcome> outcome;
        bool failed = false;
        try {
            outcome = RunModelUnlessStopped(copy, alfa, run.result, cancel);
        } catch (...) {
            // Whatever it was, the sweep's own run of this alfa meets it
            // again, where and as the sequential sweep would.
            failed = true;
        }

        lock.lock();
        // A running slot stays until its result is in, unless the plan was
        // replaced (or is being torn down, which stops this thread next).
        if (plan != m_plan || (!outcome && !failed)) continue;
        Slot& done = m_slots[static_cast<std::size_t>(index - m_firstIndex)];
        if (failed) {
            done.state = SlotState::Failed;
        } else {
            done.state = SlotState::Done;
            done.run = {*outcome, run.result};
        }
        m_changed.notify_all();
    }
}

} // namespace modal
