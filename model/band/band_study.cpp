/*
 * Runs a controller designed on the nominal plant, frozen, on every plant of a band at every alfa,
 * then reduces the results to summaries, failure estimates and a choice of alfa. RunBandStudy
 * designs each alfa's coefficients, sizes every result slot and hands the flat task list to Tasks.
 * Tasks batches runs through the run kernel's lanes, either on worker threads or on the caller's
 * thread. Each task writes only its own PlantResult, so the threads write in common only the task
 * counter, the done count, the first failure and the cancel source. SummarizeBandStudy runs after
 * all tasks, and MergeShardStudies reassembles shard studies by plant number before summarizing
 * them the same way.
 */
#include "model/band/band_study.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>

#include "model/core/arith.h"
#include "model/loop/loop_margins.h"
#include "model/loop/loop_model.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"
#include "model/sweep/run_lanes.h"

namespace modal {

namespace {

// More threads than this would only wait for each other.
constexpr int kMaxJobs = 64;

// How often the caller's thread looks at the workers' progress and pumps.
constexpr auto kPumpInterval = std::chrono::milliseconds(50);

// The continuous closed loop's poles and margins, in double precision.
void AddLoopFigures(const TModelParams& p, const TControllerCoeffs& c, PlantResult& r)
{
    const LoopValues v = LoopValues::Of(p, c);
    // Without a model there are no poles and no margins, so hasModel stays false and the stable
    // check of kBandChecks fails.
    if (!v.HasModel()) return;
    const std::optional<DominantPole> dominant = DominantOf(ClosedLoopPoles(v));
    if (!dominant) return;
    r.hasModel = true;
    r.poleRe = dominant->pole.real();
    // The imaginary part is kept as a magnitude, so either pole of a conjugate pair gives the same
    // value.
    r.poleIm = std::fabs(dominant->pole.imag());
    r.damping = dominant->damping;
    r.stable = dominant->stable;
    const LoopMargins margins = ContinuousMargins(p, c);
    // The margins are set only when valid; otherwise pm and gm stay empty and Summarize leaves
    // them out.
    if (margins.valid) {
        r.pm = margins.pm;
        r.gm = margins.gm;
    }
}

// The verdict on the plant's loop; a plant whose run did not complete does not pass.
void AddVerdict(const TModelParams& p, const TControllerCoeffs& c, const TRequirements& req, PlantResult& r)
{
    const bool done = r.Completed();
    // An unfinished run has no e or peak to judge, so NaN is passed and pass is forced false
    // whatever the verdict says.
    const Verdict v = JudgeDesign(p, c, req, done ? r.e : NAN, done ? r.umax : NAN);
    r.pass = done && v.pass;
    // The value of the verdict's last check is taken as the ideal peak, which KeepsU0Ideal
    // compares with u0.
    r.umaxIdeal = v.checks.back().value;
    // Cleared first so that only this verdict's checks remain, indexed as CheckNames.
    r.checks.clear();
    for (const RequirementCheck& check : v.checks)
        r.checks.push_back({check.value, check.pass});
}

// The task of place t: alfa t / plants, plant t % plants.
class Tasks {
public:
    Tasks(const TModelParams& nominal, BandStudy& study) : m_nominal(nominal), m_study(study)
    {
        // Example: 5 plants and 3 alfas give 15 tasks, and task 7 is alfa 1, plant 2, so the tasks
        // of one alfa are consecutive.
        m_plants = static_cast<std::int64_t>(study.plants.size());
        m_total = m_plants * static_cast<std::int64_t>(study.alfas.size());
    }

    std::int64_t Total() const { return m_total; }

    // Runs task t; false when stop was requested before it ended.
    bool Run(std::int64_t t, std::stop_token stop)
    {
        BandAlfa& alfa = m_study.alfas[static_cast<std::size_t>(t / m_plants)];
        // Each task touches only its own slot, which RunBandStudy sized before any thread started,
        // so no lock is needed.
        PlantResult& result = alfa.results[static_cast<std::size_t>(t % m_plants)];
        const BandPlant& plant = m_study.plants[static_cast<std::size_t>(t % m_plants)];
        // A faulted design has no coefficients to run with: the plant takes the design's message
        // and counts as done.
        if (alfa.designFault) {
            result.status = PlantStatus::Fault;
            result.fault = *alfa.designFault;
            return true;
        }
        return RunPlantUnlessStopped(m_nominal, alfa.coeffs, plant, m_study.requirements, result, stop);
    }

