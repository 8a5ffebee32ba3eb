/*
 * Runs a batch of closed-loop runs several at a time in the lanes of an AVX2 or AVX-512 kernel,
 * with the x87 kernel taking the runs and single steps the lanes cannot. LaneRunner keeps each
 * lane's state and constants in a LaneBlock. Refill loads the next eligible run into a free lane,
 * and the vector kernel advances the active lanes a block of steps at a time. After each block, a
 * flagged lane either gets one checked x87 step or is concluded and refilled. The kernel choice is
 * process-wide, starting from MODAL_SYNTH_KERNEL, and two relaxed counters record how the lanes
 * were used.
 */
#include "model/sweep/run_lanes.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/core/arith.h"
#include "model/sweep/lane_block.h"
#include "model/sweep/run_kernel.h"

namespace modal {

namespace {

// Declared ahead so that g_selected's initializer can call it; the environment is read during
// static initialization.
RunKernel KernelAtStart();

std::atomic<RunKernel> g_selected{KernelAtStart()};
// Relaxed order is enough: these are tallies only read back as counts, not used to order other
// data.
std::atomic<std::int64_t> g_x87Steps{0};
std::atomic<std::int64_t> g_lanedRuns{0};

// Steps between two looks at the stop token.
constexpr std::int64_t kBlockSteps = 4096;

bool CpuHas(RunKernel kernel)
{
    __builtin_cpu_init(); // may run before the constructors that call it
    switch (kernel) {
    case RunKernel::X87:
        return true;
    case RunKernel::Avx2:
        // The AVX2 kernel needs FMA as well, so a CPU lacking either flag makes every request for
        // Avx2 fall back to the best kernel it has.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case RunKernel::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512vl");
    }
    // Reached only for a value outside the enum.
    return false;
}

// A run in a lane: where its result goes, its constants for the x87 steps.
struct Lane {
    std::size_t run = 0;
    RunConstants k{};
    // x1 turns E into e only when the run concludes, so the block does not carry it.
    float tfinite = 0, x1 = 0;
};

// Narrows lane i's block fields back to the float state that StepsOf and Conclude work on; the
// step count returns to an integer.
RunProgress ProgressOf(const LaneBlock& b, int i)
{
    RunProgress g;
    RunState& s = g.s;
    s.q = static_cast<float>(b.q[i]);
    s.q1 = static_cast<float>(b.q1[i]);
    s.q2 = static_cast<float>(b.q2[i]);
    s.m0 = static_cast<float>(b.m0[i]);
    s.m1 = static_cast<float>(b.m1[i]);
    s.m2 = static_cast<float>(b.m2[i]);
    s.m3 = static_cast<float>(b.m3[i]);
    s.m4 = static_cast<float>(b.m4[i]);
    s.mPrev1 = static_cast<float>(b.mPrev1[i]);
    s.mPrev2 = static_cast<float>(b.mPrev2[i]);
    s.u = static_cast<float>(b.u[i]);
    s.E = static_cast<float>(b.E[i]);
    s.t = static_cast<float>(b.t[i]);
    g.umax = static_cast<float>(b.umax[i]);
    g.steps = static_cast<std::int64_t>(b.steps[i]);
    return g;
}

void PutProgress(LaneBlock& b, int i, const RunProgress& g)
{
    const RunState& s = g.s;
    b.q[i] = s.q;
    b.q1[i] = s.q1;
    b.q2[i] = s.q2;
    b.m0[i] = s.m0;
    b.m1[i] = s.m1;
    b.m2[i] = s.m2;
    b.m3[i] = s.m3;
    b.m4[i] = s.m4;
    b.mPrev1[i] = s.mPrev1;
    b.mPrev2[i] = s.mPrev2;
    b.u[i] = s.u;
    b.E[i] = s.E;
    b.t[i] = s.t;
    b.umax[i] = g.umax;
    // A double holds step counts exactly up to 2^53, far beyond any run here.
    b.steps[i] = static_cast<double>(g.steps);
}

void PutConstants(LaneBlock& b, int i, const LaneRun& run, const RunConstants& k)
{
    const TModelParams& p = run.params;
    b.Ku[i] = p.Ku;
    b.a1[i] = p.a1;
    b.invA2[i] = static_cast<double>(k.invA2);
    b.tay1[i] = p.tay1;
    b.tay2[i] = p.tay2;
    b.dt[i] = p.dt;
    b.dt2[i] = static_cast<double>(p.dt) * p.dt; // exact, as in extended
    b.Ke[i] = run.coeffs.Ke;
    b.b1[i] = run.coeffs.b1;
    b.b2[i] = run.coeffs.b2;
    b.tfinite[i] = p.tfinite;
    // Marking the lane Running is what lets the vector kernel advance it.
    b.outcome[i] = LaneOutcome::Running;
}

// The result of a run that ended with outcome, as Finish in run.cpp makes it.
void Conclude(const RunProgress& g, RunOutcome outcome, const Lane& lane, LaneResult& r)
{
    try {
        r.outcome = outcome;
        if (outcome == RunOutcome::Completed) {
            // Store can raise ArithmeticFault, which ends the lane as Faulted; outcomes other than
            // Completed leave result as it was.
            r.result.e = Store(X(g.s.E) * X(lane.x1));
            r.result.umax = g.umax;
            r.result.steps = g.steps;
        }
        r.end = LaneEnd::Ended;
    } catch (const ArithmeticFault&) {
        r.end = LaneEnd::Faulted;
    }
}

// A whole run on the x87 kernel.
void RunX87(const LaneRun& run, LaneResult& r, std::stop_token stop)
{
    try {
        // nullopt means stop was requested mid-run, so the lane is left Stopped with no outcome.
        const std::optional<RunOutcome> outcome = RunWithCoefficients(run.params, run.coeffs, r.result, stop);
        r.end = outcome ? LaneEnd::Ended : LaneEnd::Stopped;
        if (outcome) r.outcome = *outcome;
    } catch (const ArithmeticFault&) {
        r.end = LaneEnd::Faulted;
    }
}

bool FiniteConstants(const LaneRun& run)
{
    const TModelParams& p = run.params;
    const TControllerCoeffs& c = run.coeffs;
    // Only the nine constants that a step divides or multiplies by are checked; tfinite and x1 are
    // not.
    for (const float v : {p.Ku, p.a1, p.a2, p.tay1, p.tay2, p.dt, c.Ke, c.b1, c.b2}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

RunOutcome OutcomeOf(LaneOutcome o)
{
    if (o == LaneOutcome::Diverged) return RunOutcome::Diverged;
    if (o == LaneOutcome::TimeStalled) return RunOutcome::TimeStalled;
    // Only called for lanes the kernel reports ended, so any outcome other than the two failures
    // is a completed run.
    return RunOutcome::Completed;
}

class LaneRunner {
public:
    LaneRunner(std::span<const LaneRun> runs, std::span<LaneResult> results, RunKernel kernel)
        : m_runs(runs), m_results(results), m_kernel(kernel), m_width(RunKernelLanes(kernel))
    {
    }

    void Run(const std::stop_token& stop)
    {
        // Kept so that the whole x87 runs Refill makes also give up on stop.
        m_stop = stop;
        for (int i = 0; i < m_width; ++i)
            Refill(i);
        while (m_active != 0) {
            // Returning here leaves the lanes' runs unfinished; their results keep the Stopped
            // that RunLanes set.
            if (stop.stop_requested()) return;
            const LaneEvents events = m_kernel == RunKernel::Avx512
                ? AdvanceLanesAvx512(m_block, m_active, kBlockSteps)
                : AdvanceLanesAvx2(m_block, m_active, kBlockSteps);
            for (int i = 0; i < m_width; ++i) {
                // The lane gets exactly one checked step; when that step ends or faults the run,
                // StepOnX87 concludes and refills the lane itself.
                if (events.needX87 >> i & 1) StepOnX87(i);
                if (events.ended >> i & 1) {
                    Conclude(ProgressOf(m_block, i), OutcomeOf(m_block.outcome[i]), m_lanes[i],
                        m_results[m_lanes[i].run]);
                    Refill(i);
                }
            }
        }
    }

private:
    // Puts the next run that the vector kernel can take into lane i, or
    // leaves it idle. Runs whose divisors may be zero go to the x87 kernel,
    // and so do runs with a constant that is not finite: only from those can
    // a NaN enter the state, and which NaN an operation on two of them gives
    // differs between the x87 unit and the vector units.
    void Refill(int i)
    {
        // The bit is cleared first, so when no eligible run is left the lane stays idle; Run's
        // loop ends once every bit is clear.
        m_active &= ~(1u << i);
        while (m_next < m_runs.size()) {
            const std::size_t r = m_next++;
            const LaneRun& run = m_runs[r];
            const RunConstants k = RunConstants::From(run.params, run.coeffs);
            if (!k.divisorsNonZero || !FiniteConstants(run)) {
                // Such a run is made whole and synchronously here, before the lanes advance again.
                RunX87(run, m_results[r], m_stop);
                continue;
            }
            m_lanes[i] = {r, k, run.params.tfinite, run.params.x1};
            PutConstants(m_block, i, run, k);
            // An all-zero RunProgress is the run at rest, as RunModel starts.
            PutProgress(m_block, i, RunProgress{});
            m_active |= 1u << i;
            g_lanedRuns.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }

    // The step the vector kernel could not prove, made by the x87 kernel.
    void StepOnX87(int i)
    {
        g_x87Steps.fetch_add(1, std::memory_order_relaxed);
        const Lane& lane = m_lanes[i];
        RunProgress g = ProgressOf(m_block, i);
        try {
            // With maxSteps 1, nullopt means the step was made and the run goes on, so its state
            // is written back to the lane.
            const std::optional<RunOutcome> outcome = StepsOf<true>(g, lane.k, lane.tfinite, 1);
            if (outcome) {
                Conclude(g, *outcome, lane, m_results[lane.run]);
                Refill(i);
                return;
            }
            PutProgress(m_block, i, g);
        } catch (const ArithmeticFault&) {
            // The progress is not written back: the lane is refilled, and the result only records
            // the fault.
            m_results[lane.run].end = LaneEnd::Faulted;
            Refill(i);
        }
    }

    std::span<const LaneRun> m_runs;
    std::span<LaneResult> m_results;
    RunKernel m_kernel;
    int m_width;
    LaneBlock m_block{};
    Lane m_lanes[kMaxLanes];
    unsigned m_active = 0;
    std::size_t m_next = 0;
    std::stop_token m_stop;
};

// MODAL_SYNTH_KERNEL's kernel, when it names one this CPU has, else the
// widest.
RunKernel KernelAtStart()
{
    const char* name = std::getenv("MODAL_SYNTH_KERNEL");
    // A name that matches no kernel gives nullopt and so the best kernel.
    const std::optional<RunKernel> asked = name != nullptr ? RunKernelNamed(name) : std::nullopt;
    return asked && CpuHas(*asked) ? *asked : BestRunKernel();
}

} // namespace

const char* RunKernelName(RunKernel kernel)
{
    switch (kernel) {
    case RunKernel::X87:
        return "x87";
    case RunKernel::Avx2:
        return "avx2";
    case RunKernel::Avx512:
        return "avx512";
    }
    return "x87";
}

std::optional<RunKernel> RunKernelNamed(std::string_view name)
{
    for (const RunKernel k : {RunKernel::X87, RunKernel::Avx2, RunKernel::Avx512}) {
        if (name == RunKernelName(k)) return k;
    }
    return std::nullopt;
}

RunKernel BestRunKernel()
{
    if (CpuHas(RunKernel::Avx512)) return RunKernel::Avx512;
    if (CpuHas(RunKernel::Avx2)) return RunKernel::Avx2;
    return RunKernel::X87;
}

RunKernel SelectRunKernel(RunKernel kernel)
{
    // The stored kernel becomes the default for every later RunLanes call, as its default argument
    // reads it per call.
    if (!CpuHas(kernel)) kernel = BestRunKernel();
    g_selected.store(kernel);
    return kernel;
}

RunKernel SelectedRunKernel()
{
    return g_selected.load();
}

int RunKernelLanes(RunKernel kernel)
{
    switch (kernel) {
    case RunKernel::X87:
        return 1;
    case RunKernel::Avx2:
        return 4;
    case RunKernel::Avx512:
        return 8;
    }
    return 1;
}

std::string DescribeRunKernel(RunKernel kernel)
{
    const int lanes = RunKernelLanes(kernel);
    // For example, Avx2 gives "avx2 (4 lanes)" and X87 gives "x87".
    return RunKernelName(kernel) + (lanes > 1 ? " (" + std::to_string(lanes) + " lanes)" : std::string());
}

void RunLanes(std::span<const LaneRun> runs, std::span<LaneResult> results, std::stop_token stop, RunKernel kernel)
{
    // Every result starts as Stopped, so a run that a stop keeps from ending stays that way.
    for (LaneResult& r : results)
        r = LaneResult{};
    // Without a vector kernel, the runs are made whole, one at a time, in order.
    if (!CpuHas(kernel) || kernel == RunKernel::X87) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            RunX87(runs[i], results[i], stop);
        }
        return;
    }
    LaneRunner(runs, results, kernel).Run(stop);
}

std::int64_t X87StepsInLanes()
{
    return g_x87Steps.load(std::memory_order_relaxed);
}

std::int64_t RunsInLanes()
{
    return g_lanedRuns.load(std::memory_order_relaxed);
}

} // namespace modal
