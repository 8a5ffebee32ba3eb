#include "model/sweep/refined_optimum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"
#include "model/sweep/run_lanes.h"

namespace modal {

namespace {

// Floats in their order as integers, so that the midpoint of two is a
// float halfway between them in count, whatever their signs.
std::int64_t Ordered(float x)
{
    const auto bits = std::bit_cast<std::int32_t>(x);
    return bits >= 0 ? std::int64_t{bits} : -std::int64_t{bits & 0x7fffffff};
}

float FromOrdered(std::int64_t n)
{
    return n >= 0 ? std::bit_cast<float>(static_cast<std::int32_t>(n))
                  : std::bit_cast<float>(static_cast<std::int32_t>(-n) | std::int32_t(0x80000000u));
}

// A probe abandoned because its refinement was stopped.
struct Stopped { };

struct Probe {
    bool within = false;
    TRunResult run;
    TControllerCoeffs coeffs;
};

// Steps of a run looked at before the whole run is made: near the limit the
// peak control is the first step's, Ke, so an alfa past u0 shows it at once.
constexpr std::int64_t kFirstSteps = 1024;

// The probe of one alfa; unless whole, an alfa past u0 in its first steps
// keeps the peak of those steps alone.
Probe Run(const TModelParams& params, float alfa, std::stop_token stop, bool whole = false)
{
    Probe probe;
    TModelState state;
    state.params = params;
    try {
        // The first steps are RunModel's own, so a peak above u0 among them
        // is one of its run: such an alfa is past u0 without the rest.
        ComputeCoefficients(state, alfa);
        RunProgress first;
        StepsOf<true>(first, RunConstants::From(params, state.coeffs), params.tfinite, kFirstSteps);
        if (!whole && first.umax > params.u0) {
            probe.coeffs = state.coeffs;
            probe.run.umax = first.umax;
            return probe;
        }
        const std::optional<RunOutcome> outcome = RunModelUnlessStopped(state, alfa, probe.run, stop);
        if (!outcome) throw Stopped{};
        probe.within = *outcome == RunOutcome::Completed && probe.run.umax <= params.u0;
    } catch (const ArithmeticFault&) {
        probe.within = false;
    }
    probe.coeffs = state.coeffs;
    return probe;
}

// The bisection one probe at a time, each run on the x87 kernel.
std::optional<RefinedLimit> RefineOneByOne(
    const TModelParams& params, float alfaWithin, std::int64_t lo, std::int64_t hi, std::stop_token stop)
{
    RefinedLimit r;
    Probe below = Run(params, alfaWithin, stop);
    ++r.runs;
    if (!below.within) return std::nullopt;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        Probe probe = Run(params, FromOrdered(mid), stop);
        ++r.runs;
        if (probe.within) {
            lo = mid;
            below = probe;
        } else {
            hi = mid;
        }
    }
    // The peak of the whole run past u0, for the note.
    const Probe above = Run(params, FromOrdered(hi), stop, true);
    ++r.runs;
    r.alfa = FromOrdered(lo);
    r.e = below.run.e;
    r.umax = below.run.umax;
    r.coeffs = below.coeffs;
    r.alfaAbove = FromOrdered(hi);
    r.umaxAbove = above.run.umax;
    return r;
}

// The same bisection with the whole runs it needs made several at a time in
// the kernel's lanes, ahead of the probes that decide whether they are on
// its path.
//
// A probe is decided by its first steps (Run's early answer: the design or
// the first steps fault, or their peak passes u0) or else by its whole run.
// The first steps are cheap and made on the x87 kernel as Run makes them.
// An alfa they leave open most often keeps u0 (near the crossing the peak is
// the first step's), so the path is predicted by taking every open alfa to
// keep it. The whole runs of the open alfas on the predicted path, and of
// the last alfa above, go into the lanes together, as many as they hold;
// then the path is walked again from its start with what is known. Every
// probe the finished walk uses is therefore Run's, and the path, the count
// of probes and the result are the one-by-one bisection's, bit for bit; a
// wrong prediction costs lane time only.
class LaneBisection {
public:
    LaneBisection(const TModelParams& params, std::stop_token stop, RunKernel kernel)
        : m_params(params), m_stop(std::move(stop)), m_kernel(kernel),
          m_lanes(static_cast<std::size_t>(RunKernelLanes(kernel)))
    {
    }

