/*
 * Writes a verdict's checks and a sweep's recommendation into a streaming JsonText. It also wraps
 * a sweep's point and report writers, so each point gains its pass flag and the report gains the
 * recommendation after the base keys.
 */
#include "cli/json/verdict_json.h"

#include <cmath>
#include <map>
#include <optional>

namespace modal::cli {

void WriteChecks(JsonText& json, const std::vector<RequirementCheck>& checks)
{
    json.BeginArray();
    for (const RequirementCheck& check : checks) {
        json.BeginObject();
        json.Key("name");
        json.String(check.name);
        json.Key("limit");
        json.Double(check.limit);
        json.Key("value");
        OptionalDouble(json, check.value);
        json.Key("pass");
        json.Bool(check.pass);
        json.Key("slack");
        OptionalDouble(json, check.slack);
        // Only the umax check carries value_simulated; the double is narrowed to a float so that
        // it is written with the same shortest float text as the run's other figures.
        if (check.name == "umax") {
            // The run's peak is a float: written as the run's other figures are.
            json.Key("value_simulated");
            OptionalFloat(json,
                check.valueSimulated ? std::optional<float>(static_cast<float>(*check.valueSimulated)) : std::nullopt);
        }
        // An empty note writes no key at all, not an empty string.
        if (!check.note.empty()) {
            json.Key("note");
            json.String(check.note);
        }
        json.EndObject();
    }
    json.EndArray();
}

void WriteVerdict(JsonText& json, const Verdict& verdict)
{
    json.BeginObject();
    json.Key("pass");
    json.Bool(verdict.pass);
    json.Key("checks");
    WriteChecks(json, verdict.checks);
    json.EndObject();
}

void WriteRecommendation(JsonText& json, const Recommendation& r)
{
    // A recommendation without an index found no passing run, so all five values are null;
    // conflicts is still written, as an empty array when there are none.
    const bool found = r.index.has_value();
    const struct {
        const char* key;
        float value;
    } values[] = {
        {"alfa_recommended", r.alfa},
        {"e_recommended", r.e},
        {"Ke_recommended", r.coeffs.Ke},
        {"b2_recommended", r.coeffs.b2},
        {"b1_recommended", r.coeffs.b1},
    };
    for (const auto& value : values) {
        json.Key(value.key);
        OptionalFloat(json, found ? std::optional<float>(value.value) : std::nullopt);
    }
    json.Key("conflicts");
    json.BeginArray();
    for (const std::string& name : r.conflicts)
        json.String(name);
    json.EndArray();
}

SweepExtraKeys WithRecommendation(
    SweepExtraKeys base, const Recommendation& recommendation, const std::vector<SweepRunResult>& rows)
{
    SweepExtraKeys extra;
    // The sweep's alfas are distinct: each point finds its run by its alfa.
    std::map<float, bool> pass;
    // The loop stops at the shorter vector; a point that has no entry writes pass as false.
    for (std::size_t i = 0; i < rows.size() && i < recommendation.pass.size(); ++i)
        pass[rows[i].alfa] = recommendation.pass[i];
    extra.point = [point = base.point, pass = std::move(pass)](JsonText& json, const SweepRunResult& row) {
        if (point) point(json, row);
        const auto found = pass.find(row.alfa);
        json.Key("pass");
        json.Bool(found != pass.end() && found->second);
    };
    // recommendation is captured by copy, so the closure does not depend on the caller's object
    // staying alive.
    extra.report = [report = base.report, recommendation](JsonText& json) {
        if (report) report(json);
        WriteRecommendation(json, recommendation);
    };
    return extra;
}

} // namespace modal::cli
