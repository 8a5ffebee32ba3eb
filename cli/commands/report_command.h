#pragma once

// The report command: the design report of the settings as a PDF drawn by
// the picture module, its log lines on stdout, and with --json the sections
// written and the figures in them. With --ts (and --filter, --delay) the
// report gains the implementation part of that sampling setup.

#include "cli/commands/arguments.h"
#include "cli/json/settings_record.h"
#include "model/core/host.h"

namespace modal::cli {

// Runs the report for the host's settings (findings already reported) and
// returns the exit status: 0, 1 when a fault cut a part of the report short,
// 2 when TEXT is not a number (the PDF is written and states either), 73 or
// 74 when an output was not written, 71 out of memory.
int RunReportCommand(const Options& options, const ModelHost& host, const SettingsRecord& record);

} // namespace modal::cli
