/*
 * Sweeps the stability degree alfa from alfa1 towards alfa2 in steps of alfastep, running the
 * closed-loop model once per alfa. Each completed run plots its error e, its peak control umax and
 * the limit u0 on three series. It also tracks the alfa of least e and the first alfa whose umax
 * exceeds u0. It then reports the smaller of the two as the optimum and computes the controller
 * coefficients for it.
 */
#include "model/arith.h"
#include "model/commands.h"
#include "model/log_format.h"

namespace modal {

namespace {

// These helpers do nothing when the host lacks that interface, so the sweep also runs with no plot
// or event pump.
void Pump(const ModelHost& host)
{
    if (host.pump != nullptr) host.pump->PumpEvents();
}

void Clear(const ModelHost& host, SeriesId series)
{
    if (host.plot != nullptr) host.plot->ClearPoints(series);
}

void Plot(const ModelHost& host, SeriesId series, float x, float y, PointColor color)
{
    if (host.plot != nullptr) host.plot->AddPoint(series, x, y, color);
}

} // namespace

// The sweep reads alfaCur and the parameters from the shared state on every
// pass: a command run from PumpEvents works on the same values.
void BuildChart(TModelState& state, const ModelHost& host)
{
    LoadSettings(state, host);
    Clear(host, SeriesId::Series1);
    Clear(host, SeriesId::Series2);
    Clear(host, SeriesId::Series3);

    bool uPending = true;
    // The large start value lets the first completed run's e become the best; found records that
    // some run did.
    const float eStart = 1e13f;
    float eBest = eStart;
    float alfaBest = 0; // alfa*, meaningful once eBest has improved
    float alfaU = 0; // alfa**, the first alfa whose peak control exceeded u0
    float eU = 0;
    bool found = false;

    AddLogLine(host, "Выполняю расчет...");
    state.alfaCur = state.params.alfa1;
    while (state.alfaCur < state.params.alfa2) {
        TRunResult run;
        const RunOutcome outcome = RunModel(state, state.alfaCur, run);
        const bool completed = outcome == RunOutcome::Completed;
        if (completed) {
            const TModelParams& p = state.params;
            if (run.e < eBest) {
                eBest = run.e;
                alfaBest = state.alfaCur;
                found = true;
            }
            // Only the first exceedance is kept, because uPending is cleared here.
            if (run.umax > p.u0 && uPending) {
                alfaU = state.alfaCur;
                eU = run.e;
                uPending = false;
                AddLogLine(host, "При alfa=%.3f max(u)=%.3f стал больше чем u0=%.3f", {state.alfaCur, run.umax, p.u0});
                AddLogLine(host, "Также при alfa=%.3f e=%.3f", {state.alfaCur, run.e});
            }
            Plot(host, SeriesId::Series1, state.alfaCur, run.e, PointColor::Blue);
            Plot(host, SeriesId::Series2, state.alfaCur, run.umax, PointColor::Green);
            Plot(host, SeriesId::Series3, state.alfaCur, p.u0, PointColor::Red);
        }
        if (outcome == RunOutcome::TimeStalled) {
            AddLogLine(host, "Шаг dt=%.10f не увеличивает время t: расчет остановлен при alfa=%.5f",
                {state.params.dt, state.alfaCur});
        }
        Pump(host);
        // The pump runs before this check, so a diverged or stalled run still lets pending events
        // through before the sweep ends; that run is never plotted.
        if (!completed || run.umax > 1000) break;

        const float previous = state.alfaCur;
        // The step is summed wider and then stored as a float, and it can round back to the same
        // alfa: 2^24 + 1 rounds to 2^24. The check below stops the loop instead of repeating that
        // alfa.
        state.alfaCur = Store(X(state.alfaCur) + X(state.params.alfastep));
        if (!(state.alfaCur > previous) && state.alfaCur < state.params.alfa2) {
            AddLogLine(host, "Шаг alfastep=%.5f не увеличивает alfa: расчет остановлен при alfa=%.5f",
                {state.params.alfastep, state.alfaCur});
            break;
        }
    }

    if (!found) {
        AddLogLine(host, "Оптимум не найден: нет завершенных расчетов");
        return;
    }
    // With no exceedance, alfaU equals alfaBest, so the else branch keeps alfa*.
    if (uPending) alfaU = alfaBest;
    AddLogLine(host, "Минимум e=%.5f достигнут при alfa=%.3f", {eBest, alfaBest});
    AddLogLine(host, "Результаты синтеза:");
    // The smaller alfa wins. For example, alfa*=2.0 and alfa**=1.5 give an optimum of 1.5, with
    // the e recorded at 1.5.
    if (alfaBest > alfaU) {
        AddLogLine(host, "alfa**=%.3f < alfa*=%.3f, значит aопт=%.3f", {alfaU, alfaBest, alfaU});
        alfaBest = alfaU;
        eBest = eU;
    } else {
        AddLogLine(host, "alfa**=%.3f > alfa*=%.3f, значит alfaопт=%.3f", {alfaU, alfaBest, alfaBest});
    }
    AddLogLine(host, "Минимально возможная ошибка e(%.3f)=%.5f", {alfaBest, eBest});
    ComputeCoefficients(state, alfaBest);
    const TControllerCoeffs& c = state.coeffs;
    AddLogLine(host, "Для оптимальной степени устойчивости alfaопт=%.5f Ke=%.5f b2=%.10f b1=%.10f",
        {alfaBest, c.Ke, c.b2, c.b1});
}

} // namespace modal
