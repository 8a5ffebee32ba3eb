#include <algorithm>
#include <memory>
#include <optional>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/run_lanes.h"
#include "model/sweep/runs_ahead.h"

namespace modal {

namespace {

void Pump(const ModelHost& host)
{
    if (host.pump != nullptr) host.pump->PumpEvents();
}

// More threads than this would only wait for each other.
constexpr int kMaxJobs = 64;

// Counting costs a float addition per alfa before the first run; past this
// the count is reported as unknown rather than waited for.
constexpr std::int64_t kCountCap = std::int64_t{1} << 26;

// Euler steps of a completed run: what float accumulation of t gives, or -1
// when t stops advancing first.
std::int64_t StepsPerRun(const TModelParams& p)
{
    std::int64_t steps = 0;
    for (float t = 0; t < p.tfinite; ++steps) {
        const float next = static_cast<float>(X(t) + X(p.dt));
        if (next == t) return -1;
        t = next;
    }
    return steps;
}

// One run at state.alfaCur: taken from the runs computed ahead when there is
// one, run here otherwise.
RunOutcome TakeRun(TModelState& state, RunsAhead* ahead, TRunResult& run)
{
    std::optional<RunAhead> computed;
    if (ahead) computed = ahead->Take(state);
    if (computed) {
        ComputeCoefficients(state, state.alfaCur); // as the run itself leaves them
        run = computed->result;
        return computed->outcome;
    }
    return RunModel(state, state.alfaCur, run);
}

// What a completed run adds to the findings: a new least error, and the first
// alfa where max(u) passes u0, which is also logged.
void NoteCompletedRun(const TModelState& state, const ModelHost& host, SweepFindings& f, const TRunResult& run,
    const std::optional<float>& previous, bool threads)
{
    const TModelParams& p = state.params;
    // Strictly less: of equal errors the earliest alfa stays.
    if (run.e < f.eBest) {
        f.eBest = run.e;
        f.alfaBest = state.alfaCur;
        f.improved = true;
    }
    if (run.umax > p.u0 && !f.exceeded) {
        f.withinBeforeU = previous.has_value();
        f.alfaWithin = previous.value_or(0);
        f.alfaU = state.alfaCur;
        f.eU = run.e;
        f.exceeded = true;
        // Its runs then share the cores with the rest of the sweep's.
        if (threads && host.refineAhead != nullptr) host.refineAhead->Start(p, f);
        AddLogLine(host, "При alfa=%.3f max(u)=%.3f стал больше чем u0=%.3f", {state.alfaCur, run.umax, p.u0});
        AddLogLine(host, "Также при alfa=%.3f e=%.3f", {state.alfaCur, run.e});
    }
}

// Hands the run to the results and the progress, logging a stalled time first.
void TellRunTaken(
    const TModelState& state, const ModelHost& host, RunOutcome outcome, const TRunResult& run, std::int64_t runsDone)
{
    const bool completed = outcome == RunOutcome::Completed;
    if (host.results != nullptr) {
        host.results->RunTaken(completed ? SweepRunResult{state.alfaCur, run.e, run.umax, state.params.u0, true}
                                         : SweepRunResult{state.alfaCur, 0, 0, state.params.u0, false});
    }
    if (outcome == RunOutcome::TimeStalled) {
        AddLogLine(host, "Шаг dt=%.10f не увеличивает время t: расчет остановлен при alfa=%.5f",
            {state.params.dt, state.alfaCur});
    }
    if (host.progress != nullptr) host.progress->RunDone(state.alfaCur, runsDone);
}

// How the run ends the sweep; RangeDone when the sweep goes on.
SweepEnding EndingAfter(RunOutcome outcome, const TRunResult& run)
{
    SweepEnding ending = SweepEnding::RangeDone;
    if (outcome == RunOutcome::Diverged) ending = SweepEnding::Diverged;
    if (outcome == RunOutcome::TimeStalled) ending = SweepEnding::TimeStalled;
    if (outcome == RunOutcome::Completed && run.umax > 1000) ending = SweepEnding::PeakAbove1000;
    return ending;
}

// Runs the alfas from alfa1, reports and logs each as it is taken, and stops
// where the sweep ends. The parameters and alfaCur are read from the state
// on every pass: a command run from the event pump works on the same values.
SweepFindings Sweep(TModelState& state, const ModelHost& host)
{
    SweepFindings f;
    std::unique_ptr<RunsAhead> ahead;
    const int jobs = std::min(host.jobs, kMaxJobs);
    const int lanes = RunKernelLanes(SelectedRunKernel());
    if ((jobs > 1 || lanes > 1) && state.params.alfa1 < state.params.alfa2) {
        ahead = std::make_unique<RunsAhead>(jobs > 1 ? jobs : 0, lanes);
    }

    std::int64_t runsDone = 0;
    std::optional<float> previous; // the alfa of the last completed run
    f.ending = SweepEnding::RangeDone;
    state.alfaCur = state.params.alfa1;
    while (state.alfaCur < state.params.alfa2) {
        TRunResult run;
        const RunOutcome outcome = TakeRun(state, ahead.get(), run);
        ++runsDone;
        f.alfaEnded = state.alfaCur;

        if (outcome == RunOutcome::Completed) NoteCompletedRun(state, host, f, run, previous, jobs > 1);
        TellRunTaken(state, host, outcome, run, runsDone);
        Pump(host);
        f.ending = EndingAfter(outcome, run);
        if (f.ending != SweepEnding::RangeDone) break;

        previous = state.alfaCur;
        state.alfaCur = Store(X(state.alfaCur) + X(state.params.alfastep));
        if (!(state.alfaCur > *previous) && state.alfaCur < state.params.alfa2) {
            AddLogLine(host, "Шаг alfastep=%.5f не увеличивает alfa: расчет остановлен при alfa=%.5f",
                {state.params.alfastep, state.alfaCur});
            f.ending = SweepEnding::AlfaStalled;
            break;
        }
    }
    return f;
}

// The closing lines: the optimum is the smaller of alfa* and alfa**, and
// the coefficients are left set for it.
void Report(TModelState& state, const ModelHost& host, const SweepFindings& f)
{
    if (!f.improved) {
        AddLogLine(host, "Оптимум не найден: нет завершенных расчетов");
        return;
    }
    // Without an exceedance alfa** is taken as alfa*, so alfa* is chosen.
    const float alfaU = f.LimitAlfa();
    const float alfaOpt = f.AlfaOpt();
    AddLogLine(host, "Минимум e=%.5f достигнут при alfa=%.3f", {f.eBest, f.alfaBest});
    AddLogLine(host, "Результаты синтеза:");
    if (f.LimitIsOptimum()) {
        AddLogLine(host, "alfa**=%.3f < alfa*=%.3f, значит aопт=%.3f", {alfaU, f.alfaBest, alfaU});
    } else {
        AddLogLine(host, "alfa**=%.3f > alfa*=%.3f, значит alfaопт=%.3f", {alfaU, f.alfaBest, f.alfaBest});
    }
    AddLogLine(host, "Минимально возможная ошибка e(%.3f)=%.5f", {alfaOpt, f.EOpt()});
    ComputeCoefficients(state, alfaOpt);
    const TControllerCoeffs& c = state.coeffs;
    AddLogLine(host, "Для оптимальной степени устойчивости alfaопт=%.5f Ke=%.5f b2=%.10f b1=%.10f",
        {alfaOpt, c.Ke, c.b2, c.b1});
}

} // namespace

std::int64_t CountSweepRuns(const TModelParams& params, std::int64_t cap)
{
    std::int64_t runs = 0;
    for (float alfa = params.alfa1; alfa < params.alfa2;) {
        if (++runs > cap) return -1;
        const float next = static_cast<float>(X(alfa) + X(params.alfastep));
        if (!(next > alfa) && next < params.alfa2) return -1;
        alfa = next;
    }
    return runs;
}

SweepFindings BuildChart(TModelState& state, const ModelHost& host)
{
    LoadSettings(state, host);
    return SweepOverAlfa(state, host);
}

SweepFindings SweepOverAlfa(TModelState& state, const ModelHost& host)
{
    if (host.results != nullptr) host.results->SweepBegun();
    AddLogLine(host, "Выполняю расчет...");
    if (host.progress != nullptr) {
        host.progress->SweepStarted(CountSweepRuns(state.params, kCountCap), StepsPerRun(state.params));
    }
    const SweepFindings findings = Sweep(state, host);
    if (host.progress != nullptr) host.progress->SweepEnded(findings);
    Report(state, host, findings);
    return findings;
}

} // namespace modal
