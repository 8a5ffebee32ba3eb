#include "model/sweep/refined_optimum.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"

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
    RefinedLimit r;
    Probe below = Run(params, f.alfaWithin, stop);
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
