/*
 * Changes the settings file's text with as little rewriting as it can. Locate runs the line
 * scanner with a Locator to find where a key's value stands, or where a new key line would go.
 * Edited and Removed rewrite the text around that place and keep every other byte.
 * EditSettingsFile reads the whole file, applies the edits and then the removals, checks that the
 * result reads back the values asked for, writes it whole, and records the values it replaced.
 * UndoSettingsFileChange uses that record to put back the whole file when nothing has changed
 * since, or only the values when other lines have changed.
 */
#include "model/settings/settings_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/core/file_writer.h"
#include "model/core/number_text.h"
#include "model/settings/profile_file.h"
#include "model/settings/setting_line.h"
#include "model/settings/settings.h"
#include "model/settings/settings_keys.h"

namespace modal {

namespace {

// A part of the text, by offsets.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::string_view Part(std::string_view text, Span s)
{
    // Assumes end is not before begin, as each Span built here is.
    return text.substr(s.begin, s.end - s.begin);
}

// Where a key's value stands in the text, or where the key would go.
struct Place {
    // Set once the wanted key's value line has been read; later sections and keys are then
    // ignored.
    bool valueFound = false;
    Span value; // the value's text, inside quotes when it is quoted
    bool sectionFound = false;
    std::size_t insertAt = 0; // after the section's last key line, or its header
    // Set when the section's last line is the text's last and has no line end, so a line end must
    // come before the new line.
    bool insertAfterUnendedLine = false; // the line before insertAt has no line end
};

// Finds a key's place as the scanner tells the lines of the text: the first
// section of the name, and in it the first line of the key.
class Locator {
public:
    Locator(std::string_view text, std::string_view section, std::string_view key)
        : m_text(text), m_section(section), m_key(key)
    {
    }

    void Section(const TrimmedText& name)
    {
        // After the value is found, later headers change nothing.
        if (m_place.valueFound) return;
        // Only the first section with the name is entered; a second one of the same name leaves
        // m_inWanted false, as the reader uses only the first.
        m_inWanted = !m_place.sectionFound && name.Is(m_section);
        if (m_inWanted) {
            m_place.sectionFound = true;
            m_insertAtLineEnd = true;
        }
    }

    bool Key(const TrimmedText& name)
    {
        // Returning true makes the scanner collect this line's value; other keys, and keys outside
        // the wanted section, go to Skip.
        if (m_place.valueFound || !m_inWanted) return false;
        // Any key line of the wanted section, matching or not, moves the place of a new key to
        // after it.
        m_insertAtLineEnd = true;
        return name.Is(m_key);
    }

    void Value(const TrimmedText& value)
    {
        m_place.valueFound = true;
        m_place.value = {value.begin(), value.end()};
        // The quotes stay outside the span, so a replacement keeps them.
        if (value.IsQuoted()) m_place.value = {value.begin() + 1, value.end() - 1};
    }

    // A line that adds to the wanted section moves the place of a new key past its line end.
    void LineEnd(std::size_t at)
    {
        if (!m_insertAtLineEnd) return;
        m_insertAtLineEnd = false;
        // CR LF is stepped over as one line end: after a header "[Band]" at offset 0, the CR at 6
        // gives insertAt 8. The LF's own call finds the flag already cleared.
        m_place.insertAt = at + (m_text.substr(at, 2) == "\r\n" ? 2 : 1);
        m_place.insertAfterUnendedLine = false;
    }