    std::optional<RefinedLimit> Refine(float alfaWithin, std::int64_t lo, std::int64_t hi)
    {
        for (;;) {
            const Walked walked = Walk(alfaWithin, lo, hi);
            if (walked.complete) return walked.limit;
            RunPlanned();
        }
    }

private:
    enum class Early { Fault, PastU0, Open };
    struct Known {
        Early early = Early::Open;
        TControllerCoeffs coeffs;
        std::optional<LaneResult> whole;
    };
    struct Walked {
        bool complete = true;
        std::optional<RefinedLimit> limit;
    };

    // The design and the first steps of alfa, as Run makes them.
    Known& At(float alfa)
    {
        const auto n = std::bit_cast<std::uint32_t>(alfa);
        const auto found = m_known.find(n);
        if (found != m_known.end()) return found->second;
        Known k;
        TModelState state;
        state.params = m_params;
        try {
            ComputeCoefficients(state, alfa);
            RunProgress first;
            StepsOf<true>(first, RunConstants::From(m_params, state.coeffs), m_params.tfinite, kFirstSteps);
            k.early = first.umax > m_params.u0 ? Early::PastU0 : Early::Open;
        } catch (const ArithmeticFault&) {
            k.early = Early::Fault;
        }
        k.coeffs = state.coeffs;
        return m_known.emplace(n, k).first->second;
    }

    // The whole run of alfa once the lanes have made it; until then alfa
    // is planned for them while they have room.
    const LaneResult* Whole(float alfa, bool& complete)
    {
        Known& k = At(alfa);
        if (k.whole) return &*k.whole;
        complete = false;
        const auto same = [&](float planned) {
            return std::bit_cast<std::uint32_t>(planned) == std::bit_cast<std::uint32_t>(alfa);
        };
        if (m_planned.size() < m_lanes && std::none_of(m_planned.begin(), m_planned.end(), same)) {
            m_planned.push_back(alfa);
        }
        return nullptr;
    }

    static bool Completed(const LaneResult* run)
    {
        return run != nullptr && run->end == LaneEnd::Ended && run->outcome == RunOutcome::Completed;
    }

    // Whether alfa keeps u0, as Run decides it; an open alfa whose whole
    // run is still to be made is taken to keep it.
    bool Within(float alfa, bool& complete)
    {
        if (At(alfa).early != Early::Open) return false;
        const LaneResult* whole = Whole(alfa, complete);
        return whole == nullptr || (Completed(whole) && whole->result.umax <= m_params.u0);
    }

    Walked Walk(float alfaWithin, std::int64_t lo, std::int64_t hi)
    {
        m_planned.clear();
        Walked w;
        RefinedLimit r;
        float below = alfaWithin;
        ++r.runs;
        if (!Within(below, w.complete)) return w; // decided: nothing to refine
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            ++r.runs;
            if (Within(FromOrdered(mid), w.complete)) {
                lo = mid;
                below = FromOrdered(mid);
            } else {
                hi = mid;
            }
        }
        ++r.runs;
        // Run's whole probe above: its peak, 0 unless it completed.
        const float alfaAbove = FromOrdered(hi);
        const LaneResult* above = At(alfaAbove).early == Early::Fault ? nullptr : Whole(alfaAbove, w.complete);
        if (!w.complete) return w;
        const Known& b = At(below);
        r.alfa = FromOrdered(lo);
        r.e = b.whole->result.e;
        r.umax = b.whole->result.umax;
        r.coeffs = b.coeffs;
        r.alfaAbove = alfaAbove;
        r.umaxAbove = Completed(above) ? above->result.umax : TRunResult{}.umax;
        w.limit = r;
        return w;
    }

