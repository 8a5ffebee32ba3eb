#pragma once

// The command line's arguments: options may stand before or after the
// command; "-" as an output file means stdout.

#include <optional>
#include <string>
#include <vector>

#include "cli/png_module.h"

namespace modal::cli {

inline constexpr int kExitUsage = 64;

struct Options {
    std::optional<std::string> settings;
    std::optional<std::string> csv;
    std::optional<std::string> png;
    std::optional<std::string> json;
    std::optional<std::string> pdf; // the report command's PDF
    std::optional<ImageSize> pngSize;
    std::vector<std::string> overrides; // SECTION.KEY=VALUE, as given
    bool strict = false;
    int jobs = 1;
    std::string command; // "sweep", "alfa", "response", "locus" or "report"
    std::string alfaText; // empty for a report of the optimum

    // The output files given, with the option that names each.
    std::vector<std::pair<std::string, std::string>> Outputs() const;
};

struct ParsedArguments {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    Options options;
    std::string error; // for UsageError: one line saying what was wrong
};

ParsedArguments ParseArguments(int argc, char** argv, int defaultJobs);

extern const char* const kUsage;

} // namespace modal::cli
