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

// What the lines of a profile file give: the values of the wanted keys and
// the findings about the rest.
class ProfileParser {
public:
    ProfileParser(std::span<const SettingKey> wanted, std::vector<std::optional<std::string>>& values,
        std::vector<SettingsFinding>& findings)
        : m_wanted(wanted), m_values(values), m_findings(findings), m_keyCount(wanted.size(), 0),
          m_keyRepeat(wanted.size(), kNone)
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

    // Once every line is read: the counts of the repeated names.
    void Finish()
    {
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

    void LineEnd(std::size_t) { }

    void Section(const TrimmedText& name)
    {
        const auto known =
            std::find_if(m_sections.begin(), m_sections.end(), [&](std::string_view s) { return name.Is(s); });
        if (known == m_sections.end()) {
            m_section = kIgnoredSection;
            // The text is built only for a finding that is listed, so that
            // millions of unknown names cost no more than counting them.
            if (FirstMention(name, kIgnoredSection) && Listed(FindingKind::UnknownSection)) {
                m_findings.push_back(MakeFinding(FindingKind::UnknownSection,
                    ShownLine().Add(
                        QT_TRANSLATE_NOOP("modal::Model", "unknown section [%1] (a typo?); its lines are ignored"),
                        {name.Shown()})));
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

    // Whether the value of the key is wanted.
    bool Key(const TrimmedText& name)
    {
        if (m_section == kIgnoredSection) return false;
        if (m_section == kNoSection) {
            if (FirstMention(name, kNoSection) && Listed(FindingKind::UnknownKey)) {
                m_findings.push_back(MakeFinding(FindingKind::UnknownKey,
                    ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "%1 stands before any section; it is ignored"),
                        {Quoted(name.Shown())})));
            }
            return false;
        }
        const std::string& section = m_sections[static_cast<std::size_t>(m_section)];
        for (std::size_t i = 0; i < m_wanted.size(); ++i) {
            if (m_keySection[i] != m_section || !name.Is(m_keyNames[i])) continue;
            if (++m_keyCount[i] == 1) {
                m_wantedIndex = i;
                return true;
            }
            Repeated(m_keyRepeat[i]);
            return false;
        }
        if (FirstMention(name, m_section) && Listed(FindingKind::UnknownKey)) {
            m_findings.push_back(MakeFinding(FindingKind::UnknownKey,
                ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "unknown key %1 in [%2] (a typo?); it is ignored"),
                    {Quoted(name.Shown()), section})));
        }
        return false;
    }

    // A value cut to the longest a value may be reads as something else
    // ("10000" followed by 2045 zeros reads as 0): it is always reported.
    void Value(const TrimmedText& value)
    {
        m_values[m_wantedIndex] = value.Value();
        if (value.ValueLength() > kMaxValueLength) {
            m_findings.push_back(MakeFinding(FindingKind::ValueCut,
                ShownLine().Add(QT_TRANSLATE_NOOP(
                                    "modal::Model", "%1: the value is %2 characters long; only its first %3 are read"),
                    {m_wanted[m_wantedIndex].key, std::to_string(value.ValueLength()),
                        std::to_string(kMaxValueLength)})));
        }
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr int kNoSection = -1;
    static constexpr int kIgnoredSection = -2;

    // Whether the unknown name just read (in the given section) is new.
    bool FirstMention(const TrimmedText& name, int section)
    {
        if (m_findings.size() >= kMaxListed) return true; // counted, not listed: no need to tell
        const auto same = [&](const Mention& m) {
            return m.section == section && m.length == name.length() && SameSettingName(m.kept, name.kept());
        };
        if (std::any_of(m_mentions.begin(), m_mentions.end(), same)) return false;
        if (m_mentions.size() < kMaxListed) m_mentions.push_back({section, std::string(name.kept()), name.length()});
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

    int m_section = kNoSection; // index into m_sections, or one of the two marks
    std::size_t m_wantedIndex = 0;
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
    SettingLineScanner scanner(parser, kNameKept, kMaxValueLength + 1); // one more for an opening quote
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
        if (first && chunk.starts_with(kByteOrderMark)) chunk.remove_prefix(kByteOrderMark.size());
        first = false;
        scanner.Feed(chunk);
        if (static_cast<std::size_t>(n) < buffer.size()) break;
    }
    close(fd);
    scanner.Finish();
    parser.Finish();
    m_found = true;
}

std::optional<std::string> ProfileFile::ReadString(std::string_view section, std::string_view key) const
{
    for (std::size_t i = 0; i < m_wanted.size(); ++i) {
        if (SameSettingName(m_wanted[i].section, section) && SameSettingName(m_wanted[i].key, key)) return m_values[i];
    }
    return std::nullopt;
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
