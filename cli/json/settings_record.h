#pragma once

// What loading the settings reported: the file, where each value came from
// and the findings. The last load wins: each load starts a new record.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/core/host.h"

namespace modal::cli {

class SettingsRecord : public SettingsObserver {
public:
    void SettingsFileRead(const std::string& path, bool found) override;
    void ValueRead(std::string_view section, std::string_view key, ValueOrigin origin) override;
    void Finding(const SettingsFinding& finding) override;

    // Empty until a load has reported its file.
    const std::optional<std::string>& path() const { return m_path; }
    bool found() const { return m_found; }
    // By "Section.key".
    const std::map<std::string, ValueOrigin>& origins() const { return m_origins; }
    const std::vector<SettingsFinding>& findings() const { return m_findings; }

private:
    std::optional<std::string> m_path;
    bool m_found = false;
    std::map<std::string, ValueOrigin> m_origins;
    std::vector<SettingsFinding> m_findings;
};

} // namespace modal::cli
