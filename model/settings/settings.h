#pragma once

// The settings' values under the file's rules: what is wrong with a key's
// text, and the overrides SECTION.KEY=VALUE of the command line. The file
// itself is read by model/settings/profile_file.h; where it lives is
// model/settings/settings_location.h.

#include <optional>
#include <string>
#include <string_view>

#include "model/core/host.h"
#include "model/settings/settings_keys.h"

namespace modal {

// What is wrong with a key's text under the file's rules: the problem
// ("\"0.5\" is not a number in this system's format (decimal separator \",\")")
// and, when the text would read with the other decimal separator, a hint
// ("with \",\" it would read as 0,5"). Nothing when the text reads.
struct ValueProblem {
    FindingKind kind;
    std::string text;
    std::string hint; // empty when there is none
    ShownLine shownText{}; // text and hint as templates, for the window's language
    ShownLine shownHint{};
};
std::optional<ValueProblem> CheckValue(const SettingKey& key, std::string_view text, std::string_view decimalSeparator);
// The finding of a value that does not read: its name, the problem, the
// default used instead and the hint.
ShownLine ValueFinding(const std::string& name, const ValueProblem& problem, const std::string& defaultText);

// Parses SECTION.KEY=VALUE: one of the known keys (names in any letter case)
// with a value that reads under the settings file's rules for that key. On
// failure returns nothing and sets error to one line naming what was wrong.
std::optional<SettingOverride> ParseOverride(
    std::string_view text, std::string_view decimalSeparator, std::string& error);

} // namespace modal
