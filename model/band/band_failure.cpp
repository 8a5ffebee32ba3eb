/*
 * Turns each alfa's plant results into failure counts and probability estimates. CountFailures
 * walks the results alongside the plant list and counts only drawn samples. It counts failures of
 * each entry of kBandChecks, of any of them, and of each named requirement, and passes every count
 * to EstimateFailure for its share and 95 % Wilson interval. LeastMeanEWithin then takes one
 * BandFailures per alfa and picks the alfa of least mean e whose any-check failure share is below
 * a bound.
 */
#include "model/band/band_failure.h"

#include <cmath>

#include "model/band/band_study.h"

namespace modal {

const std::array<BandCheck, 4> kBandChecks{{
    {"completes", [](const PlantResult& r, float) { return r.Completed(); }},
    // Without a continuous model the plant's stability is not known: it does not pass.
    {"stable", [](const PlantResult& r, float) { return r.hasModel && r.stable; }},
    {"keeps_u0_ideal", [](const PlantResult& r, float u0) { return r.KeepsU0Ideal(u0); }},
    {"requirements", [](const PlantResult& r, float) { return r.pass; }},
}};

FailureEstimate EstimateFailure(std::int64_t failures, std::int64_t trials)
{
    constexpr double z = 1.959963984540054; // the standard normal's 97.5 % quantile
    // Trials must be positive, since n divides p and every term. With 0 failures in 10 trials, p =
    // 0, centre and spread both come to about 0.192 and scale to 1.384, so the interval runs from
    // 0 to about 0.278.
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(failures) / n;
    const double centre = p + z * z / (2 * n);
    const double spread = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    const double scale = 1 + z * z / n;
    FailureEstimate estimate;
    estimate.failures = failures;
    estimate.probability = p;
    // At k = 0 and k = n the interval touches 0 and 1 exactly.
    estimate.low = failures == 0 ? 0.0 : (centre - spread) / scale;
    estimate.high = failures == trials ? 1.0 : (centre + spread) / scale;
    return estimate;
}

BandFailures CountFailures(const std::vector<BandPlant>& plants, const std::vector<PlantResult>& results, float u0,
    const std::vector<std::string>& checkNames)
{
    BandFailures f;
    std::array<std::int64_t, kBandChecks.size()> failed{};
    std::vector<std::int64_t> failedRequirement(checkNames.size(), 0);
    std::int64_t failedAny = 0, completed = 0;
    double sumE = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Only drawn samples are trials; the nominal plant and the corners are neither counted nor
        // judged here.
        if (plants[i].kind != PlantKind::Sample) continue;
        ++f.drawn;
        bool any = false;
        for (std::size_t c = 0; c < kBandChecks.size(); ++c) {
            if (!kBandChecks[c].passes(results[i], u0)) {
                ++failed[c];
                any = true;
            }
        }
        failedAny += any ? 1 : 0;
        for (std::size_t c = 0; c < checkNames.size(); ++c) {
            // A result without its checks (a run that faulted before them) fails each.
            if (c >= results[i].checks.size() || !results[i].checks[c].pass) ++failedRequirement[c];
        }
        if (results[i].Completed()) {
            ++completed;
            sumE += static_cast<double>(results[i].e);
        }
    }
    // Without a drawn plant every estimate stays empty, and LeastMeanEWithin treats that as no
    // candidate.
    if (f.drawn == 0) return f;
    for (std::size_t c = 0; c < kBandChecks.size(); ++c)
        f.checks[c] = EstimateFailure(failed[c], f.drawn);
    f.any = EstimateFailure(failedAny, f.drawn);
    for (std::size_t c = 0; c < checkNames.size(); ++c) {
        if (checkNames[c] == "umax") continue; // keeps_u0_ideal
        f.requirements.push_back({checkNames[c], EstimateFailure(failedRequirement[c], f.drawn)});
    }
    if (completed > 0) f.meanE = sumE / static_cast<double>(completed);
    return f;
}

std::optional<std::size_t> LeastMeanEWithin(const std::vector<BandFailures>& failures, double maxFailure)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < failures.size(); ++i) {
        const BandFailures& f = failures[i];
        // The negated comparison also skips every alfa when maxFailure is NaN; an alfa with no
        // completed drawn plant has no mean e and is skipped too.
        if (!f.any || !(f.any->probability < maxFailure) || !f.meanE) continue;
        if (!best || *f.meanE < *failures[*best].meanE) best = i;
    }
    return best;
}

} // namespace modal
