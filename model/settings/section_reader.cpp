/*
 * Reads the rows of a SettingKey table for one host: Text finds a row's text in the host's
 * overrides and then in the profile file, Word and Value build on Text, and InRange with
 * OutOfRange let a caller check and report a range. Findings go to the host's settings object, if
 * it has one. The file is the host's own when it gives one; otherwise the constructor reads one
 * from the host's settings path and keeps it in m_own, which m_file then refers to.
 */
#include "model/settings/section_reader.h"

#include <charconv>
#include <cmath>

#include "model/core/number_text.h"
#include "model/settings/settings.h"

namespace modal {

std::string SettingNumberText(double value)
{
    // Whole values below 1e15 in size print through long long, so 3.0 gives "3" and -12.0 gives
    // "-12"; the bound keeps the cast inside long long's range. Any other value takes to_chars'
    // shortest form, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// m_own is built only when the host has no file, and m_file binds to it after it exists, because
// m_own is declared before m_file.
SectionReader::SectionReader(const ModelHost& host, std::span<const SettingKey> table, const char* whenAbsent)
    : m_host(host), m_table(table), m_whenAbsent(whenAbsent != nullptr ? whenAbsent : QT_TRANSLATE_NOOP("modal::Model", "it is not required")),
      m_own(host.settingsFile != nullptr ? std::nullopt : std::make_optional<ProfileFile>(host.settingsPath)),
      m_file(host.settingsFile != nullptr ? *host.settingsFile : *m_own)
{
}

std::optional<std::string> SectionReader::Text(std::size_t i, ValueOrigin& origin) const
{
    std::optional<std::string> text;
    // Every override is checked without stopping, so when two name the same row the later one is
    // kept.
    for (const SettingOverride& given : m_host.overrides) {
        if (SameSettingName(given.section, m_table[i].section) && SameSettingName(given.key, m_table[i].key)) {
            text = given.value;
        }
    }
    if (text) {
        origin = ValueOrigin::Override;
        return text;
    }
    // The file is consulted only when no override names the row.
    text = m_file.ReadString(m_table[i].section, m_table[i].key);
    origin = text ? ValueOrigin::File : ValueOrigin::Default;
    return text;
}

std::optional<std::size_t> SectionReader::Word(std::size_t i, ValueOrigin& origin) const
{
    const std::optional<std::string> text = Text(i, origin);
    // No finding here: a missing text and a text that is not one of the words both give nothing.
    return text ? SettingWordIndex(m_table[i], *text) : std::nullopt;
}

std::optional<double> SectionReader::Value(std::size_t i, ValueOrigin& origin) const
{
    const std::optional<std::string> text = Text(i, origin);
    if (!text) return std::nullopt;
    const SettingKey& key = m_table[i];
    if (const auto problem = CheckValue(key, *text, m_host.decimalSeparator)) {
        // A NaN default marks a row without one, so the finding ends with whenAbsent instead of
        // naming a value used.
        if (std::isnan(key.defaultValue)) {
            ShownLine line;
            line.Add("%1: ", {Name(i)}).Add(problem->shownText);
            line.Add("; ").Add(m_whenAbsent);
            if (!problem->hint.empty()) line.Add("; ").Add(problem->shownHint);
            Report(MakeFinding(problem->kind, line));
        } else {
            // For a row of words only, the default is a word's place, so the finding shows that
            // word instead of the number.
            const std::string used = key.words != nullptr && !key.numberToo
                ? std::string(SettingWord(key, static_cast<std::size_t>(key.defaultValue)))
                : SettingNumberText(key.defaultValue);
            Report(MakeFinding(problem->kind, ValueFinding(Name(i), *problem, used)));
        }
        // The text was present but is not used, so the caller sees the origin of a default.
        origin = ValueOrigin::Default;
        return std::nullopt;
    }
    // A row of words only gives the word's place, turned into a double.
    if (key.words != nullptr && !key.numberToo) return static_cast<double>(*SettingWordIndex(key, *text));
    if (key.integer) return static_cast<double>(*ParseInteger(*text));
    return static_cast<double>(*ParseReal(*text, m_host.decimalSeparator, false));
}

bool SectionReader::InRange(std::size_t i, double value) const
{
    const SettingKey& key = m_table[i];
    // low is always included and high only when highIncluded is set: with low 0 and high 1 not
    // included, 0 is in range and 1 is not.
    return value >= key.low && (key.highIncluded ? value <= key.high : value < key.high);
}

void SectionReader::OutOfRange(std::size_t i, double value, const char* rule, std::optional<double> used) const
{
    ShownLine line;
    // The rule template follows the number, as in "Band.Width: 5 " and then the rule, and the line
    // ends by naming either the value used or whenAbsent.
    line.Add("%1: %2 ", {Name(i), SettingNumberText(value)}).Add(rule);
    if (used) {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", "; %1 is used"), {SettingNumberText(*used)});
    } else {
        line.Add("; ").Add(m_whenAbsent);
    }
    Report(MakeFinding(FindingKind::OutOfRange, line));
}

std::string SectionReader::Name(std::size_t i) const
{
    return std::string(m_table[i].section) + "." + m_table[i].key;
}

void SectionReader::Report(const SettingsFinding& finding) const
{
    // Without a settings object in the host, findings are dropped.
    if (m_host.settings != nullptr) m_host.settings->Finding(finding);
}

} // namespace modal
