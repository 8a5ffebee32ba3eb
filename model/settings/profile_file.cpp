#include "model/settings/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace modal {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// Longer names match no known name; this much of them is kept to show in a finding.
constexpr std::size_t kNameKept = 64;
// Beyond this many, unknown and repeated names are counted, not listed.
constexpr std::size_t kMaxListed = 50;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    // CR LF is a line end followed by an empty line, which reads as nothing.
    return c == '\n' || c == '\r';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// A run of text with the blanks around it removed, of which only the first
// `cap` characters are kept; the full length and the last character are
// still known, which is all the value rules need.
class TrimmedText {
public:
    explicit TrimmedText(std::size_t cap) : m_cap(cap)
    {
        m_kept.reserve(cap);
        m_blanks.reserve(cap);
    }

    void Clear()
    {
        m_kept.clear();
        m_blanks.clear();
        m_blankCount = 0;
        m_length = 0;
        m_last = '\0';
    }

    void Add(char c)
    {
        if (IsBlank(c)) {
            if (m_length == 0) return;
            // Blanks count only when something follows them.
            if (m_kept.size() + m_blanks.size() < m_cap) m_blanks += c;
            ++m_blankCount;
            return;
        }
        if (m_blankCount > 0) {
            m_length += m_blankCount;
            m_kept += m_blanks;
            m_blanks.clear();
            m_blankCount = 0;
        }
        ++m_length;
        if (m_kept.size() < m_cap) m_kept.push_back(c);
        m_last = c;
    }

    std::string_view kept() const { return m_kept; }
    bool IsQuoted() const
    {
        const char first = m_kept.empty() ? '\0' : m_kept.front();
        return m_length >= 2 && (first == '"' || first == '\'') && m_last == first;
    }
    std::size_t length() const { return m_length; }
    bool complete() const { return m_kept.size() == m_length; }

    bool Is(std::string_view name) const { return m_length == name.size() && SameName(m_kept, name); }

    // A value: a pair of matching quotes around it removed, cut to the longest value.
    std::string Value() const
    {
        return std::string(
            std::string_view(m_kept).substr(IsQuoted() ? 1 : 0, std::min(ValueLength(), kMaxValueLength)));
    }

    // The length of the value before it is cut.
    std::size_t ValueLength() const { return IsQuoted() ? m_length - 2 : m_length; }

    // The text as a finding shows it.
    std::string Shown() const { return ShownText(m_kept, !complete()); }

private:
    std::size_t m_cap;
    std::string m_kept;
    std::string m_blanks; // blanks after the kept text, as far as they fit
    std::size_t m_blankCount = 0;
    std::size_t m_length = 0; // of the whole trimmed text
    char m_last = '\0';
};

// Reads a profile file one character at a time, so that no line is ever held whole.
class ProfileParser {
public:
    ProfileParser(std::span<const SettingKey> wanted, std::vector<std::optional<std::string>>& values,
        std::vector<SettingsFinding>& findings)
        : m_wanted(wanted), m_values(values), m_findings(findings), m_keyCount(wanted.size(), 0),
          m_keyRepeat(wanted.size(), kNone), m_name(kNameKept),
          m_value(kMaxValueLength + 1) // one more for an opening quote
    {
        for (const SettingKey& k : wanted) {
            if (std::none_of(
                    m_sections.begin(), m_sections.end(), [&](std::string_view s) { return s == k.section; })) {
                m_sections.emplace_back(k.section);
            }
        }
        for (const SettingKey& k : wanted) {
            m_keyNames.emplace_back(k.key);
            m_keySection.push_back(static_cast<int>(
                std::find(m_sections.begin(), m_sections.end(), std::string_view(k.section)) - m_sections.begin()));
        }
        m_sectionCount.assign(m_sections.size(), 0);
        m_sectionRepeat.assign(m_sections.size(), kNone);
    }

    void Feed(const char* data, std::size_t size)
    {
        const char* const end = data + size;
        for (const char* p = data; p != end; ++p) {
            const char c = *p;
            switch (m_state) {
            case State::LineStart:
                if (IsBlank(c) || IsLineEnd(c)) break;
                m_name.Clear();
                if (c == '[') {
                    m_state = State::Section;
                } else if (c == ';' || c == '#') {
                    m_state = State::Skip; // a comment; as a key it could never match
                } else {
                    m_name.Add(c);
                    m_state = State::Key;
                }
                break;
            case State::Section:
                if (c == ']' || IsLineEnd(c)) {
                    EndSection();
                    m_state = IsLineEnd(c) ? State::LineStart : State::Skip;
                } else {
                    m_name.Add(c);
                }
                break;
            case State::Key:
                if (c == '=') {
                    m_state = BeginValue();
                } else if (IsLineEnd(c)) {
                    m_state = State::LineStart; // a line without '=' gives nothing
                } else {
                    m_name.Add(c);
                }
                break;
            case State::Value:
                if (IsLineEnd(c)) {
                    EndValue();
                    m_state = State::LineStart;
                } else {
                    m_value.Add(c);
                }
                break;
            case State::Skip: {
                const char* const eol = std::find_if(p, end, [](char x) { return IsLineEnd(x); });
                if (eol == end) return;
                p = eol;
                m_state = State::LineStart;
                break;
            }
            }
        }
    }

