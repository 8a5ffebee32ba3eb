/*
 * Records what a settings load reports: reading a file starts a new record, and each later value
 * origin and finding is added to it.
 */
#include "cli/json/settings_record.h"

namespace modal::cli {

void SettingsRecord::SettingsFileRead(const std::string& path, bool found)
{
    m_path = path;
    m_found = found;
    m_origins.clear();
    m_findings.clear();
}

void SettingsRecord::ValueRead(std::string_view section, std::string_view key, ValueOrigin origin)
{
    m_origins[std::string(section) + "." + std::string(key)] = origin;
}

void SettingsRecord::Finding(const SettingsFinding& finding)
{
    m_findings.push_back(finding);
}

} // namespace modal::cli
