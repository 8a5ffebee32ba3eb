#pragma once

// Reading the keys of a table the model's load leaves alone ([Band],
// [Requirements], [RealLoop]) by the file's usual rules: an override given on the
// command line wins over the file, a value that does not read is a finding
// and is not used, and a value outside its row's range is a finding that
// names what is used instead. An absent key is never a finding.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "model/core/host.h"
#include "model/settings/profile_file.h"
#include "model/settings/settings_keys.h"

namespace modal {

// A value as a finding names it: integers in full, reals in their shortest form.
std::string SettingNumberText(double value);

class SectionReader {
public:
    // The file the command already read, when the host gives one: one read per command.
    // A row without a default (NaN) that does not read, or lies out of its
    // range, is then absent: whenAbsent says what that means, after "; "
    // (a text marked for translation; nullptr: "it is not required").
    SectionReader(const ModelHost& host, std::span<const SettingKey> table, const char* whenAbsent = nullptr);

    // The text of row i and where it came from; a later override wins.
    std::optional<std::string> Text(std::size_t i, ValueOrigin& origin) const;
    // The value of row i (a word's place among its row's words), or nothing
    // (with a finding, origin Default) when
    // its text does not read. The finding names the row's default as used,
    // or, for a row without one (NaN), says the key is not required.
    std::optional<double> Value(std::size_t i, ValueOrigin& origin) const;
    // The place of row i's text among its words, when the text is one of
    // them (a row that takes a number too gives its number by Value).
    std::optional<std::size_t> Word(std::size_t i, ValueOrigin& origin) const;
    // Whether value lies in row i's range.
    bool InRange(std::size_t i, double value) const;
    // The finding of a value outside its range. rule: a template marked for
    // translation, after the value; used: the value used instead, or none
    // when the key is then absent.
    void OutOfRange(std::size_t i, double value, const char* rule, std::optional<double> used) const;

private:
    std::string Name(std::size_t i) const;
    void Report(const SettingsFinding& finding) const;

    const ModelHost& m_host;
    const std::span<const SettingKey> m_table;
    const char* const m_whenAbsent;
    const std::optional<ProfileFile> m_own;
    const ProfileFile& m_file;
};

} // namespace modal
