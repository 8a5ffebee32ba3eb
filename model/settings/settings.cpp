/*
 * Judges a setting's text by its row in the key table and words what is wrong with it. CheckValue
 * is the common test, with one path for rows of words, one for integers and one for reals, each
 * giving a problem kind, a message and, for reals, a hint. ValueFinding turns a problem into the
 * finding used when a default replaces the value. ParseOverride applies the same rules to a
 * SECTION.KEY=VALUE given on the command line, and also to the trimming and quote removal the file
 * uses.
 */
#include "model/settings/settings.h"

#include <algorithm>

#include "model/core/number_text.h"
#include "model/settings/profile_file.h"

namespace modal {

namespace {

std::string_view TrimBlanks(std::string_view s)
{
    // Only spaces and tabs are trimmed, as in the file.
    while (!s.empty() && IsSettingBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSettingBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Replaced(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        // An empty pattern never matches, so the text is copied as it is.
        if (!from.empty() && text.substr(i, from.size()) == from) {
            result += to;
            i += from.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

// An optional single sign, then at least one digit and nothing else: "-12" passes, while "+" and
// "" do not.
bool IsDecimalInteger(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

namespace {

ValueProblem Problem(FindingKind kind, const char* format, std::vector<std::string> args)
{
    ShownLine shown;
    shown.Add(format, std::move(args));
    // The plain text is taken from the same line that is kept as a template, and the hint starts
    // empty.
    return ValueProblem{kind, shown.Text(), "", std::move(shown), {}};
}

} // namespace

std::optional<ValueProblem> CheckValue(const SettingKey& key, std::string_view text, std::string_view decimalSeparator)
{
    constexpr std::size_t kShownLength = 64;
    // Findings show at most 64 characters of the text, with a cut mark when it is longer.
    const std::string shown = Quoted(ShownText(text.substr(0, kShownLength), text.size() > kShownLength));
    // "," gives "." as the other separator, and any other separator gives ",".
    const std::string_view other = decimalSeparator == "," ? "." : ",";
    if (key.words != nullptr) {
        if (SettingWordIndex(key, text)) return std::nullopt;
        if (key.numberToo) {
            if (ParseReal(text, decimalSeparator, false)) return std::nullopt;
            return Problem(FindingKind::NotANumber,
                QT_TRANSLATE_NOOP("modal::Model", "%1 is neither a number in this system's format (decimal separator %2) nor %3"),
                {shown, Quoted(decimalSeparator), key.words});
        }
        std::string words;
        // key.words is split at single spaces and joined with commas, so "low mid high" is shown
        // as "low, mid, high".
        for (std::string_view rest = key.words; !rest.empty();) {
            const std::size_t end = std::min(rest.find(' '), rest.size());
            words += (words.empty() ? "" : ", ") + std::string(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        return Problem(FindingKind::OutOfRange, QT_TRANSLATE_NOOP("modal::Model", "%1 is not one of %2"), {shown, words});
    }
    if (key.integer) {
        if (ParseInteger(text)) return std::nullopt;
        // Digits with an optional sign that ParseInteger still refuses are reported as outside the
        // 32-bit range.
        if (IsDecimalInteger(text))
            return Problem(
                FindingKind::NotANumber, QT_TRANSLATE_NOOP("modal::Model", "%1 is outside the 32-bit range"), {shown});
        // Text that reads as a real with either separator, such as "2.5" or "1e3", is named as not
        // whole.
        if (ParseReal(text, decimalSeparator, false) || ParseReal(text, other, false)) {
            return Problem(FindingKind::IntegerNotWhole,
                QT_TRANSLATE_NOOP("modal::Model", "%1 is not a whole number (it has a fraction or an exponent)"),
                {shown});
        }
        return Problem(FindingKind::NotANumber, QT_TRANSLATE_NOOP("modal::Model", "%1 is not a number"), {shown});
    }
    if (ParseReal(text, decimalSeparator, false)) return std::nullopt;
    ValueProblem problem = Problem(FindingKind::NotANumber,
        QT_TRANSLATE_NOOP("modal::Model", "%1 is not a number in this system's format (decimal separator %2)"),
        {shown, Quoted(decimalSeparator)});
    // The hint appears only when the other separator would read; each occurrence of it is
    // replaced, so with "," as the separator "0.5" is shown as "0,5".
    if (ParseReal(text, other, false)) {
        const std::string rewritten = Replaced(text, other, decimalSeparator);
        problem.shownHint.Add(QT_TRANSLATE_NOOP("modal::Model", "with %1 it would read as %2"),
            {Quoted(decimalSeparator),
                ShownText(std::string_view(rewritten).substr(0, kShownLength), rewritten.size() > kShownLength)});
        problem.hint = problem.shownHint.Text();
    }
    return problem;
}

ShownLine ValueFinding(const std::string& name, const ValueProblem& problem, const std::string& defaultText)
{
    ShownLine line;
    line.Add("%1: ", {name});
    line.Add(problem.shownText);
    line.Add(QT_TRANSLATE_NOOP("modal::Model", "; the default %1 is used"), {defaultText});
    if (!problem.hint.empty()) line.Add("; ").Add(problem.shownHint);
    return line;
}

std::optional<SettingOverride> ParseOverride(
    std::string_view text, std::string_view decimalSeparator, std::string& error)
{
    // Only the first '=' splits, so a value may hold '='; the name then splits at its first '.',
    // so "Band.Width=3" gives section "Band" and key "Width".
    const std::size_t eq = text.find('=');
    const std::string_view name = TrimBlanks(text.substr(0, eq));
    const std::size_t dot = name.find('.');
    // Without '=', substr takes the whole text as the name, so both tests are still made on
    // defined values.
    if (eq == std::string_view::npos || dot == std::string_view::npos) {
        error = Quoted(ShownText(text, false)) + " is not SECTION.KEY=VALUE";
        return std::nullopt;
    }
    const std::string_view section = TrimBlanks(name.substr(0, dot));
    const std::string_view keyName = TrimBlanks(name.substr(dot + 1));
    const auto key = std::find_if(kKnownSettingKeys.begin(), kKnownSettingKeys.end(),
        [&](const SettingKey& k) { return SameSettingName(k.section, section) && SameSettingName(k.key, keyName); });
    if (key == kKnownSettingKeys.end()) {
        error = "unknown setting " + Quoted(ShownText(name, false));
        return std::nullopt;
    }
    // Errors and the override use the table's spelling of the names, whatever case was given.
    const std::string canonical = std::string(key->section) + "." + key->key;
    const std::string_view raw = text.substr(eq + 1);
    // The length is measured before cutting, so an over-long override is an error where the file
    // would cut it.
    if (const std::size_t length = ValueLength(raw); length > kMaxValueLength) {
        error = canonical + ": the value is " + std::to_string(length) + " characters long, more than the " +
            std::to_string(kMaxValueLength) + " a value may have";
        return std::nullopt;
    }
    // Blanks and a matching pair of quotes are removed, as the file reader does, before the value
    // is checked.
    std::string value = ValueText(raw);
    if (const auto problem = CheckValue(*key, value, decimalSeparator)) {
        error = canonical + ": " + problem->text;
        if (!problem->hint.empty()) error += "; " + problem->hint;
        return std::nullopt;
    }
    return SettingOverride{key->section, key->key, std::move(value)};
}

} // namespace modal
