#pragma once

// The refinement of alfa** computed beside the sweep.
//
// RefineLimit depends on the parameters and the two grid alfas around the
// first peak past u0 alone, and the sweep knows them as soon as that peak
// comes, usually long before its last alfa (the bundled sweep: at its 33rd
// run of 95). Started then on a thread of its own, the bisection's runs
// share the cores with the sweep's remaining runs rather than following
// them on one core while the others idle. Its result is taken only for the
// very parameters and alfas it was started for, bit for bit; for any
// others it is computed afresh, so what the caller gets is always what
// RefineLimit gives.

#include <exception>
#include <optional>
#include <thread>

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/sweep/refined_optimum.h"

namespace modal {

class RefineAhead {
public:
    RefineAhead() = default;
    // Stops the refinement in hand and waits for its thread.
    ~RefineAhead();
    RefineAhead(const RefineAhead&) = delete;
    RefineAhead& operator=(const RefineAhead&) = delete;

    // Starts RefineLimit(params, findings) on a thread of its own, in place
    // of any refinement started before.
    void Start(const TModelParams& params, const SweepFindings& findings);

    // RefineLimit(params, findings): the refinement started, waited for,
    // when it was started for these values; else computed on the caller's
    // thread.
    std::optional<RefinedLimit> Take(const TModelParams& params, const SweepFindings& findings);

    // Whether a refinement for these values was started and not yet taken.
    bool Holds(const TModelParams& params, const SweepFindings& findings) const
    {
        return m_thread.joinable() && Matches(params, findings);
    }

private:
    bool Matches(const TModelParams& params, const SweepFindings& findings) const;
    void Stop();

    TModelParams m_params{};
    SweepFindings m_findings{};
    std::optional<RefinedLimit> m_result;
    std::exception_ptr m_fault;
    bool m_stopped = false;
    std::jthread m_thread; // last: it ends before the rest goes
};

// The refinement after a sweep run with host: host.refineAhead's when it
// has one, else RefineLimit's on the caller's thread.
std::optional<RefinedLimit> RefineAfterSweep(
    const ModelHost& host, const TModelParams& params, const SweepFindings& findings);

} // namespace modal
