/*
 * Counts a run's steps and computes the real loop's set-point figures for each alfa of a sweep.
 * RealLoopOverAlfas hands out alfas through a shared atomic counter, and each thread writes only
 * the slot of the alfa it claimed. The first exception is kept under a mutex and stops further
 * claims; it is rethrown after all threads have joined.
 */
#include "model/real_loop/real_loop_sweep.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "model/sweep/commands.h"

namespace modal {

std::int64_t RunGridSteps(const TModelParams& params, std::int64_t cap)
{
    // A sum of two floats rounded once to float, as the run's extended sum
    // stored to a float is.
    const float dt = params.dt;
    std::int64_t steps = 0;
    // t is a float, so the count follows float accumulation. A dt too small to move t, or a count
    // reaching cap, gives -1.
    for (float t = 0; t < params.tfinite; ++steps) {
        const float next = t + dt;
        if (next == t || steps >= cap) return -1;
        t = next;
    }
    return steps;
}

std::vector<std::optional<RealLoopSetpoint>> RealLoopOverAlfas(const TModelParams& params,
    const std::vector<float>& alfas, const TRealLoop& settings, std::int64_t steps, int jobs)
{
    std::vector<std::optional<RealLoopSetpoint>> figures(alfas.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex mutex;
    const auto work = [&] {
        for (std::size_t i = next++; i < alfas.size(); i = next++) {
            try {
                figures[i] = RealLoopSetpointOf(params, CoefficientsAt(params, alfas[i]), settings, steps);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                next = alfas.size();
            }
        }
    };
    // The thread count is at least 1 and at most the number of alfas. The calling thread is one of
    // them, so jobs = 4 starts three jthreads.
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), alfas.size());
    {
        std::vector<std::jthread> workers;
        for (std::size_t k = 1; k < threads; ++k)
            workers.emplace_back(work);
        work();
    }
    // The jthreads join at the end of the block above, so failure is read only after every worker
    // has stopped.
    if (failure) std::rethrow_exception(failure);
    return figures;
}

} // namespace modal