    Place Finish()
    {
        // Still set at the end means the wanted section's last line has no line end, so a new key
        // goes at the end of the text.
        if (m_insertAtLineEnd) {
            m_place.insertAt = m_text.size();
            m_place.insertAfterUnendedLine = true;
        }
        return m_place;
    }

private:
    std::string_view m_text;
    std::string_view m_section;
    std::string_view m_key;
    Place m_place;
    bool m_inWanted = false;
    bool m_insertAtLineEnd = false; // the line being read is the wanted section's header or one of its keys
};

Place Locate(std::string_view text, std::string_view section, std::string_view key)
{
    // The byte order mark is skipped but counted in the offsets, so spans still index the whole
    // text.
    const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    Locator locator(text, section, key);
    // Names longer than those sought are never the same, but are read whole all the same.
    SettingLineScanner scanner(locator, std::max(section.size(), key.size()), kMaxValueLength + 1, start);
    scanner.Feed(text.substr(start));
    scanner.Finish();
    return locator.Finish();
}

std::string_view FirstLineEnd(std::string_view text)
{
    const std::size_t at = text.find_first_of("\r\n");
    // Text without any line end gets LF for new lines.
    if (at == std::string_view::npos) return "\n";
    // The first line end sets the style: CR followed by LF gives CR LF, and a lone CR gives CR.
    if (text[at] == '\r') return text.substr(at + 1, 1) == "\n" ? "\r\n" : "\r";
    return "\n";
}

std::string Edited(std::string_view text, const SettingEdit& edit)
{
    const Place place = Locate(text, edit.section, edit.key);
    std::string result;
    const std::string_view eol = FirstLineEnd(text);
    const std::string line = edit.key + "=" + edit.value;
    if (place.valueFound) {
        // A value that already reads as the one asked for leaves the text as it is, byte for byte.
        if (ValueText(Part(text, place.value)) == edit.value) return std::string(text);
        // Only the value's characters change; the key's spelling, blanks and quotes around the
        // value stay.
        result.append(text.substr(0, place.value.begin));
        result.append(edit.value);
        result.append(text.substr(place.value.end));
    } else if (place.sectionFound) {
        result.append(text.substr(0, place.insertAt));
        // After a last line with no line end, a line end must come first or the new line would
        // join it.
        if (place.insertAfterUnendedLine) {
            result.append(eol);
            result.append(line);
        } else {
            result.append(line);
            result.append(eol);
        }
        result.append(text.substr(place.insertAt));
    } else {
        result.append(text);
        // A new section goes at the end, after a line end is added when the text does not already
        // end with one.
        if (!result.empty() && !IsSettingLineEnd(result.back())) result.append(eol);
        result.append("[" + edit.section + "]");
        result.append(eol);
        result.append(line);
        result.append(eol);
    }
    return result;
}

// The text without the line that holds a key's value, its line end included.
std::string Removed(std::string_view text, const SettingEdit& removal)
{
    std::string result(text);
    // Each pass finds the first line of the key that is still left, so the loop removes every line
    // of the key in the first section of that name.
    for (Place place = Locate(result, removal.section, removal.key); place.valueFound;
         place = Locate(result, removal.section, removal.key)) {
        const std::size_t lineEnd = result.find_first_of("\r\n", place.value.end);
        const std::size_t begin =
            place.value.begin == 0 ? std::string::npos : result.find_last_of("\r\n", place.value.begin - 1);
        const std::size_t first = begin == std::string::npos ? 0 : begin + 1;
        // On the first line the byte order mark is kept and only what follows it is removed.
        const std::size_t start = result.starts_with(kByteOrderMark) && first == 0 ? kByteOrderMark.size() : first;
        std::size_t end = result.size();
        // CR LF is removed as one line end; a last line without one is removed up to the end of
        // the text.
        if (lineEnd != std::string::npos) end = lineEnd + (result.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
        result.erase(start, end - start);
    }
    return result;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

} // namespace

std::string EditSettingsText(std::string_view text, std::span<const SettingEdit> edits)
{
    std::string result(text);
    // Each edit works on the result of the one before, so when a key is edited twice its last
    // value stays.
    for (const SettingEdit& edit : edits)
        result = Edited(result, edit);
    return result;
}

std::string RemoveSettingsText(std::string_view text, std::span<const SettingEdit> removals)
{
    std::string result(text);
    for (const SettingEdit& removal : removals)
        result = Removed(result, removal);
    return result;
}

std::optional<std::string> SettingTextIn(std::string_view text, std::string_view section, std::string_view key)
{
    const Place place = Locate(text, section, key);
    if (!place.valueFound) return std::nullopt;
    // The value is given trimmed and without its quotes, as the reader gives it.
    return ValueText(Part(text, place.value));
}

std::string WithDecimalSeparator(std::string_view text, std::string_view decimalSeparator)
{
    std::vector<SettingEdit> edits;
    for (const SettingKey& key : kSettingKeys) {
        if (key.integer) continue;
        const auto value = SettingTextIn(text, key.section, key.key);
        // Rows of reals whose value reads with '.' but not with the system's separator are
        // rewritten, with every '.' replaced: with "," as the separator, "0.5" becomes "0,5".
        if (!value || ParseReal(*value, decimalSeparator, false) || !ParseReal(*value, ".", false)) continue;
        std::string rewritten;
        for (const char c : *value) {
            if (c == '.') {
                rewritten += decimalSeparator;
            } else {
                rewritten += c;
            }
        }
        edits.push_back({key.section, key.key, std::move(rewritten)});
    }
    return EditSettingsText(text, edits);
}

std::optional<SettingsFileBefore> ReadSettingsFile(const std::string& path, std::string& error)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, whose kind is then checked below.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is not an error: it gives existed false and no bytes.
        if (errno == ENOENT) return SettingsFileBefore{};
        error = Reason(errno);
        return std::nullopt;
    }
    struct stat info { };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = "not a regular file";
        return std::nullopt;
    }
    SettingsFileBefore file{true, {}};
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Reason(errno);
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        file.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return file;
}

