/*
 * Reads the whole file into memory, splits it at CR, LF or CRLF, and records each key line under
 * the index and name of the header above it. ReadString then scans these entries, matching names
 * regardless of case. The path helpers find the running executable through /proc/self/exe and
 * derive the settings path by replacing or adding its extension.
 */
#include "model/settings.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace modal {

namespace {

constexpr std::size_t kMaxValueLength = 2047;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, so any other byte must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

ProfileFile::ProfileFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream content;
    content << in.rdbuf();
    std::string_view text = content.view();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // UTF-8 byte-order mark

    std::string section;
    // Stays -1 until the first header, so key lines before any section are dropped.
    int sectionIndex = -1;
    while (!text.empty()) {
        const std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, eol);
        if (eol == std::string_view::npos) {
            text = {};
        } else {
            // A CRLF pair is taken as one line end, so it makes no extra empty line; a lone CR or
            // LF also ends a line.
            text.remove_prefix(eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1));
        }
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // With no closing bracket the rest of the line is the name; for "[ab]" close is 3 and
            // substr(1, 2) gives "ab".
            section = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            ++sectionIndex;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (sectionIndex < 0 || eq == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        m_entries.push_back({sectionIndex, section, std::string(Trim(line.substr(0, eq))),
            std::string(value.substr(0, kMaxValueLength))});
    }
}

std::optional<std::string> ProfileFile::ReadString(std::string_view section, std::string_view key) const
{
    // Only the first section of a name counts, as only its first key does.
    const auto first =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return SameName(e.section, section); });
    if (first == m_entries.end()) return std::nullopt;
    // Entries are pushed in file order, so one section's entries are contiguous, and the scan
    // stops at the first entry of a later section.
    for (auto it = first; it != m_entries.end() && it->sectionIndex == first->sectionIndex; ++it) {
        if (SameName(it->key, key)) return it->value;
    }
    return std::nullopt;
}

std::string ExecutablePath()
{
    std::string path(4096, '\0');
    // readlink writes no terminator, so the string is cut to the n bytes returned; failure gives
    // an empty path.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    path.resize(static_cast<std::size_t>(n));
    return path;
}

std::string SettingsPath(std::string_view executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    const std::size_t dot = executablePath.rfind('.');
    // A dot counts only after the last slash and not as the name's first character: "/a/.cfg"
    // gives "/a/.cfg.txt", "/a.b/prog" gives "/a.b/prog.txt".
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
    return std::string(hasExtension ? executablePath.substr(0, dot) : executablePath) + ".txt";
}

std::string SettingsPathInFolder(std::string_view folder)
{
    std::string exe(folder);
    // "dir" and "dir/" both give "dir/modal-synth.txt".
    if (!exe.empty() && exe.back() != '/') exe += '/';
    return SettingsPath(exe + "modal-synth");
}

} // namespace modal
