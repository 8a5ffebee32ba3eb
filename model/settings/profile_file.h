#pragma once

// Reading the settings file: a Windows-style profile (INI) file. Section and
// key names match regardless of letter case, the first section of a name is
// the one used (whatever it holds) and within it the first line of a key,
// spaces around keys and values are ignored, a value enclosed in matching
// quotes loses them, and a value is at most 2047 characters (a longer one is
// cut there, with a finding). CR LF, LF and a lone CR each end a line. A
// missing file, section or key reads as absent.
//
// The file is read in chunks and only the values of the wanted keys are
// kept, so memory stays small whatever the file holds: lines, section names
// and the file itself may be of any length.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/host.h"
#include "model/settings/setting_line.h"
#include "model/settings/settings_keys.h"

namespace modal {

class ProfileFile {
public:
    // Reads the file, keeping the values of the wanted keys. Anything that
    // is not a regular file (a FIFO, a device, a folder) is taken as missing
    // without waiting on it, and so is a file that cannot be read. The
    // wanted list must outlive the reader.
    explicit ProfileFile(const std::string& path, std::span<const SettingKey> wanted = kKnownSettingKeys);

    // Whether a regular file was read; when not, why ("not found", "is not a
    // regular file", "cannot be read: <reason>").
    bool found() const { return m_found; }
    const std::string& whyNotFound() const { return m_whyNotFound; }

    // The value of a wanted key; nothing for a key that is absent or not wanted.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

    // Sections and keys the wanted list does not know, and repeated ones, in
    // the order of the file.
    const std::vector<SettingsFinding>& findings() const { return m_findings; }

private:
    std::span<const SettingKey> m_wanted;
    std::vector<std::optional<std::string>> m_values; // by index into m_wanted
    std::vector<SettingsFinding> m_findings;
    bool m_found = false;
    std::string m_whyNotFound;
};

// The text of a value as the file gives it: spaces around it removed, a pair
// of matching quotes around it removed, and cut at 2047 characters.
std::string ValueText(std::string_view raw);

// The length of that value before it is cut.
std::size_t ValueLength(std::string_view raw);

// A name or value as a finding shows it: control characters escaped as \xHH,
// and "..." after one that was cut.
std::string ShownText(std::string_view text, bool cut);

// The text in double quotes, as findings show names and values.
std::string Quoted(std::string_view text);

} // namespace modal
