#pragma once

// Loading the settings: the first step of every command.

#include <optional>
#include <vector>

#include "model/core/arith.h"
#include "model/core/host.h"
#include "model/core/state.h"

namespace modal {

// Reads the settings file afresh into state.params, derives dt and writes
// the four echo lines: ReadSettings, then LogSettings.
void LoadSettings(TModelState& state, const ModelHost& host);

// What one reading of the settings gave.
struct SettingsRead {
    // The values as stored, dt derived; after a fault, those read before it
    // and the rest as they were given.
    TModelParams params;
    // Everything the reading noticed, in the order host.settings heard it.
    std::vector<SettingsFinding> findings;
    // The fault that ended the reading, if one did.
    std::optional<ArithmeticFault> fault;
};

// Reads the settings (host.settingsFile, or the file at host.settingsPath,
// and host.overrides) over previous and derives dt, telling host.settings
// what it finds. Writes nothing to the log.
SettingsRead ReadSettings(const ModelHost& host, const TModelParams& previous);

// The four lines that echo the values a command computes with.
void LogSettings(const TModelParams& params, const ModelHost& host);

} // namespace modal
