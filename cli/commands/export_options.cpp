/*
 * Checks the export and report options, given as text, against the chosen command and reads them
 * into Options. TakeExportOptions first rejects any option given to a command that cannot take it.
 * Then, for export or for a report given --ts, it demands the options that are required and parses
 * each number through ParsePositive. The first problem found is returned as the message, and no
 * later check runs. delay and cDir are copied only after every check has passed.
 */
#include "cli/commands/export_options.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "model/core/log_format.h"

namespace modal::cli {

namespace {

// A number above zero, with '.' as the decimal point.
std::optional<double> ParsePositive(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and skips no leading whitespace or '+'. With general it takes
    // fixed and scientific forms: "1e-3" reads as 0.001, while "0.5s" stops before the 's', so
    // stop != end rejects it.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // A NaN fails value > 0 because every comparison with NaN is false; isfinite then rejects an
    // infinity.
    if (error != std::errc() || stop != end || !(value > 0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> TakeExportOptions(const ExportGiven& all, Options& options)
{
    const bool exporting = options.command == Command::Export;
    // The report takes the sampling options too: with --ts it gains the
    // implementation part.
    const bool sampling = exporting || options.command == Command::Report;
    for (const auto& [given, name] : {std::pair{&all.ts, "--ts"}, std::pair{&all.filter, "--filter"},
             std::pair{&all.prewarp, "--prewarp"}}) {
        if (!sampling && *given) return std::string(name) + " applies to export and report only";
    }
    if (!sampling && all.delay) return "--delay applies to export and report only";
    for (const auto& [given, name] : {std::pair{&all.cDir, "--c"}, std::pair{&all.prefilter, "--prefilter"}}) {
        if (!exporting && *given) return std::string(name) + " applies to export only";
    }
    if (!sampling) return std::nullopt;
    // A report without --ts takes none of the sampling values and leaves Options untouched.
    if (!exporting && !all.ts) {
        if (all.filter) return "--filter needs --ts SECONDS";
        if (all.delay) return "--delay needs --ts SECONDS";
        if (all.prewarp) return "--prewarp needs --ts SECONDS";
        return std::nullopt;
    }
    const std::string command = exporting ? "export" : "report";
    // Only an export reaches this without --ts, because a report without it has already returned.
    if (!all.ts) return "export needs --ts SECONDS";
    if (exporting && !all.cDir) return "export needs --c DIR";
    if (!all.filter) return command + " needs --filter TD: the ideal derivatives have no sampled equivalent";
    options.ts = ParsePositive(*all.ts);
    if (!options.ts) return "--ts \"" + *all.ts + "\" is not a number of seconds above zero";
    options.filter = ParsePositive(*all.filter);
    if (!options.filter) return "--filter \"" + *all.filter + "\" is not a number of seconds above zero";
    if (all.prefilter) {
        // "none" becomes 0, which no ParsePositive result can be, so zero marks the absent
        // prefilter.
        options.prefilter = *all.prefilter == "none" ? std::optional<double>(0) : ParsePositive(*all.prefilter);
        if (!options.prefilter) return "--prefilter \"" + *all.prefilter + "\" is not none or a number of seconds above zero";
    }
    if (all.prewarp) {
        options.prewarp = ParsePositive(*all.prewarp);
        // Used only in the message. For example, Ts = 0.001 gives about 3141.59 rad/s, so
        // --prewarp 4000 gives 4000 × 0.001 = 4 ≥ pi and is rejected.
        const double nyquist = std::numbers::pi / *options.ts;
        if (!options.prewarp || !(*options.prewarp * *options.ts < std::numbers::pi)) {
            return "--prewarp \"" + *all.prewarp + "\" is not a frequency above zero and below pi/Ts = " +
                SignificantText(nyquist, 6) + " rad/s";
        }
    }
    options.delay = all.delay;
    options.cDir = all.cDir;
    return std::nullopt;
}

} // namespace modal::cli
