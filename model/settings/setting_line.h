#pragma once

// The lines of the settings file as its reader (model/settings/profile_file.h) and
// its editor (model/settings/settings_editor.h) both see them, one character at a
// time so that no line is ever held whole:
//   [name]      a section header (text after a ']' is ignored, and so is a
//               missing ']'),
//   ; or #      a comment,
//   name=value  a key line: its first character belongs to the name, even
//               an '=',
// anything else gives nothing. Spaces and tabs around names and values are
// not part of them. CR and LF each end a line (CR LF is a line end followed
// by an empty line, which reads as nothing).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace modal {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The longest value the file gives; a longer one is cut to this.
constexpr std::size_t kMaxValueLength = 2047;

// A blank that names and values do not keep at either end.
bool IsSettingBlank(char c);

inline bool IsSettingLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Whether two section or key names are the same, regardless of letter case.
bool SameSettingName(std::string_view a, std::string_view b);

// A run of text with the blanks around it removed, of which only the first
// `cap` characters are kept; the full length, the last character and where
// the text stands are still known, which is all the rules need.
class TrimmedText {
public:
    explicit TrimmedText(std::size_t cap);

    // Empties it; an empty text stands at `at`.
    void Clear(std::size_t at = 0);
    // Adds the character found at offset `at`.
    void Add(char c, std::size_t at = 0);

    std::string_view kept() const { return m_kept; }
    bool IsQuoted() const;
    std::size_t length() const { return m_length; }
    bool complete() const { return m_kept.size() == m_length; }
    // Where the text begins and ends, as offsets of the characters added.
    std::size_t begin() const { return m_begin; }
    std::size_t end() const { return m_end; }

    bool Is(std::string_view name) const { return m_length == name.size() && SameSettingName(m_kept, name); }

    // A value: a pair of matching quotes around it removed, cut to the longest value.
    std::string Value() const;
    // The length of the value before it is cut.
    std::size_t ValueLength() const { return IsQuoted() ? m_length - 2 : m_length; }
    // The text as a finding shows it.
    std::string Shown() const;

private:
    std::size_t m_cap;
    std::string m_kept;
    std::string m_blanks; // blanks after the kept text, as far as they fit
    std::size_t m_blankCount = 0;
    std::size_t m_length = 0; // of the whole trimmed text
    char m_last = '\0';
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

// Scans the file's lines and tells a handler what they hold:
//   void Section(const TrimmedText& name)  a section header;
//   bool Key(const TrimmedText& name)      at the '=' of a key line: whether
//                                          to be told its value;
//   void Value(const TrimmedText& value)   that value, at the end of its line;
//   void LineEnd(std::size_t at)           a CR or LF at offset `at`.
// Offsets count from `start`, the offset of the first character fed.
template <class Handler> class SettingLineScanner {
public:
    SettingLineScanner(Handler& handler, std::size_t nameCap, std::size_t valueCap, std::size_t start = 0)
        : m_handler(handler), m_name(nameCap), m_value(valueCap), m_offset(start)
    {
    }

    void Feed(std::string_view data)
    {
        for (std::size_t i = 0; i < data.size(); ++i) {
            const char c = data[i];
            const std::size_t at = m_offset + i;
            if (IsSettingLineEnd(c)) {
                EndLine();
                m_handler.LineEnd(at);
                continue;
            }
            switch (m_state) {
            case State::LineStart:
                if (IsSettingBlank(c)) break;
                m_name.Clear(at);
                if (c == '[') {
                    m_state = State::Section;
                } else if (c == ';' || c == '#') {
                    m_state = State::Skip; // a comment; as a key it could never match
                } else {
                    m_name.Add(c, at);
                    m_state = State::Key;
                }
                break;
            case State::Section:
                if (c == ']') {
                    m_handler.Section(m_name);
                    m_state = State::Skip;
                } else {
                    m_name.Add(c, at);
                }
                break;
            case State::Key:
                if (c == '=') {
                    m_state = m_handler.Key(m_name) ? State::Value : State::Skip;
                    m_value.Clear(at + 1);
                } else {
                    m_name.Add(c, at);
                }
                break;
            case State::Value:
                m_value.Add(c, at);
                break;
            case State::Skip: {
                const auto eol = std::find_if(data.begin() + static_cast<std::ptrdiff_t>(i), data.end(),
                    [](char x) { return IsSettingLineEnd(x); });
                i = static_cast<std::size_t>(eol - data.begin()) - 1; // the line end, if any, comes next
                break;
            }
            }
        }
        m_offset += data.size();
    }

    // Ends a last line that has no line end.
    void Finish() { EndLine(); }

private:
    enum class State { LineStart, Section, Key, Value, Skip };

    void EndLine()
    {
        if (m_state == State::Section) m_handler.Section(m_name);
        if (m_state == State::Value) m_handler.Value(m_value);
        m_state = State::LineStart; // a key line without '=' gives nothing
    }

    Handler& m_handler;
    State m_state = State::LineStart;
    TrimmedText m_name;
    TrimmedText m_value;
    std::size_t m_offset;
};

} // namespace modal
