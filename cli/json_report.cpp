/*
 * Builds a command's JSON results as nlohmann::ordered_json, so keys appear in the order they are
 * assigned. CommandJson gives the keys that every command shares, and the Add functions then
 * assign their own keys into that same object for a sweep, an alfa computation or a design check.
 * Floats go through FloatJson and doubles through DoubleJson, so a value that is not finite
 * becomes null. A result the command did not reach is written with its keys set to null rather
 * than left out.
 */
#include "cli/json_report.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "model/log_format.h"
#include "model/settings_keys.h"
#include "model/version.h"

namespace modal::cli {

namespace {

// The value of kSettingKeys[index] as the program holds it: factor is an
// integer, every other value a float.
nlohmann::ordered_json ParamJson(const TModelParams& p, std::size_t index)
{
    const float values[] = {
        p.x1, p.f0, p.Ku, p.Kf, p.u0, p.a2, p.a1, p.tay1, p.tay2, p.alfa1, p.alfa2, p.alfastep, 0, p.tfinite};
    // The table must hold one value per setting key, in the same order; adding a key without a
    // value here fails to compile.
    static_assert(std::size(values) == kSettingKeys.size());
    // factor is written as the integer the program holds, not through the float table.
    if (std::string_view(kSettingKeys[index].key) == "factor") return p.factor;
    return FloatJson(values[index]);
}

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
    // This line is reached only for a value outside the enumerators.
    return "default";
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
    return "fault";
}

} // namespace

nlohmann::ordered_json FloatJson(float value)
{
    if (!std::isfinite(value)) return nullptr;
    // The float's shortest text, read as a double, is printed back as that text.
    const std::string text = ShortestText(value);
    // Example: 0.1f widened straight to double prints as 0.10000000149011612; going through its
    // shortest text "0.1" gives a double that prints as 0.1.
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

nlohmann::ordered_json CommandJson(const std::string& command, const std::string& settingsPath,
    const SettingsRecord& record, const TModelParams& params, const std::optional<std::string>& error)
{
    nlohmann::ordered_json object;
    object["command"] = command;
    object["version"] = kVersion;
    // The path the settings reader reported wins; the given path is used only when none was
    // reported.
    object["settings_file"] = record.path().value_or(settingsPath);
    // A settings reader that does not report its file is asked no further:
    // the file is found when it is a regular file.
    std::error_code ignored;
    // The error_code overload keeps is_regular_file from throwing; if the check fails, the file
    // counts as not found.
    object["settings_found"] = record.path() ? record.found() : std::filesystem::is_regular_file(settingsPath, ignored);
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const SettingsFinding& finding : record.findings())
        findings.push_back(finding.text);
    object["findings"] = findings;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    // Every setting key appears under "Section.key" with its value; its origin is null when the
    // reader never reported that key.
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        const std::string name = std::string(kSettingKeys[i].section) + "." + kSettingKeys[i].key;
        const auto origin = record.origins().find(name);
        parameters[name] = {{"value", ParamJson(params, i)},
            {"origin",
                origin == record.origins().end() ? nlohmann::ordered_json()
                                                 : nlohmann::ordered_json(OriginName(origin->second))}};
    }
    object["parameters"] = parameters;
    object["error"] = error ? nlohmann::ordered_json(*error) : nlohmann::ordered_json();
    return object;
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
    return SweepEnd::RangeDone;
}

