/*
 * Fills a ModelHost from the parsed options and reports how many CPUs the process may use.
 * PrepareHost sets the settings path, decimal separator and job count. It then checks the output
 * paths against each other, first as text and then with SameFile, and against the settings file.
 * Finally it parses every --set override. The first mistake is returned as a usage message, and
 * the host may be left partly filled.
 */
#include "cli/commands/host_setup.h"

#include <sched.h>

#include <thread>

#include "cli/output/output.h"
#include "model/core/number_text.h"
#include "model/settings/settings.h"
#include "model/settings/settings_location.h"

namespace modal::cli {

namespace {

std::string DefaultSettings()
{
    return modal::DefaultSettingsPath(modal::ExecutablePath());
}

} // namespace

int AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 asks about the calling thread, whose mask reflects taskset or a CPU set. If the call
    // fails or the set is empty, the code falls back to the machine's count.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown, and this keeps the result at least
    // one.
    return cores == 0 ? 1 : static_cast<int>(cores);
}

std::optional<std::string> PrepareHost(const Options& options, modal::ModelHost& host)
{
    host.settingsPath = options.settings ? *options.settings : DefaultSettings();
    host.decimalSeparator = modal::SystemDecimalSeparator();
    host.jobs = options.jobs;
    const auto outputs = options.Outputs();
    // This text comparison runs before stdout is skipped, so two outputs spelled alike, stdout
    // included, are caught here. Because j < i, each pair is seen once and the earlier option is
    // named first.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (outputs[i].second == outputs[j].second) {
                return outputs[j].first + " and " + outputs[i].first + " name the same file \"" + outputs[i].second +
                    "\"";
            }
        }
    }
    // This pass catches paths that differ as text but that SameFile matches, whether against the
    // settings file or against an earlier output.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        if (IsStdout(path)) continue;
        if (SameFile(path, host.settingsPath)) return option + " " + path + " is the settings file being read";
        for (std::size_t j = 0; j < i; ++j) {
            if (!IsStdout(outputs[j].second) && SameFile(path, outputs[j].second)) {
                return outputs[j].first + " and " + option + " name the same file";
            }
        }
    }
    for (const std::string& text : options.overrides) {
        std::string error;
        // The override is read with the separator set above, so that assignment must come first.
        const auto parsedOverride = modal::ParseOverride(text, host.decimalSeparator, error);
        if (!parsedOverride) return "--set " + error;
        host.overrides.push_back(*parsedOverride);
    }
    return std::nullopt;
}

} // namespace modal::cli