    // Runs the tasks from first, up to count of them, together in the
    // lanes of the run kernel; gives how many ran, 0 when stop was
    // requested before they ended. A run that faults is run again alone,
    // for its fault's message.
    std::int64_t RunBatch(std::int64_t first, std::int64_t count, std::stop_token stop)
    {
        // The last batch is cut at m_total, so a batch may hold fewer tasks than the kernel has
        // lanes.
        const std::int64_t end = std::min(first + count, m_total);
        std::vector<LaneRun> runs;
        std::vector<std::int64_t> ran;
        for (std::int64_t t = first; t < end; ++t) {
            const BandAlfa& alfa = m_study.alfas[static_cast<std::size_t>(t / m_plants)];
            // Design-fault tasks are settled inline and take no lane.
            if (alfa.designFault) {
                Run(t, stop);
                continue;
            }
            runs.push_back(
                {BandPlants::Apply(m_nominal, m_study.plants[static_cast<std::size_t>(t % m_plants)]), alfa.coeffs});
            ran.push_back(t);
        }
        std::vector<LaneResult> results(runs.size());
        RunLanes(runs, results, stop);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::int64_t t = ran[i];
            // A stopped lane makes the batch report 0, which tells the caller to stop counting.
            if (results[i].end == LaneEnd::Stopped) return 0;
            if (results[i].end == LaneEnd::Faulted) {
                // The lone rerun goes through RunPlantUnlessStopped, whose catch turns the
                // ArithmeticFault into the result's status and message.
                if (!Run(t, stop)) return 0;
                continue;
            }
            PlantResult& r =
                m_study.alfas[static_cast<std::size_t>(t / m_plants)].results[static_cast<std::size_t>(t % m_plants)];
            TakeOutcome(results[i].outcome, results[i].result, r);
            // runs[i] holds the plant's applied parameters, so the figures and the verdict belong
            // to that plant, not to the nominal one.
            AddLoopFigures(runs[i].params, runs[i].coeffs, r);
            AddVerdict(runs[i].params, runs[i].coeffs, m_study.requirements, r);
        }
        // The count includes the design-fault tasks, so done reaches Total only once every slot of
        // the study is written.
        return end - first;
    }

    float AlfaOf(std::int64_t t) const { return m_study.alfas[static_cast<std::size_t>(t / m_plants)].alfa; }

    static bool RunPlantUnlessStopped(const TModelParams& nominal, const TControllerCoeffs& coeffs,
        const BandPlant& plant, const TRequirements& req, PlantResult& r, std::stop_token stop)
    {
        const TModelParams p = BandPlants::Apply(nominal, plant);
        try {
            TRunResult run;
            const std::optional<RunOutcome> outcome = RunWithCoefficients(p, coeffs, run, stop);
            // An empty outcome means stop was requested mid-run: the result is left as it was and
            // false is returned.
            if (!outcome) return false;
            TakeOutcome(*outcome, run, r);
        } catch (const ArithmeticFault& fault) {
            // A faulted run still gets loop figures and a verdict below, because they come from
            // the continuous model and not from the run.
            r.status = PlantStatus::Fault;
            r.fault = fault.what();
        }
        AddLoopFigures(p, coeffs, r);
        AddVerdict(p, coeffs, req, r);
        return true;
    }

private:
    static void TakeOutcome(RunOutcome outcome, const TRunResult& run, PlantResult& r)
    {
        // Diverged and stalled runs keep e and umax at their defaults; only Completed copies them
        // from the run.
        switch (outcome) {
        case RunOutcome::Completed:
            r.status = PlantStatus::Completed;
            r.e = run.e;
            r.umax = run.umax;
            break;
        case RunOutcome::Diverged:
            r.status = PlantStatus::Diverged;
            break;
        case RunOutcome::TimeStalled:
            r.status = PlantStatus::TimeStalled;
            break;
        }
    }