void AddSweepResult(nlohmann::ordered_json& object, const std::vector<PlotRow>& rows, const TModelState& state,
    const std::optional<SweepFindings>& findings, SweepEnd end)
{
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const PlotRow& row : rows) {
        points.push_back({{"alfa", FloatJson(row.alfa)}, {"e", FloatJson(row.e)}, {"umax", FloatJson(row.umax)}});
    }
    object["points"] = points;

    // A report exists only when findings were reached, a run improved on them, and the sweep
    // neither faulted nor stopped; the limit pair also needs exceeded. Example: findings with
    // improved set but end Stopped give found false, every value null and ended "stopped".
    const bool reported = findings && findings->improved && end != SweepEnd::Fault && end != SweepEnd::Stopped;
    const bool limit = reported && findings->exceeded;
    const nlohmann::ordered_json none;
    nlohmann::ordered_json report;
    report["found"] = reported;
    report["alfa_min_e"] = reported ? FloatJson(findings->alfaBest) : none;
    report["e_min"] = reported ? FloatJson(findings->eBest) : none;
    report["alfa_limit"] = limit ? FloatJson(findings->alfaU) : none;
    report["e_limit"] = limit ? FloatJson(findings->eU) : none;
    report["alfa_opt"] = reported ? FloatJson(findings->AlfaOpt()) : none;
    report["e_opt"] = reported ? FloatJson(findings->EOpt()) : none;
    // Ke, b2 and b1 come from the state the sweep left, not from findings.
    report["Ke"] = reported ? FloatJson(state.coeffs.Ke) : none;
    report["b2"] = reported ? FloatJson(state.coeffs.b2) : none;
    report["b1"] = reported ? FloatJson(state.coeffs.b1) : none;
    report["ended"] = EndName(end);
    object["report"] = report;
}

void AddAlfaResult(nlohmann::ordered_json& object, const TModelState& state, bool computed)
{
    const nlohmann::ordered_json none;
    object["alfa"] = computed ? FloatJson(state.alfaCur) : none;
    object["Ke"] = computed ? FloatJson(state.coeffs.Ke) : none;
    object["b2"] = computed ? FloatJson(state.coeffs.b2) : none;
    object["b1"] = computed ? FloatJson(state.coeffs.b1) : none;
}

namespace {

nlohmann::ordered_json DoubleJson(double value)
{
    if (!std::isfinite(value)) return nullptr;
    return value;
}

nlohmann::ordered_json ComplexJson(std::complex<double> value)
{
    return nlohmann::ordered_json::array({DoubleJson(value.real()), DoubleJson(value.imag())});
}

nlohmann::ordered_json PolesJson(const std::vector<std::complex<double>>& poles)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& pole : poles)
        list.push_back(ComplexJson(pole));
    return list;
}

} // namespace

void AddResponseResult(nlohmann::ordered_json& object, const TResponse* response)
{
    // Both branches write the same 21 keys in the same order, so the object has the same shape
    // whether or not a response exists.
    const char* const keys[] = {"alfa", "Ke", "b2", "b1", "completed", "e", "umax", "umax_t", "u0", "umax_exceeds_u0",
        "overshoot_pct", "rise_time", "settling_time", "q_final", "steps", "poles_designed", "poles", "stable",
        "dominant", "damping", "euler_spectral_radius"};
    if (response == nullptr) {
        for (const char* key : keys)
            object[key] = nullptr;
        return;
    }
    const TResponse& r = *response;
    object["alfa"] = FloatJson(r.alfa);
    object["Ke"] = FloatJson(r.coeffs.Ke);
    object["b2"] = FloatJson(r.coeffs.b2);
    object["b1"] = FloatJson(r.coeffs.b1);
    object["completed"] = r.completed;
    object["e"] = FloatJson(r.e);
    object["umax"] = FloatJson(r.umax);
    object["umax_t"] = DoubleJson(r.umaxTime);
    object["u0"] = FloatJson(r.u0);
    object["umax_exceeds_u0"] = r.umaxExceedsU0;
    object["overshoot_pct"] = DoubleJson(r.overshootPct);
    // rise_time and settling_time are null when the response has none, and also when they are not
    // finite.
    object["rise_time"] = r.riseTime ? DoubleJson(*r.riseTime) : nlohmann::ordered_json();
    object["settling_time"] = r.settlingTime ? DoubleJson(*r.settlingTime) : nlohmann::ordered_json();
    object["q_final"] = DoubleJson(r.qFinal);
    object["steps"] = r.steps;
    object["poles_designed"] = PolesJson(r.polesDesigned);
    object["poles"] = PolesJson(r.poles);
    object["stable"] = r.stable;
    // With no poles there is no dominant pole, so dominant and damping are null.
    object["dominant"] = r.poles.empty() ? nlohmann::ordered_json() : ComplexJson(r.dominant);
    object["damping"] = r.poles.empty() ? nlohmann::ordered_json() : DoubleJson(r.damping);
    object["euler_spectral_radius"] = DoubleJson(r.eulerSpectralRadius);
}

} // namespace modal::cli
