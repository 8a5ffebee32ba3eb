#pragma once

// The band study from the command line ("band [TEXT]") and the merge of its
// shards ("merge FILE...").

#include "cli/commands/arguments.h"
#include "cli/json/settings_record.h"
#include "cli/output/exit_codes.h"
#include "model/core/host.h"

namespace modal::cli {

// Runs the band study with the host the command line has set up (log,
// progress, pump, the settings record after the findings were shown) and
// writes its outputs; returns the exit status.
int RunBandCommand(const Options& options, ModelHost& host, SettingsRecord& record);

// Merges options.shardFiles into --json (stdout without it); returns the exit status.
int RunMergeCommand(const Options& options);

} // namespace modal::cli