    const TModelParams& m_nominal;
    BandStudy& m_study;
    std::int64_t m_plants = 0;
    std::int64_t m_total = 0;
};

void Pump(const ModelHost& host)
{
    if (host.pump != nullptr) host.pump->PumpEvents();
}

// The runs a worker or the caller takes at once: the run kernel's lanes.
std::int64_t BatchRuns()
{
    return RunKernelLanes(SelectedRunKernel());
}

void RunOnCaller(Tasks& tasks, const ModelHost& host)
{
    const std::int64_t batch = BatchRuns();
    // The token is empty here, so RunBatch never stops and ran is always the batch size or the
    // remainder.
    for (std::int64_t first = 0; first < tasks.Total(); first += batch) {
        const std::int64_t ran = tasks.RunBatch(first, batch, {});
        for (std::int64_t t = first; t < first + ran; ++t) {
            // Each run gets one report, with its alfa and the count done so far, followed by one
            // pump.
            if (host.progress != nullptr) host.progress->RunDone(tasks.AlfaOf(t), t + 1);
            Pump(host);
        }
    }
}

// Workers take the tasks in order from a shared counter; the caller's
// thread only reports and pumps. Each task writes its own result, so the
// results are the same whatever thread runs which.
void RunOnWorkers(Tasks& tasks, const ModelHost& host, int jobs)
{
    std::atomic<std::int64_t> next{0};
    const std::int64_t batch = BatchRuns();
    std::mutex mutex;
    std::condition_variable_any changed;
    std::int64_t done = 0;
    std::exception_ptr failure;
    std::stop_source cancel;
    {
        std::vector<std::jthread> workers;
        const auto work = [&](std::stop_token) {
            for (;;) {
                // fetch_add hands each worker a distinct first task; once the counter overshoots
                // Total, every worker that draws from it ends.
                const std::int64_t first = next.fetch_add(batch);
                if (first >= tasks.Total() || cancel.stop_requested()) return;
                std::int64_t ran = 0;
                try {
                    // All workers share cancel's token and ignore their jthread's own token, so
                    // stopping goes only through cancel.
                    ran = tasks.RunBatch(first, batch, cancel.get_token());
                    // A result of 0 means cancel stopped the batch, so the worker ends without
                    // adding to done.
                    if (ran == 0) return;
                } catch (...) {
                    const std::lock_guard lock(mutex);
                    // Only the first exception is kept; the stop request makes the other workers'
                    // batches return 0 or end at the counter check.
                    if (!failure) failure = std::current_exception();
                    cancel.request_stop();
                }
                const std::lock_guard lock(mutex);
                // After a failure ran is still 0, and the notify wakes the caller, whose wait
                // predicate then sees the failure.
                done += ran;
                changed.notify_all();
            }
        };
        for (int i = 0; i < jobs; ++i)
            workers.emplace_back(work);
        try {
            std::int64_t reported = 0;
            for (;;) {
                // Pumped first, so that the window answers even when the
                // workers finish within the first interval.
                Pump(host);
                std::int64_t seen = 0;
                {
                    std::unique_lock lock(mutex);
                    // The wait lasts at most kPumpInterval and returns early when all tasks are
                    // done or a worker failed, so pumping keeps that pace.
                    changed.wait_for(lock, kPumpInterval, [&] { return done == tasks.Total() || failure; });
                    seen = done;
                    if (failure) break;
                }
                // Progress is reported at most once per wake, as the count done with the alfa of
                // task seen - 1, which need not be the task that just finished.
                if (seen > reported && host.progress != nullptr) {
                    host.progress->RunDone(tasks.AlfaOf(seen - 1), seen);
                }
                reported = seen;
                if (seen == tasks.Total()) break;
            }
        } catch (...) {
            // Cancelling first makes the workers' runs end, so the join does not wait for the rest
            // of the study.
            cancel.request_stop();
            throw; // the workers are joined as the vector goes
        }
    }
    // Rethrown only after the block, once every worker has been joined.
    if (failure) std::rethrow_exception(failure);
}

template <typename T> void TakeIfWorse(std::optional<Worst<T>>& worst, T value, std::int64_t plant, bool larger)
{
    // The strict comparisons keep the first plant of equal values; larger picks maxima (e, peak,
    // pole) and otherwise minima (damping, margins).
    if (!worst || (larger ? value > worst->value : value < worst->value)) worst = Worst<T>{value, plant};
}

// Of each check, the plant of least slack; a failed check without a value is the worst of all.
void WorstChecks(const std::vector<BandPlant>& plants, const std::vector<PlantResult>& results,
    const TRequirements& req, float u0, BandSummary& s)
{
    const std::vector<std::string> names = CheckNames(req);
    const auto slackOf = [](const PlantResult::Check& c, double limit, bool maximum) -> double {
        // Slack is how far inside the limit a value lies, negative beyond it. A passing check
        // without a value never outranks one with a value, and a failing check without a value
        // outranks all.
        if (!c.value) return c.pass ? INFINITY : -INFINITY;
        // Example: a maximum of 10 with value 8 gives slack 2 and with value 12 gives -2; a
        // minimum of 10 with value 8 gives -2.
        return maximum ? limit - *c.value : *c.value - limit;
    };
    for (std::size_t k = 0; k < names.size(); ++k) {
        BandSummary::WorstCheck worst;
        worst.name = names[k];
        const double limit = CheckLimit(req, u0, names[k]);
        const bool maximum = CheckIsMaximum(names[k]);
        double worstSlack = INFINITY;
        for (std::size_t i = 0; i < results.size(); ++i) {
            // Results without a full set of checks, such as the empty list of a design fault, are
            // left out.
            if (results[i].checks.size() != names.size()) continue;
            const PlantResult::Check& c = results[i].checks[k];
            const double slack = slackOf(c, limit, maximum);
            const bool worse =
                worst.plant < 0 || (worst.pass && !c.pass) || (worst.pass == c.pass && slack < worstSlack);
            if (!worse) continue;
            worst.plant = plants[i].index;
            worst.value = c.value;
            worst.pass = c.pass;
            worstSlack = slack;
        }
        // The infinite slack of a missing value is not reported.
        if (std::isfinite(worstSlack)) worst.slack = worstSlack;
        s.worstChecks.push_back(worst);
    }
}

BandSummary Summarize(const std::vector<BandPlant>& plants, const std::vector<PlantResult>& results, float u0)
{
    BandSummary s;
    // plants counts every result, the nominal plant and the corners included, whereas
    // CountFailures counts only samples.
    s.plants = static_cast<std::int64_t>(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PlantResult& r = results[i];
        const std::int64_t plant = plants[i].index;
        if (r.Completed()) {
            ++s.completed;
            TakeIfWorse(s.e, r.e, plant, true);
            TakeIfWorse(s.umax, r.umax, plant, true);
        }
        // keptU0 is judged on the simulated peak, while the failure checks use the ideal one.
        if (r.KeepsU0(u0)) ++s.keptU0;
        if (r.hasModel) {
            if (r.stable) ++s.stable;
            TakeIfWorse(s.poleRe, r.poleRe, plant, true);
            TakeIfWorse(s.damping, r.damping, plant, false);
        }
        if (r.pm) TakeIfWorse(s.pm, *r.pm, plant, false);
        if (r.gm) TakeIfWorse(s.gm, *r.gm, plant, false);
        if (r.pass) ++s.passed;
    }
    return s;
}

} // namespace