    void Finish()
    {
        const char eol = '\n';
        Feed(&eol, 1);
        for (std::size_t s = 0; s < m_sections.size(); ++s) {
            if (m_sectionRepeat[s] == kNone) continue;
            Set(m_findings[m_sectionRepeat[s]],
                m_sectionCount[s] == 2
                    ? ShownLine().Add(
                          QT_TRANSLATE_NOOP("modal::Model", "[%1] appears twice; the first is used"), {m_sections[s]})
                    : ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "[%1] appears %2 times; the first is used"),
                          {m_sections[s], std::to_string(m_sectionCount[s])}));
        }
        for (std::size_t i = 0; i < m_wanted.size(); ++i) {
            if (m_keyRepeat[i] == kNone) continue;
            const std::string& section = m_sections[static_cast<std::size_t>(m_keySection[i])];
            Set(m_findings[m_keyRepeat[i]],
                m_keyCount[i] == 2
                    ? ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "%1 appears twice in [%2]; the first is used"),
                          {m_wanted[i].key, section})
                    : ShownLine().Add(
                          QT_TRANSLATE_NOOP("modal::Model", "%1 appears %2 times in [%3]; the first is used"),
                          {m_wanted[i].key, std::to_string(m_keyCount[i]), section}));
        }
        if (m_unlisted > 0) {
            m_findings.push_back(MakeFinding(m_unlistedKind,
                ShownLine().Add(
                    QT_TRANSLATE_NOOP("modal::Model", "%1 more lines with unknown or repeated names are not listed"),
                    {std::to_string(m_unlisted)})));
        }
    }

private:
    enum class State { LineStart, Section, Key, Value, Skip };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr int kNoSection = -1;
    static constexpr int kIgnoredSection = -2;

    void EndSection()
    {
        const auto known =
            std::find_if(m_sections.begin(), m_sections.end(), [&](std::string_view s) { return m_name.Is(s); });
        if (known == m_sections.end()) {
            m_section = kIgnoredSection;
            // The text is built only for a finding that is listed, so that
            // millions of unknown names cost no more than counting them.
            if (FirstMention(kIgnoredSection) && Listed(FindingKind::UnknownSection)) {
                m_findings.push_back(MakeFinding(FindingKind::UnknownSection,
                    ShownLine().Add(
                        QT_TRANSLATE_NOOP("modal::Model", "unknown section [%1] (a typo?); its lines are ignored"),
                        {m_name.Shown()})));
            }
            return;
        }
        const auto s = static_cast<std::size_t>(known - m_sections.begin());
        // The first section of a name is the one used, even when it holds nothing.
        m_section = ++m_sectionCount[s] == 1 ? static_cast<int>(s) : kIgnoredSection;
        if (m_sectionCount[s] > 1) {
            Repeated(m_sectionRepeat[s]);
        }
    }

    State BeginValue()
    {
        if (m_section == kIgnoredSection) return State::Skip;
        if (m_section == kNoSection) {
            if (FirstMention(kNoSection) && Listed(FindingKind::UnknownKey)) {
                m_findings.push_back(MakeFinding(FindingKind::UnknownKey,
                    ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "%1 stands before any section; it is ignored"),
                        {Quoted(m_name.Shown())})));
            }
            return State::Skip;
        }
        const std::string& section = m_sections[static_cast<std::size_t>(m_section)];
        for (std::size_t i = 0; i < m_wanted.size(); ++i) {
            if (m_keySection[i] != m_section || !m_name.Is(m_keyNames[i])) continue;
            if (++m_keyCount[i] == 1) {
                m_wantedIndex = i;
                m_value.Clear();
                return State::Value;
            }
            Repeated(m_keyRepeat[i]);
            return State::Skip;
        }
        if (FirstMention(m_section) && Listed(FindingKind::UnknownKey)) {
            m_findings.push_back(MakeFinding(FindingKind::UnknownKey,
                ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "unknown key %1 in [%2] (a typo?); it is ignored"),
                    {Quoted(m_name.Shown()), section})));
        }
        return State::Skip;
    }

    // A value cut to the longest a value may be reads as something else
    // ("10000" followed by 2045 zeros reads as 0): it is always reported.
    void EndValue()
    {
        m_values[m_wantedIndex] = m_value.Value();
        if (m_value.ValueLength() > kMaxValueLength) {
            m_findings.push_back(MakeFinding(FindingKind::ValueCut,
                ShownLine().Add(QT_TRANSLATE_NOOP(
                                    "modal::Model", "%1: the value is %2 characters long; only its first %3 are read"),
                    {m_wanted[m_wantedIndex].key, std::to_string(m_value.ValueLength()),
                        std::to_string(kMaxValueLength)})));
        }
    }

    // Whether the unknown name just read (in the given section) is new.
    bool FirstMention(int section)
    {
        if (m_findings.size() >= kMaxListed) return true; // counted, not listed: no need to tell
        const auto same = [&](const Mention& m) {
            return m.section == section && m.length == m_name.length() && SameName(m.kept, m_name.kept());
        };
        if (std::any_of(m_mentions.begin(), m_mentions.end(), same)) return false;
        if (m_mentions.size() < kMaxListed)
            m_mentions.push_back({section, std::string(m_name.kept()), m_name.length()});
        return true;
    }

    static void Set(SettingsFinding& finding, ShownLine shown)
    {
        finding.text = shown.Text();
        finding.shown = std::move(shown);
    }

    // The finding of a repeated name is written at the end, when its count is known.
    void Repeated(std::size_t& finding)
    {
        if (finding == kNone && Listed(FindingKind::Repeated)) {
            m_findings.push_back({FindingKind::Repeated, {}});
            finding = m_findings.size() - 1;
        }
    }

    // Whether one more finding may be listed; counts those that may not.
    bool Listed(FindingKind kind)
    {
        if (m_findings.size() < kMaxListed) return true;
        if (m_unlisted++ == 0) m_unlistedKind = kind;
        return false;
    }

    struct Mention {
        int section;
        std::string kept;
        std::size_t length;
    };

    std::span<const SettingKey> m_wanted;
    std::vector<std::optional<std::string>>& m_values;
    std::vector<SettingsFinding>& m_findings;
    std::vector<std::string> m_sections; // the wanted keys' sections
    std::vector<std::string_view> m_keyNames; // measured once, not on every line
    std::vector<int> m_keySection; // of each wanted key, as an index into m_sections
    std::vector<std::size_t> m_sectionCount; // wide enough for any file
    std::vector<std::size_t> m_sectionRepeat; // the finding that counts a section's copies
    std::vector<std::size_t> m_keyCount;
    std::vector<std::size_t> m_keyRepeat;
    std::vector<Mention> m_mentions;
    std::size_t m_unlisted = 0;
    FindingKind m_unlistedKind = FindingKind::UnknownKey;

    State m_state = State::LineStart;
    int m_section = kNoSection; // index into m_sections, or one of the two marks
    std::size_t m_wantedIndex = 0;
    TrimmedText m_name;
    TrimmedText m_value;
};