    void RunPlanned()
    {
        std::vector<LaneRun> runs;
        for (const float alfa : m_planned)
            runs.push_back({m_params, At(alfa).coeffs});
        std::vector<LaneResult> results(runs.size());
        RunLanes(runs, results, m_stop, m_kernel);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (results[i].end == LaneEnd::Stopped) throw Stopped{};
            At(m_planned[i]).whole = results[i];
        }
    }

    TModelParams m_params;
    std::stop_token m_stop;
    RunKernel m_kernel;
    std::size_t m_lanes;
    std::map<std::uint32_t, Known> m_known; // by the alfa's bits
    std::vector<float> m_planned; // alfas whose whole runs the walk needs, in its order
};

// Numbers in the notes: the shortest text that reads back to the float.
std::string T(float value)
{
    return ShortestText(value);
}

} // namespace

std::optional<RefinedLimit> RefineLimit(const TModelParams& params, const SweepFindings& f)
{
    bool stopped = false;
    return RefineLimit(params, f, {}, stopped);
}

std::optional<RefinedLimit> RefineLimit(
    const TModelParams& params, const SweepFindings& f, std::stop_token stop, bool& stopped)
try {
    stopped = false;
    if (!f.exceeded || !f.withinBeforeU) return std::nullopt;
    std::int64_t lo = Ordered(f.alfaWithin);
    std::int64_t hi = Ordered(f.alfaU);
    if (!(lo < hi)) return std::nullopt;
    const RunKernel kernel = SelectedRunKernel();
    if (RunKernelLanes(kernel) > 1) return LaneBisection(params, stop, kernel).Refine(f.alfaWithin, lo, hi);
    return RefineOneByOne(params, f.alfaWithin, lo, hi, stop);
} catch (const Stopped&) {
    stopped = true;
    return std::nullopt;
}

std::vector<std::string> SweepNotes(
    const TModelParams& p, const SweepFindings& f, const std::optional<RefinedLimit>& refined)
{
    std::vector<std::string> notes;
    if (refined) {
        const RefinedLimit& r = *refined;
        notes.push_back("the peak control crosses u0=" + T(p.u0) + " between alfa=" + T(r.alfa) +
            ", which keeps it (max(u)=" + T(r.umax) + ", e=" + T(r.e) + ", Ke=" + T(r.coeffs.Ke) +
            ", b2=" + T(r.coeffs.b2) + ", b1=" + T(r.coeffs.b1) + "), and the next float, " + T(r.alfaAbove) +
            ", which passes it (max(u)=" + T(r.umaxAbove) +
            "); found by bisection between the grid's alfa=" + T(f.alfaWithin) + " and alfa**=" + T(f.alfaU) +
            ", it is a crossing, not always the largest alfa that keeps u0: the peak is jagged from one float to the "
            "next");
        if (f.improved && f.LimitIsOptimum()) {
            notes.push_back("alfa**=" + T(f.alfaU) +
                " is the first alfa of the sweep's grid whose peak passed u0; alfa=" + T(r.alfa) +
                ", below the crossing, keeps the limit");
        }
    } else if (f.exceeded && !f.withinBeforeU) {
        notes.push_back("the peak control passes u0=" + T(p.u0) + " already at the first alfa, " + T(f.alfaU) +
            ": alfa** is alfa1, with no alfa of the grid below it to refine (a later alfa of the range may keep u0 "
            "again)");
    }
    const char* why = nullptr;
    switch (f.ending) {
    case SweepEnding::RangeDone:
        break;
    case SweepEnding::Diverged:
        why = "a run's error integral passed 10";
        break;
    case SweepEnding::PeakAbove1000:
        why = "a run's peak control passed 1000";
        break;
    case SweepEnding::TimeStalled:
        why = "the step dt no longer advanced t";
        break;
    case SweepEnding::AlfaStalled:
        why = "alfastep no longer advanced alfa";
        break;
    }
    if (why != nullptr) {
        notes.push_back("the sweep ended early at alfa=" + T(f.alfaEnded) + ", below alfa2=" + T(p.alfa2) + ": " + why +
            "; the minimum of e is the minimum up to that alfa");
    }
    if (f.improved && f.AlfaOpt() == p.alfa1) {
        notes.push_back("the optimum sits on the first alfa of the sweep, alfa1=" + T(p.alfa1) +
            ": a better alfa may lie below the range");
    }
    return notes;
}

} // namespace modal