std::optional<BandRange> BandAlfas(const TModelParams& params, std::int64_t cap)
{
    BandRange range;
    // Example: alfa1 0, alfastep 0.25 and alfa2 1 give 0, 0.25, 0.5 and 0.75; alfa2 itself is
    // never included.
    for (float alfa = params.alfa1; alfa < params.alfa2;) {
        // The cap is checked before each push, so a range of exactly cap alfas is returned and one
        // more gives none.
        if (static_cast<std::int64_t>(range.alfas.size()) >= cap) return std::nullopt;
        range.alfas.push_back(alfa);
        const float next = Store(X(alfa) + X(params.alfastep));
        // When the float sum no longer exceeds alfa while still below alfa2, the loop would never
        // end, so the range stops there with stalled set.
        if (!(next > alfa) && next < params.alfa2) {
            range.stalled = true;
            break;
        }
        alfa = next;
    }
    return range;
}

std::vector<BandPlant> ShardPlants(const BandPlants& plants, std::int64_t shard, std::int64_t shards)
{
    std::vector<BandPlant> chosen;
    // Example: 7 plants with shard 1 of 3 give plants 1 and 4.
    for (std::int64_t i = shard; i < plants.Count(); i += shards)
        chosen.push_back(plants.At(i));
    return chosen;
}

TResponse PlantResponse(const TModelParams& nominal, const BandAlfa& alfa, const BandPlant& plant)
{
    return ComputeResponseWithCoefficients(BandPlants::Apply(nominal, plant), alfa.coeffs, alfa.alfa);
}

