/*
 * Writes the keys every command shares and the sweep, alfa and design-check results into a
 * JsonText the caller owns. WriteCommandJson opens the top-level object and leaves it open, so a
 * command calls it first, then its result writers, then closes the object itself. A value that was
 * not reached is written as null rather than left out, so the same keys appear either way; the
 * writers choose null per key from the flags and pointers they are given.
 */
#include "cli/json/json_report.h"

#include <filesystem>

#include "model/core/version.h"
#include "model/settings/settings_keys.h"

namespace modal::cli {

namespace {

// The value of kSettingKeys[index] as the program holds it: a whole number
// or a float.
void WriteParam(JsonText& json, const TModelParams& p, std::size_t index)
{
    // A setting holds either a pointer to an integer member (whole) or to a float member (real); a
    // non-null whole picks the integer.
    const SettingKey& key = kSettingKeys[index];
    if (key.whole != nullptr) return json.Integer(p.*key.whole);
    json.Float(p.*key.real);
}

const char* EndName(SweepEnd end)
{
    switch (end) {
    case SweepEnd::RangeDone:
        return "range_done";
    case SweepEnd::Diverged:
        return "diverged";
    case SweepEnd::PeakAbove1000:
        return "peak_above_1000";
    case SweepEnd::StalledStep:
        return "stalled_step";
    case SweepEnd::Fault:
        return "fault";
    case SweepEnd::Stopped:
        return "stopped";
    }
    // Reached only for a value outside the enumerators.
    return "fault";
}

void FloatOrNull(JsonText& json, bool reached, float value)
{
    if (reached) {
        json.Float(value);
    } else {
        json.Null();
    }
}

} // namespace

const char* OriginName(ValueOrigin origin)
{
    switch (origin) {
    case ValueOrigin::File:
        return "file";
    case ValueOrigin::Override:
        return "override";
    case ValueOrigin::Default:
        return "default";
    }
    return "default";
}

void WriteCommandJson(JsonText& json, const std::string& command, const std::string& settingsPath,
    const SettingsRecord& record, const TModelParams& params, const std::optional<std::string>& error)
{
    json.BeginObject();
    json.Key("command");
    json.String(command);
    json.Key("version");
    json.String(kVersion);
    json.Key("settings_file");
    // The reader's own path is preferred over the path the command was given.
    json.String(record.path().value_or(settingsPath));
    // A settings reader that does not report its file is asked no further:
    // the file is found when it is a regular file.
    std::error_code ignored;
    json.Key("settings_found");
    // The error_code keeps is_regular_file from throwing; a failed check counts as not found.
    json.Bool(record.path() ? record.found() : std::filesystem::is_regular_file(settingsPath, ignored));
    json.Key("findings");
    json.BeginArray();
    for (const SettingsFinding& finding : record.findings())
        json.String(finding.text);
    json.EndArray();
    json.Key("parameters");
    json.BeginObject();
    // Each parameter is keyed "section.key" with its value and origin; the origin is null when the
    // record has none for that key.
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        json.Key(std::string(kSettingKeys[i].section) + "." + kSettingKeys[i].key);
        json.BeginObject();
        json.Key("value");
        WriteParam(json, params, i);
        json.Key("origin");
        const auto origin = record.origins().find(std::string(kSettingKeys[i].section) + "." + kSettingKeys[i].key);
        if (origin == record.origins().end()) {
            json.Null();
        } else {
            json.String(OriginName(origin->second));
        }
        json.EndObject();
    }
    json.EndObject();
    // The error is the last shared key; the object stays open for the command's own keys.
    json.Key("error");
    if (error) {
        json.String(*error);
    } else {
        json.Null();
    }
}

SweepEnd EndOf(SweepEnding ending)
{
    switch (ending) {
    case SweepEnding::RangeDone:
        return SweepEnd::RangeDone;
    case SweepEnding::Diverged:
        return SweepEnd::Diverged;
    case SweepEnding::PeakAbove1000:
        return SweepEnd::PeakAbove1000;
    case SweepEnding::TimeStalled:
    case SweepEnding::AlfaStalled:
        return SweepEnd::StalledStep;
    }
    // Reached only for a value outside the enumerators.
    return SweepEnd::RangeDone;
}

