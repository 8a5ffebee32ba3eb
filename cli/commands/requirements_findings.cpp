#include "cli/commands/requirements_findings.h"

#include <string>
#include <vector>

#include "cli/output/output.h"

namespace modal::cli {

namespace {

class FindingList : public SettingsObserver {
public:
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& finding) override { findings.push_back(finding); }
    std::vector<SettingsFinding> findings;
};

} // namespace

std::optional<TRequirements> ReadRequirements(const Options& options, const ModelHost& host)
{
    FindingList heard;
    ModelHost scratch = host;
    scratch.settings = &heard;
    const TRequirements req = LoadRequirements(scratch);
    for (const SettingsFinding& finding : heard.findings)
        Say((options.strict ? "error: " : "warning: ") + finding.text);
    if (options.strict && !heard.findings.empty()) return std::nullopt;
    return req;
}

TRequirements QuietRequirements(const ModelHost& host)
{
    ModelHost scratch = host;
    scratch.settings = nullptr;
    return LoadRequirements(scratch);
}

} // namespace modal::cli
