/*
 * Reads settings sections through a scratch copy of the host whose observer is replaced. The
 * findings are then collected here rather than passed to the host's own observer. Heard says each
 * finding on stderr, as a warning or under --strict as an error, and under --strict any single
 * finding empties the result. QuietRequirements sets the observer to null, so the findings go
 * unsaid.
 */
#include "cli/commands/requirements_findings.h"

#include <string>
#include <vector>

#include "cli/output/output.h"

namespace modal::cli {

namespace {

// Keeps only the findings; file reads and value reads are ignored.
class FindingList : public SettingsObserver {
public:
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& finding) override { findings.push_back(finding); }
    std::vector<SettingsFinding> findings;
};

// What load reads, its findings said; none when --strict refuses them.
template <typename Load> auto Heard(const Options& options, const ModelHost& host, Load load)
{
    FindingList heard;
    ModelHost scratch = host;
    scratch.settings = &heard;
    const auto read = load(scratch);
    for (const SettingsFinding& finding : heard.findings)
        Say((options.strict ? "error: " : "warning: ") + finding.text);
    return options.strict && !heard.findings.empty() ? std::nullopt : std::optional(read);
}

} // namespace

std::optional<TRequirements> ReadRequirements(const Options& options, const ModelHost& host)
{
    return Heard(options, host, [](const ModelHost& h) { return LoadRequirements(h); });
}

std::optional<TRealLoopSettings> ReadRealLoopSettings(const Options& options, const ModelHost& host)
{
    return Heard(options, host, [](const ModelHost& h) { return LoadRealLoop(h); });
}

TRequirements QuietRequirements(const ModelHost& host)
{
    ModelHost scratch = host;
    scratch.settings = nullptr;
    return LoadRequirements(scratch);
}

} // namespace modal::cli