PlantResult RunPlant(const TModelParams& nominal, const TControllerCoeffs& coeffs, const BandPlant& plant,
    const TRequirements& requirements)
{
    PlantResult result;
    // The token is empty, so the run is never stopped and the ignored return value is always true.
    Tasks::RunPlantUnlessStopped(nominal, coeffs, plant, requirements, result, {});
    return result;
}

BandStudy RunBandStudy(const TModelParams& nominal, const TBand& band, std::vector<BandPlant> plants,
    const std::vector<float>& alfas, const ModelHost& host, const TRequirements& requirements)
{
    BandStudy study;
    study.nominal = nominal;
    study.band = band;
    study.requirements = requirements;
    study.plants = std::move(plants);
    for (const float alfa : alfas) {
        BandAlfa a;
        a.alfa = alfa;
        try {
            // The design is made on the nominal plant only; a fault here marks the alfa, and none
            // of its plants is run.
            a.coeffs = CoefficientsAt(nominal, alfa);
        } catch (const ArithmeticFault& fault) {
            a.designFault = fault.what();
        }
        // Every slot is sized before the threads start, so workers write by index into vectors
        // that never reallocate.
        a.results.resize(study.plants.size());
        study.alfas.push_back(std::move(a));
    }

    // The workers read the study's own copies: a command the pump runs may
    // change the caller's values meanwhile.
    Tasks tasks(study.nominal, study);
    // The step count of a run is not reported: a plant's run may end early.
    if (host.progress != nullptr) host.progress->SweepStarted(tasks.Total(), -1);
    // The thread count is capped by the host, by kMaxJobs and by the task count; with one job or
    // fewer, zero tasks included, the caller runs everything.
    const int jobs = static_cast<int>(std::min<std::int64_t>({host.jobs, kMaxJobs, tasks.Total()}));
    if (jobs > 1) {
        RunOnWorkers(tasks, host, jobs);
    } else {
        RunOnCaller(tasks, host);
    }
    SummarizeBandStudy(study);
    if (host.progress != nullptr && study.alfas.size() > 1) host.progress->SweepEnded(study.robust);
    return study;
}

void SummarizeBandStudy(BandStudy& study)
{
    const std::vector<std::string> names = CheckNames(study.requirements);
    std::vector<float> alfas;
    std::vector<BandSummary> summaries;
    std::vector<BandFailures> failures;
    for (BandAlfa& a : study.alfas) {
        a.summary = Summarize(study.plants, a.results, study.nominal.u0);
        WorstChecks(study.plants, a.results, study.requirements, study.nominal.u0, a.summary);
        a.summary.failures = CountFailures(study.plants, a.results, study.nominal.u0, names);
        alfas.push_back(a.alfa);
        summaries.push_back(a.summary);
        // A design-fault alfa enters with empty failures, which LeastMeanEWithin passes over.
        failures.push_back(a.designFault ? BandFailures{} : a.summary.failures);
    }
    // The recommendation: least worst-case e where every plant passes.
    study.recommended.reset();
    for (std::size_t i = 0; i < study.alfas.size(); ++i) {
        const BandSummary& s = study.alfas[i].summary;
        // An alfa qualifies only when every plant's verdict passes and some plant completed,
        // giving a worst e.
        if (study.alfas[i].designFault || s.plants == 0 || s.passed != s.plants || !s.e) continue;
        // The strict comparison keeps the first of equal worst cases.
        if (!study.recommended || s.e->value < study.alfas[*study.recommended].summary.e->value) study.recommended = i;
    }
    study.withinMaxFailure = LeastMeanEWithin(failures, study.band.maxFailure);
    study.robust = RobustFindings(alfas, summaries, study.nominal.u0);
    study.optimum.reset();
    if (!study.robust.improved) return;
    // Without an alfa where every plant completed there is no optimum, as for the sweep.
    const auto opt = std::find_if(
        study.alfas.begin(), study.alfas.end(), [&](const BandAlfa& a) { return a.alfa == study.robust.AlfaOpt(); });
    // A design-fault alfa has no frozen controller, so it is never taken as the optimum.
    if (opt != study.alfas.end() && !opt->designFault) {
        study.optimum = static_cast<std::size_t>(opt - study.alfas.begin());
    }
}

