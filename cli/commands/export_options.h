#pragma once

// The export command's options as given, and their reading into Options.

#include <optional>
#include <string>

#include "cli/commands/arguments.h"

namespace modal::cli {

// What one app was given of the export's options, as text.
struct ExportGiven {
    std::optional<std::string> ts;
    std::optional<std::string> filter;
    std::optional<std::string> cDir;
    std::optional<std::string> prefilter; // seconds, or "none"
    std::optional<std::string> prewarp; // rad/s
    bool delay = false;
};

// The export command's options into options, or what was wrong with them:
// any of them given to another command, one that export needs missing, or
// a value that does not read. Whether --prewarp lies below pi / Ts is
// checked here too, since both are known.
std::optional<std::string> TakeExportOptions(const ExportGiven& given, Options& options);

} // namespace modal::cli
