/*
 * Chooses the sweep's recommended alfa and puts it into words. RecommendAlfa redesigns the
 * coefficients for each run's alfa and judges them with JudgeDesign. It picks the passing
 * completed run of least e. When none passes, SmallestConflict names the fewest checks that no
 * completed run meets together. RecommendationNote then sets the choice beside the findings'
 * optimum.
 */
#include "model/verdict/recommendation.h"

#include <cmath>

#include "model/core/log_format.h"
#include "model/sweep/commands.h"

namespace modal {

namespace {

// The smallest set of check places that no completed run meets together:
// subsets by size, each size in lexicographic order of the places.
std::vector<std::size_t> SmallestConflict(const std::vector<std::vector<bool>>& met, std::size_t checks)
{
    // Sizes grow from 1, so the first unmet subset found is a smallest one. An empty met would
    // return {0} at once, which is why RecommendAlfa calls this only when some run completed.
    for (std::size_t size = 1; size <= checks; ++size) {
        std::vector<std::size_t> chosen(size);
        for (std::size_t i = 0; i < size; ++i)
            chosen[i] = i;
        while (true) {
            bool someoneMeetsAll = false;
            for (const std::vector<bool>& row : met) {
                bool all = true;
                for (const std::size_t c : chosen)
                    all = all && row[c];
                someoneMeetsAll = someoneMeetsAll || all;
            }
            if (!someoneMeetsAll) return chosen;
            // The next subset of this size.
            std::size_t i = size;
            // Finds the rightmost place not yet at its highest value, checks-size+i-1, bumps it
            // and lays the later places right after it. With checks 4 and size 2 this walks
            // {0,1},{0,2},{0,3},{1,2},{1,3},{2,3}, then i reaches 0.
            while (i > 0 && chosen[i - 1] == checks - size + i - 1)
                --i;
            if (i == 0) break;
            ++chosen[i - 1];
            for (std::size_t j = i; j < size; ++j)
                chosen[j] = chosen[j - 1] + 1;
        }
    }
    return {};
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

Recommendation RecommendAlfa(
    const TModelParams& params, const std::vector<SweepRunResult>& runs, const TRequirements& req)
{
    Recommendation r;
    std::vector<std::vector<bool>> met; // of the completed runs, each check
    std::vector<std::string> names;
    TModelState state;
    state.params = params;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const SweepRunResult& run = runs[i];
        // state is reused, so the coefficients are recomputed for each run's alfa before judging.
        ComputeCoefficients(state, run.alfa);
        r.verdicts.push_back(
            JudgeDesign(params, state.coeffs, req, run.completed ? run.e : NAN, run.completed ? run.umax : NAN));
        const Verdict& v = r.verdicts.back();
        r.pass.push_back(run.completed && v.pass);
        if (!run.completed) continue;
        std::vector<bool> row;
        // Names come from the last completed run. Every run is judged against the same req, so
        // each row's places name the same checks.
        names.clear();
        for (const RequirementCheck& check : v.checks) {
            row.push_back(check.pass);
            names.push_back(check.name);
        }
        met.push_back(std::move(row));
        // The strict < keeps the earliest of runs with equal e.
        if (r.pass.back() && (!r.index || run.e < r.e)) {
            r.index = i;
            r.alfa = run.alfa;
            r.e = run.e;
            r.coeffs = state.coeffs;
        }
    }
    // Conflicts are sought only when nothing passed and at least one run completed. With no
    // completed run, the note says so instead.
    if (!r.index && !met.empty()) {
        for (const std::size_t c : SmallestConflict(met, names.size()))
            r.conflicts.push_back(names[c]);
    }
    return r;
}

std::string RecommendationNote(const Recommendation& recommendation, const std::vector<SweepRunResult>& runs,
    const std::optional<SweepFindings>& findings)
{
    if (!recommendation.index) {
        if (recommendation.conflicts.empty()) return "no grid alfa completed its run: none is recommended";
        return "no grid alfa meets every requirement: none is recommended; no grid alfa meets these together: " +
            Joined(recommendation.conflicts);
    }
    std::string note = "recommended alfa " + ShortestText(recommendation.alfa) +
        " (e=" + ShortestText(recommendation.e) + "), the least e of the grid alfas that meet every requirement";
    if (!findings || !findings->improved) return note;
    const float alfaOpt = findings->AlfaOpt();
    if (alfaOpt == recommendation.alfa) return note + "; it is aопт itself";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // This is an exact float comparison: the optimum counts as a grid run only if it equals a
        // run's alfa exactly.
        if (runs[i].alfa != alfaOpt) continue;
        // verdicts is indexed by run, so runs must be the same list that RecommendAlfa was given.
        const std::vector<std::string> failed = FailedChecks(recommendation.verdicts[i]);
        if (!failed.empty()) return note + "; aопт=" + ShortestText(alfaOpt) + " fails " + Joined(failed);
        return note + "; aопт=" + ShortestText(alfaOpt) + " meets them with a larger e (" + ShortestText(runs[i].e) +
            ")";
    }
    return note + "; aопт=" + ShortestText(alfaOpt) + " is not a run of the grid";
}

} // namespace modal