std::optional<BandStudy> MergeShardStudies(const std::vector<BandStudy>& shards, std::int64_t plantCount)
{
    if (shards.empty()) return std::nullopt;
    std::vector<std::pair<std::int64_t, std::pair<std::size_t, std::size_t>>> order; // number, (shard, place)
    for (std::size_t s = 0; s < shards.size(); ++s) {
        for (std::size_t i = 0; i < shards[s].plants.size(); ++i)
            order.push_back({shards[s].plants[i].index, {s, i}});
    }
    std::sort(order.begin(), order.end());
    for (std::size_t k = 0; k < order.size(); ++k) {
        // After sorting, place k must hold number k, so a gap or a duplicate fails. Example:
        // numbers {0, 2} and {1} with plantCount 3 pass, while {0, 1} and {1} fail at place 2.
        if (order[k].first != static_cast<std::int64_t>(k) || static_cast<std::int64_t>(order.size()) != plantCount) {
            return std::nullopt;
        }
    }
    BandStudy merged;
    // The nominal plant, band, requirements and alfas come from the first shard and are taken to
    // be the same in all.
    merged.nominal = shards.front().nominal;
    merged.band = shards.front().band;
    merged.requirements = shards.front().requirements;
    for (const auto& [number, where] : order)
        merged.plants.push_back(shards[where.first].plants[where.second]);
    // The copied alfas keep their coeffs and designFault; their results are rebuilt below in
    // plant-number order, and their summaries by SummarizeBandStudy.
    merged.alfas = shards.front().alfas;
    for (std::size_t a = 0; a < merged.alfas.size(); ++a) {
        merged.alfas[a].results.clear();
        for (const auto& [number, where] : order)
            merged.alfas[a].results.push_back(shards[where.first].alfas[a].results[where.second]);
    }
    SummarizeBandStudy(merged);
    return merged;
}

SweepFindings RobustFindings(const std::vector<float>& alfas, const std::vector<BandSummary>& summaries, float u0)
{
    SweepFindings f;
    std::optional<float> previous;
    for (std::size_t i = 0; i < alfas.size(); ++i) {
        const BandSummary& s = summaries[i];
        // Only alfas where every plant completed compete for the least worst-case e; the strict
        // comparison keeps the first of equal ones.
        if (s.AllCompleted() && s.e->value < f.eBest) {
            f.eBest = s.e->value;
            f.alfaBest = alfas[i];
            f.improved = true;
        }
        // Only the first alfa whose worst peak exceeds u0 is recorded, with the alfa before it,
        // when there is one, as the last one within the limit.
        if (s.umax && s.umax->value > u0 && !f.exceeded) {
            f.exceeded = true;
            f.alfaU = alfas[i];
            f.eU = s.e->value;
            f.withinBeforeU = previous.has_value();
            f.alfaWithin = previous.value_or(0);
        }
        previous = alfas[i];
        // alfaEnded ends as the last alfa scanned.
        f.alfaEnded = alfas[i];
    }
    return f;
}

BandCurves BandCurvesOf(const BandStudy& study, bool range)
{
    BandCurves curves;
    curves.u0 = study.nominal.u0;
    for (const BandAlfa& a : study.alfas) {
        BandCurvePoint point;
        point.alfa = a.alfa;
        for (std::size_t i = 0; i < a.results.size(); ++i) {
            const PlantResult& r = a.results[i];
            // Only completed runs carry e and a peak, so other plants stay out of the band's
            // bounds.
            if (!r.Completed()) continue;
            if (study.plants[i].kind == PlantKind::Nominal) {
                point.eNominal = r.e;
                point.umaxNominal = r.umax;
            }
            // value_or(r.e) makes the first completed plant set both bounds.
            point.eMin = std::min(point.eMin.value_or(r.e), r.e);
            point.eMax = std::max(point.eMax.value_or(r.e), r.e);
            point.umaxMin = std::min(point.umaxMin.value_or(r.umax), r.umax);
            point.umaxMax = std::max(point.umaxMax.value_or(r.umax), r.umax);
        }
        curves.points.push_back(point);
    }
    // The optimum is shown only for a range whose findings improved.
    if (range && study.robust.improved) curves.alfaOpt = study.robust.AlfaOpt();
    return curves;
}

} // namespace modal
