#pragma once

// The settings file: a Windows-style profile (INI) file beside the
// executable. Section and key names match regardless of letter case, the
// first occurrence wins, spaces around keys and values are ignored, a value
// enclosed in matching quotes loses them, and a value is at most 2047
// characters. A missing file, section or key reads as absent.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modal {

class ProfileFile {
public:
    // Reads the file; a file that cannot be read is taken as empty.
    explicit ProfileFile(const std::string& path);

    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

private:
    struct Entry {
        int sectionIndex; // the n-th section header of the file
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<Entry> m_entries;
};

// The running executable's full path.
std::string ExecutablePath();

// The executable's path with its extension replaced by ".txt" (or ".txt"
// appended when the file name has none).
std::string SettingsPath(std::string_view executablePath);

// The settings file of the desktop program modal-synth in the given folder.
std::string SettingsPathInFolder(std::string_view folder);

} // namespace modal