std::string CannotRead(int error)
{
    return std::string("cannot be read: ") + std::strerror(error);
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on an error.
ssize_t ReadFull(int fd, char* buffer, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

} // namespace

std::string ShownText(std::string_view text, bool cut)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    if (cut) shown += "...";
    return shown;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

ProfileFile::ProfileFile(const std::string& path, std::span<const SettingKey> wanted)
    : m_wanted(wanted), m_values(wanted.size())
{
    // A FIFO or a device is never opened for reading, and the descriptor is
    // checked again, since the name may point elsewhere by then.
    struct stat info { };
    if (stat(path.c_str(), &info) != 0) {
        m_whyNotFound = errno == ENOENT || errno == ENOTDIR ? "not found" : CannotRead(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_whyNotFound = "is not a regular file";
        return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_whyNotFound = CannotRead(errno);
        return;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        m_whyNotFound = "is not a regular file";
        return;
    }

    ProfileParser parser(wanted, m_values, m_findings);
    std::vector<char> buffer(kChunkSize);
    bool first = true;
    for (;;) {
        const ssize_t n = ReadFull(fd, buffer.data(), buffer.size());
        if (n < 0) {
            const int error = errno;
            close(fd);
            // Half a file is not read at all: the defaults apply, as for a missing one.
            m_values.assign(wanted.size(), std::nullopt);
            m_findings.clear();
            m_whyNotFound = CannotRead(error);
            return;
        }
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
        if (first && chunk.substr(0, 3) == "\xEF\xBB\xBF") chunk.remove_prefix(3); // UTF-8 byte-order mark
        first = false;
        parser.Feed(chunk.data(), chunk.size());
        if (static_cast<std::size_t>(n) < buffer.size()) break;
    }
    close(fd);
    parser.Finish();
    m_found = true;
}

std::optional<std::string> ProfileFile::ReadString(std::string_view section, std::string_view key) const
{
    for (std::size_t i = 0; i < m_wanted.size(); ++i) {
        if (SameName(m_wanted[i].section, section) && SameName(m_wanted[i].key, key)) return m_values[i];
    }
    return std::nullopt;
}

bool SameSettingName(std::string_view a, std::string_view b)
{
    return SameName(a, b);
}

std::string ValueText(std::string_view raw)
{
    TrimmedText text(kMaxValueLength + 1);
    for (const char c : raw)
        text.Add(c);
    return text.Value();
}

std::size_t ValueLength(std::string_view raw)
{
    TrimmedText text(kMaxValueLength + 1);
    for (const char c : raw)
        text.Add(c);
    return text.ValueLength();
}

} // namespace modal