std::optional<SettingsFileChange> EditSettingsFile(const std::string& path, std::span<const SettingEdit> edits,
    std::string_view textWhenMissing, std::string& error, std::span<const SettingEdit> removals)
{
    auto before = ReadSettingsFile(path, error);
    if (!before) return std::nullopt;
    // A missing file is edited starting from textWhenMissing.
    const std::string_view old = before->existed ? std::string_view(before->bytes) : textWhenMissing;
    SettingsFileChange change{*before, RemoveSettingsText(EditSettingsText(old, edits), removals), {}, {}};
    // The record of replaced values is kept only when the file existed, nothing is removed and
    // every edited key already had a value; otherwise both lists are empty and an undo can only
    // restore the whole file.
    if (before->existed && removals.empty()) {
        for (const SettingEdit& edit : edits) {
            const auto was = SettingTextIn(old, edit.section, edit.key);
            if (!was) {
                change.set.clear();
                change.replaced.clear();
                break;
            }
            change.set.push_back(edit);
            change.replaced.push_back({edit.section, edit.key, *was});
        }
    }
    // An unchanged file is not written.
    if (before->existed && change.after == before->bytes) return change;
    // What is written must give back what was asked for.
    for (const SettingEdit& edit : edits) {
        // A value that would read back differently, such as " 5" whose blank is trimmed when read,
        // fails here and nothing is written.
        if (SettingTextIn(change.after, edit.section, edit.key) != edit.value) {
            error = "the value of " + edit.section + "." + edit.key + " cannot be written as it was given";
            return std::nullopt;
        }
    }
    if (const auto failure = WriteFileWhole(path, change.after)) {
        error = failure->reason;
        return std::nullopt;
    }
    return change;
}

bool RestoreSettingsFile(const std::string& path, const SettingsFileBefore& before, std::string& error)
{
    // The old bytes are written back, or a file that did not exist is removed; one already gone
    // counts as restored.
    if (before.existed) {
        if (const auto failure = WriteFileWhole(path, before.bytes)) {
            error = failure->reason;
            return false;
        }
        return true;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = Reason(errno);
        return false;
    }
    return true;
}

std::optional<SettingsUndo> UndoSettingsFileChange(
    const std::string& path, const SettingsFileChange& change, std::string& error)
{
    const auto now = ReadSettingsFile(path, error);
    if (!now) return std::nullopt;
    // A file still exactly as written is restored whole.
    if (now->existed && now->bytes == change.after) {
        if (!RestoreSettingsFile(path, change.before, error)) return std::nullopt;
        return SettingsUndo::Restored;
    }
    // A file removed since, or one whose change cannot be told apart from the
    // rest, is left to whoever changed it.
    if (!now->existed || change.replaced.empty()) return SettingsUndo::ChangedSince;
    // Each value this change set must still be there; otherwise the file has been changed since.
    for (const SettingEdit& edit : change.set) {
        if (SettingTextIn(now->bytes, edit.section, edit.key) != edit.value) return SettingsUndo::ChangedSince;
    }
    // The replaced values are edited back in and must read back as they were before anything is
    // written.
    const std::string text = EditSettingsText(now->bytes, change.replaced);
    for (const SettingEdit& edit : change.replaced) {
        if (SettingTextIn(text, edit.section, edit.key) != edit.value) return SettingsUndo::ChangedSince;
    }
    // When writing the old values back changes nothing, no write is needed.
    if (text == now->bytes) return SettingsUndo::ValuesRestored;
    if (const auto failure = WriteFileWhole(path, text)) {
        error = failure->reason;
        return std::nullopt;
    }
    return SettingsUndo::ValuesRestored;
}

} // namespace modal
