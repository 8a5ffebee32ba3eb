#pragma once

// The verdict and the sweep's recommendation as JSON keys.

#include <vector>

#include "cli/json/json_report.h"
#include "cli/json/json_text.h"
#include "model/verdict/recommendation.h"
#include "model/verdict/verdict.h"

namespace modal::cli {

// The checks, an array of {"name", "limit", "value", "pass", "slack"} (umax
// also "value_simulated", a check with a note also "note"); null for a value
// or slack that does not exist.
void WriteChecks(JsonText& json, const std::vector<RequirementCheck>& checks);
// {"pass": ..., "checks": [...]}
void WriteVerdict(JsonText& json, const Verdict& verdict);

// alfa_recommended, e_recommended, Ke_recommended, b2_recommended,
// b1_recommended (all null when no run passes) and conflicts.
void WriteRecommendation(JsonText& json, const Recommendation& recommendation);

// base with each point's "pass" and the report's recommendation added after its keys.
SweepExtraKeys WithRecommendation(
    SweepExtraKeys base, const Recommendation& recommendation, const std::vector<SweepRunResult>& rows);

} // namespace modal::cli
