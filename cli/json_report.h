#pragma once

// The results of a command as one JSON object, for scripts. Every float is
// written as the shortest decimal that reads back to the same float; values
// that were not reached are null. docs/scripting.md describes the keys.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/plot_table.h"
#include "cli/settings_record.h"
#include "model/response.h"
#include "model/state.h"

namespace modal::cli {

// How a sweep ended, as the "ended" value.
enum class SweepEnd { RangeDone, Diverged, PeakAbove1000, StalledStep, Fault, Stopped };

// A float as JSON: a number that reads back to the same float, or null when
// it is not finite.
nlohmann::ordered_json FloatJson(float value);

// The keys every command writes: command, version, settings_file,
// settings_found, findings, parameters, error (null when none).
nlohmann::ordered_json CommandJson(const std::string& command, const std::string& settingsPath,
    const SettingsRecord& record, const TModelParams& params, const std::optional<std::string>& error);

// The "ended" value of a sweep that was neither stopped nor faulted: a stall
// of either step is "stalled_step".
SweepEnd EndOf(SweepEnding ending);

// points and report. The report's values are those the sweep found and
// logged (findings, which a faulted or stopped sweep does not reach); they
// are null when it wrote no report (no completed run, a fault, a stop).
void AddSweepResult(nlohmann::ordered_json& object, const std::vector<PlotRow>& rows, const TModelState& state,
    const std::optional<SweepFindings>& findings, SweepEnd end);

// alfa, Ke, b2, b1; null when the command did not reach them.
void AddAlfaResult(nlohmann::ordered_json& object, const TModelState& state, bool computed);

// The design check's keys, null when it was not computed.
void AddResponseResult(nlohmann::ordered_json& object, const TResponse* response);

} // namespace modal::cli