void WriteSweepResult(JsonText& json, const std::vector<SweepRunResult>& rows, const TModelState& state,
    const std::optional<SweepFindings>& findings, SweepEnd end, const SweepExtraKeys& extra)
{
    json.Key("points");
    json.BeginArray();
    for (const SweepRunResult& row : rows) {
        json.BeginObject();
        json.Key("alfa");
        json.Float(row.alfa);
        json.Key("e");
        json.Float(row.e);
        json.Key("umax");
        json.Float(row.umax);
        // Extra point keys follow alfa, e and umax inside the same object.
        if (extra.point) extra.point(json, row);
        json.EndObject();
    }
    json.EndArray();

    // A report needs findings that improved and an end other than a fault or a stop; the limit
    // keys also need exceeded. E.g. improved but not exceeded fills alfa_min_e and e_opt but
    // leaves alfa_limit and e_limit null.
    const bool reported = findings && findings->improved && end != SweepEnd::Fault && end != SweepEnd::Stopped;
    const bool limit = reported && findings->exceeded;
    json.Key("report");
    json.BeginObject();
    json.Key("found");
    json.Bool(reported);
    // Each findings value is guarded by its flag, so an empty findings is never read; Ke, b2 and
    // b1 come from the state but are still null without a report.
    const struct {
        const char* key;
        bool reached;
        float value;
    } values[] = {
        {"alfa_min_e", reported, reported ? findings->alfaBest : 0},
        {"e_min", reported, reported ? findings->eBest : 0},
        {"alfa_limit", limit, limit ? findings->alfaU : 0},
        {"e_limit", limit, limit ? findings->eU : 0},
        {"alfa_opt", reported, reported ? findings->AlfaOpt() : 0},
        {"e_opt", reported, reported ? findings->EOpt() : 0},
        {"Ke", reported, state.coeffs.Ke},
        {"b2", reported, state.coeffs.b2},
        {"b1", reported, state.coeffs.b1},
    };
    for (const auto& value : values) {
        json.Key(value.key);
        FloatOrNull(json, value.reached, value.value);
    }
    json.Key("ended");
    json.String(EndName(end));
    // The extra report keys come after "ended", before the report closes.
    if (extra.report) extra.report(json);
    json.EndObject();
}

void WriteAlfaResult(JsonText& json, const TModelState& state, bool computed)
{
    json.Key("alfa");
    // The state's alfa and coefficients are null unless computed is set.
    FloatOrNull(json, computed, state.alfaCur);
    json.Key("Ke");
    FloatOrNull(json, computed, state.coeffs.Ke);
    json.Key("b2");
    FloatOrNull(json, computed, state.coeffs.b2);
    json.Key("b1");
    FloatOrNull(json, computed, state.coeffs.b1);
}

void ComplexJson(JsonText& json, std::complex<double> value)
{
    json.BeginArray();
    json.Double(value.real());
    json.Double(value.imag());
    json.EndArray();
}

void PolesJson(JsonText& json, const std::vector<std::complex<double>>& poles)
{
    json.BeginArray();
    for (const auto& pole : poles)
        ComplexJson(json, pole);
    json.EndArray();
}

namespace {

// The figures of the recorded run.
void RunFiguresJson(JsonText& json, const TResponse& r)
{
    // Every figure except e is written whether or not the run completed.
    json.Key("completed");
    json.Bool(r.completed);
    // An abandoned or stalled run has no error to report.
    json.Key("e");
    FloatOrNull(json, r.completed, r.e);
    json.Key("umax");
    json.Float(r.umax);
    json.Key("umax_t");
    json.Double(r.umaxTime);
    json.Key("u0");
    json.Float(r.u0);
    json.Key("umax_exceeds_u0");
    json.Bool(r.umaxExceedsU0);
    json.Key("overshoot_pct");
    json.Double(r.overshootPct);
    json.Key("rise_time");
    OptionalDouble(json, r.riseTime);
    json.Key("settling_time");
    OptionalDouble(json, r.settlingTime);
    json.Key("q_final");
    json.Double(r.qFinal);
    json.Key("steps");
    json.Integer(r.steps);
}

// The designed and the closed loop's poles, and the stability they give.
void LoopPolesJson(JsonText& json, const TResponse& r)
{
    json.Key("poles_designed");
    PolesJson(json, r.polesDesigned);
    json.Key("poles");
    PolesJson(json, r.poles);
    json.Key("stable");
    json.Bool(r.stable);
    json.Key("dominant");
    // With no closed-loop poles, dominant and damping are null, while the designed poles and
    // stability are still written.
    if (r.poles.empty()) {
        json.Null();
    } else {
        ComplexJson(json, r.dominant);
    }
    json.Key("damping");
    if (r.poles.empty()) {
        json.Null();
    } else {
        json.Double(r.damping);
    }
    json.Key("euler_spectral_radius");
    json.Double(r.eulerSpectralRadius);
}

} // namespace

void WriteResponseResult(JsonText& json, const TResponse* response, const TModelState& state, bool computed)
{
    // With a response, alfa and the coefficients come from it and computed is not consulted;
    // without one, they come from the state as computed allows.
    if (response != nullptr) {
        TModelState checked;
        checked.alfaCur = response->alfa;
        checked.coeffs = response->coeffs;
        WriteAlfaResult(json, checked, true);
    } else {
        WriteAlfaResult(json, state, computed);
    }
    // These must be the keys RunFiguresJson and LoopPolesJson write, so a missing response yields
    // the same key set, all null.
    const char* const keys[] = {"completed", "e", "umax", "umax_t", "u0", "umax_exceeds_u0", "overshoot_pct",
        "rise_time", "settling_time", "q_final", "steps", "poles_designed", "poles", "stable", "dominant", "damping",
        "euler_spectral_radius"};
    if (response == nullptr) {
        for (const char* key : keys) {
            json.Key(key);
            json.Null();
        }
        return;
    }
    RunFiguresJson(json, *response);
    LoopPolesJson(json, *response);
}

} // namespace modal::cli
