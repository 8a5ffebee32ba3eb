#pragma once

// The band study's answer as a probability: over the plants drawn from the
// band's distribution (the samples, not the nominal plant nor the corners),
// how many fail each check, the probability of failing it estimated as their
// share, and its 95 % Wilson score interval; and the alfa of least mean e
// whose estimated probability of failing any check is below [Band]
// max_failure.
//
// A check is one entry of kBandChecks: a further check joins by adding an
// entry. The peak control is judged on the plant's ideal response (the
// simulated peak adds the run's rounding noise, which is no property of the
// plant), and "requirements" is the plant's verdict: every requirement of
// [Requirements] and the peak. Each requirement is also counted on its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/band/band.h"

namespace modal {

struct PlantResult;

// What a plant must do to pass, given the nominal u0.
struct BandCheck {
    const char* name; // the JSON key and the text's word
    bool (*passes)(const PlantResult& result, float u0);
};
extern const std::array<BandCheck, 4> kBandChecks; // completes, stable, keeps_u0_ideal, requirements

// A share of trials and its 95 % Wilson score interval.
struct FailureEstimate {
    std::int64_t failures = 0;
    double probability = 0; // failures / trials
    double low = 0, high = 0;
};

// The Wilson score interval of `failures` in `trials` (trials > 0) at 95 %:
// (p + z^2/2n -+ z sqrt(p(1-p)/n + z^2/4n^2)) / (1 + z^2/n), z the normal's
// 97.5 % quantile.
FailureEstimate EstimateFailure(std::int64_t failures, std::int64_t trials);

// Over the drawn plants of one alfa.
struct BandFailures {
    std::int64_t drawn = 0; // the samples among the plants
    // By check, in the order of kBandChecks, then any check; none without a drawn plant.
    std::array<std::optional<FailureEstimate>, kBandChecks.size()> checks;
    std::optional<FailureEstimate> any;
    // Each requirement given on its own, by the names of the plants' checks
    // (the verdict's, but the peak, which is keeps_u0_ideal); none without a drawn plant.
    struct Requirement {
        std::string name;
        FailureEstimate estimate;
    };
    std::vector<Requirement> requirements;
    std::optional<double> meanE; // of the drawn plants that completed
};
// checkNames: the names of each result's checks, in their order (CheckNames
// of the study's requirements).
BandFailures CountFailures(const std::vector<BandPlant>& plants, const std::vector<PlantResult>& results, float u0,
    const std::vector<std::string>& checkNames = {});

// The place among `failures` (one per alfa, in order) of the alfa of least
// mean e whose estimated probability of failing any check is below
// maxFailure (strictly less e: of equal ones the first); none when no alfa is.
std::optional<std::size_t> LeastMeanEWithin(const std::vector<BandFailures>& failures, double maxFailure);

} // namespace modal
