#pragma once

// The results of a command as one JSON object, for scripts, written as it
// goes (see cli/json/json_text.h). Every float is written as the shortest decimal
// that reads back to the same float; values that were not reached are null.
// The manual page describes the keys.

#include <complex>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/json/json_text.h"
#include "cli/json/settings_record.h"
#include "cli/json/sweep_table.h"
#include "model/core/state.h"
#include "model/loop/response.h"

namespace modal::cli {

// How a sweep ended, as the "ended" value.
enum class SweepEnd { RangeDone, Diverged, PeakAbove1000, StalledStep, Fault, Stopped };

// Opens the object and writes the keys every command writes: command,
// version, settings_file, settings_found, findings, parameters, error (null
// when none). The command's own keys follow; json.EndObject() closes it.
void WriteCommandJson(JsonText& json, const std::string& command, const std::string& settingsPath,
    const SettingsRecord& record, const TModelParams& params, const std::optional<std::string>& error);

// "file", "override" or "default", as the JSON names where a value came from.
const char* OriginName(ValueOrigin origin);

// A complex number as [re, im]; poles as an array of them.
void ComplexJson(JsonText& json, std::complex<double> value);
void PolesJson(JsonText& json, const std::vector<std::complex<double>>& poles);

// The "ended" value of a sweep that was neither stopped nor faulted: a stall
// of either step is "stalled_step".
SweepEnd EndOf(SweepEnding ending);

// points and report. The report's values are those the sweep found and
// logged (findings, which a faulted or stopped sweep does not reach); they
// are null when it wrote no report (no completed run, a fault, a stop).
// extra, when given, adds its keys at the end of each point and of the report.
struct SweepExtraKeys {
    std::function<void(JsonText&, const SweepRunResult&)> point;
    std::function<void(JsonText&)> report;
};
void WriteSweepResult(JsonText& json, const std::vector<SweepRunResult>& rows, const TModelState& state,
    const std::optional<SweepFindings>& findings, SweepEnd end, const SweepExtraKeys& extra = {});

// alfa, Ke, b2, b1 of the state; null when the command did not reach them.
void WriteAlfaResult(JsonText& json, const TModelState& state, bool computed);

// The design check's keys. alfa, Ke, b2 and b1 are those of the state when
// the coefficients were computed and logged (also when the check itself
// then faulted); the rest are null when the check was not computed, and e
// is null for a run that did not complete.
void WriteResponseResult(JsonText& json, const TResponse* response, const TModelState& state, bool computed);

} // namespace modal::cli
