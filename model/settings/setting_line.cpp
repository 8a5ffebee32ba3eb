/*
 * Letter-case-blind name comparison, and TrimmedText, which builds a name or value one character
 * at a time with the blanks around it removed. Blanks are held back until something that is not a
 * blank follows them, so trailing blanks never join the text. Length, last character and offsets
 * follow the whole text, even past the cap that limits the characters kept.
 */
#include "model/settings/setting_line.h"

#include "model/settings/profile_file.h"

namespace modal {

namespace {

char Lower(char c)
{
    // Only ASCII letters are folded; any other byte, such as a UTF-8 byte, must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IsSettingBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool SameSettingName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

TrimmedText::TrimmedText(std::size_t cap) : m_cap(cap)
{
    m_kept.reserve(cap);
    m_blanks.reserve(cap);
}

void TrimmedText::Clear(std::size_t at)
{
    m_kept.clear();
    m_blanks.clear();
    m_blankCount = 0;
    m_length = 0;
    m_last = '\0';
    m_begin = m_end = at;
}

void TrimmedText::Add(char c, std::size_t at)
{
    if (IsSettingBlank(c)) {
        // Leading blanks are dropped, since nothing has been added yet.
        if (m_length == 0) return;
        // Blanks count only when something follows them.
        if (m_kept.size() + m_blanks.size() < m_cap) m_blanks += c;
        // Blanks are counted even when they no longer fit, so the length stays right past the cap.
        ++m_blankCount;
        return;
    }
    // Held-back blanks become part of the text once a non-blank follows them: in "a  b" the two
    // blanks add 2 to the length.
    if (m_blankCount > 0) {
        m_length += m_blankCount;
        m_kept += m_blanks;
        m_blanks.clear();
        m_blankCount = 0;
    }
    if (m_length == 0) m_begin = at;
    m_end = at + 1;
    ++m_length;
    if (m_kept.size() < m_cap) m_kept.push_back(c);
    m_last = c;
}

bool TrimmedText::IsQuoted() const
{
    const char first = m_kept.empty() ? '\0' : m_kept.front();
    // m_last is used for the closing quote because the end may lie past the cap; a lone quote has
    // length 1 and is not quoted.
    return m_length >= 2 && (first == '"' || first == '\'') && m_last == first;
}

std::string TrimmedText::Value() const
{
    // The length excludes both quotes, so with "ab" in double quotes (length 4) this takes 2
    // characters from offset 1, giving ab.
    return std::string(std::string_view(m_kept).substr(IsQuoted() ? 1 : 0, std::min(ValueLength(), kMaxValueLength)));
}

std::string TrimmedText::Shown() const
{
    return ShownText(m_kept, !complete());
}

} // namespace modal
