/*
 * Builds the sign-off sheet's figures. GatherCandidates measures each candidate alfa the gathered
 * report offers, each with a fresh design check on the report's params, and RecommendedCandidate
 * picks one among them. Two helpers record where, and with which numeric locale, the settings were
 * read.
 */
#include "model/report/report_sheet.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <locale.h>

#include "model/core/arith.h"
#include "model/loop/design_check.h"
#include "model/report/report_data.h"

namespace modal {

ReportCandidate MeasureCandidate(
    const TModelParams& params, const TRequirements& requirements, const std::string& id, float alfa)
{
    ReportCandidate candidate;
    candidate.id = id;
    candidate.alfa = alfa;
    try {
        const DesignCheck design = CheckDesign(params, alfa);
        const TResponse& r = design.response;
        candidate.coeffs = r.coeffs;
        if (r.completed) {
            candidate.e = r.e;
            candidate.umaxSimulated = r.umax;
        }
        if (!r.poles.empty()) candidate.damping = r.damping;
        if (design.check) {
            const LoopCheck& check = *design.check;
            if (check.margins.valid) {
                candidate.pm = check.margins.pm;
                // The gain margin is a ratio turned into decibels: a margin of 2 gives about 6.02
                // dB.
                if (check.margins.gm) candidate.gmDb = 20 * std::log10(*check.margins.gm);
            }
        }
        // When the run did not complete, e and the peak reach the verdict as NaN rather than as
        // the partial run's values.
        const float nan = std::nanf("");
        candidate.verdict =
            JudgeDesign(params, r.coeffs, requirements, r.completed ? r.e : nan, r.completed ? r.umax : nan);
        // The ideal peak as the verdict judges it.
        candidate.umaxIdeal = candidate.verdict.checks.back().value;
    } catch (const ArithmeticFault& fault) {
        // The candidate keeps its id and alfa, and any figures set before the fault, beside the
        // fault's message.
        candidate.fault = fault.what();
    }
    return candidate;
}

std::vector<ReportCandidate> GatherCandidates(const ReportData& data)
{
    std::vector<ReportCandidate> candidates;
    const TRequirements& req = data.requirements;
    // The optimum is a candidate only when the sweep improved on its start.
    if (data.sweepFindings && data.sweepFindings->improved) {
        candidates.push_back(MeasureCandidate(data.params, req, "optimum", data.sweepFindings->AlfaOpt()));
    }
    if (data.refined) candidates.push_back(MeasureCandidate(data.params, req, "refined", data.refined->alfa));
    if (data.recommendation && data.recommendation->index) {
        candidates.push_back(MeasureCandidate(data.params, req, "recommended", data.recommendation->alfa));
    }
    // The band's: the least worst-case e among the alfas at which every plant passes.
    if (data.band && data.band->alfaRecommended) {
        candidates.push_back(MeasureCandidate(data.params, req, "band", *data.band->alfaRecommended));
    }
    // The chosen alfa is listed only for TEXT, so the optimum is not measured twice.
    if (data.alfaText && data.alfaChosen) candidates.push_back(MeasureCandidate(data.params, req, "chosen", data.alfa));
    return candidates;
}

std::optional<std::size_t> RecommendedCandidate(const std::vector<ReportCandidate>& candidates)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const ReportCandidate& c = candidates[i];
        // Candidates that fail or have no e are skipped. The strict comparison keeps the first of
        // equals: e of 0.5 at index 0 and at index 2 gives index 0.
        if (!c.verdict.pass || !c.e) continue;
        if (!best || *c.e < *candidates[*best].e) best = i;
    }
    return best;
}

std::string AbsoluteSettingsPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // An empty path, or one that absolute() cannot resolve, is returned as given.
    if (error || path.empty()) return path;
    return absolute.lexically_normal().string();
}

std::string NumericLocaleName()
{
    const char* name = nullptr;
    // The first variable that is set and not empty wins: LC_ALL empty and LC_NUMERIC set gives
    // LC_NUMERIC's name.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name == nullptr) return "C";
    // newlocale only tests that the locale is installed; it is freed at once, since only the name
    // is returned.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, nullptr);
    if (locale == nullptr) return "C";
    freelocale(locale);
    return name;
}

} // namespace modal
