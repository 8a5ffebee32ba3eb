#pragma once

// Changing values of a settings file the way a careful person with a text
// editor would: only the text of each value that changes is replaced, so
// comments, the order of lines, unknown lines, the letter case of names and
// the line ends stay as they were. The file is found the way the reader
// (model/settings/settings.h) finds values: the first section of a name, within it the
// first line of a key; lines before any section and in repeated sections are
// never touched.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace modal {

struct SettingEdit {
    std::string section;
    std::string key;
    std::string value; // written as it is, without quotes
};

// The text with each edit applied. A value the text already holds (as the
// reader would read it) is left alone. A key the section lacks is added after
// the section's last key line (or its header); a section the text lacks is
// added at the end. Added lines take the text's first line end (LF when it
// has none).
std::string EditSettingsText(std::string_view text, std::span<const SettingEdit> edits);

// The text without the line of each key named (section and key; the value is
// not read), found as EditSettingsText finds it, so that the reader finds the
// key absent; every other byte stays. A key the text lacks changes nothing.
std::string RemoveSettingsText(std::string_view text, std::span<const SettingEdit> removals);

// The value of a key as the reader would read it from the text, or nothing
// when the key (or its section) is absent.
std::optional<std::string> SettingTextIn(std::string_view text, std::string_view section, std::string_view key);

// The text with every real value of the program's keys that reads with '.'
// rewritten with the given decimal separator, so that the program's reader
// takes it on a system that writes numbers that way.
std::string WithDecimalSeparator(std::string_view text, std::string_view decimalSeparator);

// A file as it was before a change: its bytes, or that there was none.
struct SettingsFileBefore {
    bool existed = false;
    std::string bytes;
};

// Reads the whole file; nothing (and why in error) when it cannot be read.
// A missing file reads as one that did not exist.
std::optional<SettingsFileBefore> ReadSettingsFile(const std::string& path, std::string& error);

// A change the program made to a settings file, kept for Undo: the file
// before and after it, and each value it set with the text that value had
// before. Values are kept only when every one of them was in the file before:
// a key the change added cannot be taken out again by a value.
struct SettingsFileChange {
    SettingsFileBefore before;
    std::string after; // the bytes the change left in the file
    std::vector<SettingEdit> set;
    std::vector<SettingEdit> replaced; // the same keys with their texts before
};

// Applies the edits to the file as it is now (to textWhenMissing when there
// is none), takes out the keys of removals, and writes it whole through the
// program's file writer. Returns the change, for Undo; nothing (and why in
// error) when nothing was written. With no change to make nothing is written
// and the file is left as it is. A change that removed a key keeps no values:
// Undo takes it back only as a whole.
std::optional<SettingsFileChange> EditSettingsFile(const std::string& path, std::span<const SettingEdit> edits,
    std::string_view textWhenMissing, std::string& error, std::span<const SettingEdit> removals = {});

// Puts the file back as it was: its old bytes written whole, or removed when
// it did not exist.
bool RestoreSettingsFile(const std::string& path, const SettingsFileBefore& before, std::string& error);

// What Undo did to a file that another program may have changed since.
enum class SettingsUndo {
    Restored, // the file held what the change left: it is back as it was
    ValuesRestored, // others changed other parts: only the values the change set are put back
    ChangedSince, // others changed the values the change set, or the whole file: nothing written
};

// Takes a change back without losing what others wrote since: the old bytes
// only while the file holds exactly what the change left, else the old texts
// of the values the change set, while each still holds what it set. Nothing
// (and why in error) when the file could not be read or written.
std::optional<SettingsUndo> UndoSettingsFileChange(
    const std::string& path, const SettingsFileChange& change, std::string& error);

} // namespace modal
