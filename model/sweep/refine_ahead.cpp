#include "model/sweep/refine_ahead.h"

#include <cstring>
#include <system_error>

namespace modal {

RefineAhead::~RefineAhead()
{
    Stop();
}

void RefineAhead::Stop()
{
    if (!m_thread.joinable()) return;
    m_thread.request_stop();
    m_thread.join();
    m_thread = std::jthread();
}

bool RefineAhead::Matches(const TModelParams& params, const SweepFindings& f) const
{
    // Bit for bit, the fields RefineLimit reads: a run's result depends on
    // the bits, not on equality (0 and -0, NaN).
    const SweepFindings& s = m_findings;
    return std::memcmp(&m_params, &params, sizeof params) == 0 && s.exceeded == f.exceeded &&
        s.withinBeforeU == f.withinBeforeU && std::memcmp(&s.alfaWithin, &f.alfaWithin, sizeof(float)) == 0 &&
        std::memcmp(&s.alfaU, &f.alfaU, sizeof(float)) == 0;
}

void RefineAhead::Start(const TModelParams& params, const SweepFindings& findings)
{
    Stop();
    m_params = params;
    m_findings = findings;
    m_result.reset();
    m_fault = nullptr;
    m_stopped = false;
    // Nothing to refine: RefineLimit answers at once.
    if (!findings.exceeded || !findings.withinBeforeU) return;
    try {
        m_thread = std::jthread([this](std::stop_token stop) {
            try {
                m_result = RefineLimit(m_params, m_findings, stop, m_stopped);
            } catch (...) {
                // Met again where the caller's own refinement would meet it.
                m_fault = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // Without a thread the caller refines on its own: slower, the same.
    }
}

std::optional<RefinedLimit> RefineAhead::Take(const TModelParams& params, const SweepFindings& findings)
{
    if (m_thread.joinable() && Matches(params, findings)) {
        m_thread.join();
        m_thread = std::jthread();
        if (m_fault) std::rethrow_exception(m_fault);
        if (!m_stopped) return m_result;
    }
    Stop();
    return RefineLimit(params, findings);
}

std::optional<RefinedLimit> RefineAfterSweep(
    const ModelHost& host, const TModelParams& params, const SweepFindings& findings)
{
    return host.refineAhead != nullptr ? host.refineAhead->Take(params, findings) : RefineLimit(params, findings);
}

} // namespace modal
