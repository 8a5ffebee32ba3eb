/*
 * Checks LoadSettings, which fills TModelState::params from defaults, the settings file and
 * overrides. A load writes a four-line echo to the RecordingHost and tells an optional
 * SettingsObserver which file it read, where each value came from, and its findings. The tests
 * cover the file's parsing rules, numbers under "." and "," separators, and ArithmeticFault ending
 * a load before the echo. They also cover reading that stays within bounds on huge or endless
 * inputs, the exact finding texts, and overrides parsed by ParseOverride. Each test builds its own
 * TempDir and RecordingHost.
 */
#include "model/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

#include "model/core/arith.h"
#include "model/settings/profile_file.h"
#include "model/settings/settings_keys.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::RecordingHost;
using test::TempDir;

// Records what a load tells its observer. The line that lists the keys a
// file leaves out is kept only when asked for: most fixtures leave out keys,
// and that line has tests of its own.
class ObservedLoad : public SettingsObserver {
public:
    // Registers itself as the host's observer, so it must be built after the RecordingHost and
    // outlive every LoadSettings call made with it.
    ObservedLoad(RecordingHost& rec, bool keepAbsentKeys = false) : m_keepAbsentKeys(keepAbsentKeys)
    {
        rec.host.settings = this;
    }

    void SettingsFileRead(const std::string& path, bool found) override { files.emplace_back(path, found); }
    void ValueRead(std::string_view section, std::string_view key, ValueOrigin origin) override
    {
        values.push_back(std::string(section) + "." + std::string(key));
        origins.push_back(origin);
    }
    // Drops KeysAbsent unless asked to keep it, and keeps every other kind in the order heard.
    void Finding(const SettingsFinding& finding) override
    {
        if (finding.kind != FindingKind::KeysAbsent || m_keepAbsentKeys)
            findings.emplace_back(finding.kind, finding.text);
    }

    // Filled by the observer callbacks. Values and origins run in parallel, one entry per value
    // reported.
    std::vector<std::pair<std::string, bool>> files;
    std::vector<std::string> values;
    std::vector<ValueOrigin> origins;
    std::vector<std::pair<FindingKind, std::string>> findings;

private:
    // Set by the constructor; true keeps the KeysAbsent line.
    bool m_keepAbsentKeys;
};

// Turns every '.' into ',', whatever it belongs to, to make a comma-separated copy of a file.
std::string WithCommas(std::string text)
{
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

// A missing file is not an error: the defaults are used and the echo still has all four lines.
TEST(Settings, MissingFileGivesDefaultsAndTheirEcho)
{
    TempDir dir;
    RecordingHost rec((dir.path() / "absent.txt").string());
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(rec.lines,
        (std::vector<std::string>{
            "Расчет будет выполнен для следующих исходных данных:",
            "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=0.100",
            "Параметры интегрирования:",
            "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек",
        }));
    const TModelParams& p = state.params;
    EXPECT_EQ(p.x1, 0.1f);
    EXPECT_EQ(p.alfa1, 0.1f);
    EXPECT_EQ(p.alfa2, 0.1f);
    EXPECT_EQ(p.alfastep, 0.1f);
    EXPECT_EQ(p.tay2, 0.002f);
    EXPECT_EQ(p.factor, 10);
    EXPECT_EQ(p.tfinite, 10.0f);
    // dt is tay1 divided by factor, worked in long double and rounded to float once. With the
    // defaults that is 0.001f / 10.
    EXPECT_EQ(p.dt, static_cast<float>(static_cast<long double>(0.001f) / 10));
}

// One separator case: the system separator the host is given, and whether the file is rewritten
// with commas to match it.
struct LocaleCase {
    const char* name;
    const char* separator;
    bool commaFile;
};

class CompleteFile : public testing::TestWithParam<LocaleCase> { };

// The file written in the system's own format must give exactly the bundled parameters, checked
// bit for bit with memcmp.
TEST_P(CompleteFile, ReadsEveryValueInTheSystemFormat)
{
    TempDir dir;
    const std::string text = GetParam().commaFile ? WithCommas(test::kBundledExample) : test::kBundledExample;
    RecordingHost rec(dir.Write("s.txt", text), GetParam().separator);
    TModelState state;
    LoadSettings(state, rec.host);
    ASSERT_EQ(rec.lines.size(), 4u);
    EXPECT_EQ(rec.lines[1], "x1=1.000 f0=0.000 Ku=0.500 Kf=0.000 a2=0.200 a1=0.700 tay1=0.001 tay2=0.002 u0=20.000");
    EXPECT_EQ(rec.lines[3], "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек");
    const TModelParams expected = test::BundledParams();
    EXPECT_EQ(std::memcmp(&state.params, &expected, sizeof expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, CompleteFile,
    testing::Values(LocaleCase{"Point", ".", false}, LocaleCase{"Comma", ",", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A value written with the other separator falls back to its default, here Ku to 0.1. u0=20 has no
// separator, so it reads under both.
TEST(Settings, OtherSeparatorThanTheSystemsGivesTheDefault)
{
    TempDir dir;
    RecordingHost pointFile(dir.Write("p.txt", "[Data]\nKu=0.5\nu0=20\n"), ",");
    RecordingHost commaFile(dir.Write("c.txt", "[Data]\nKu=0,5\nu0=20\n"), ".");
    for (RecordingHost* rec : {&pointFile, &commaFile}) {
        TModelState state;
        LoadSettings(state, rec->host);
        EXPECT_EQ(state.params.Ku, 0.1f);
        EXPECT_EQ(state.params.u0, 20.0f);
    }
}

// One value case. field points at the float member to check, so a single test body covers every
// key.
struct ValueCase {
    const char* name;
    const char* file;
    float TModelParams::*field;
    float expected;
};

class SettingsValue : public testing::TestWithParam<ValueCase> { };

TEST_P(SettingsValue, Reads)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", GetParam().file));
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.*GetParam().field, GetParam().expected);
}

// Names match in any case. A lone CR ends a line, blanks around the key and value are trimmed, and
// a matching pair of quotes is stripped. Real keys reject hex. Integer keys take $ or 0x hex and
// reject fractions; for example, $14 is 20, so dt becomes 0.001f / 20. 16777217 is 2^24+1, which a
// float cannot hold, so it becomes 16777216. Only the first copy of a key or section counts, so u0
// in a repeated [Data] stays at its default.
INSTANTIATE_TEST_SUITE_P(ProfileRules, SettingsValue,
    testing::Values(ValueCase{"KeyInOtherCase", "[Data]\nKU=0.5\n", &TModelParams::Ku, 0.5f},
        ValueCase{"SectionInOtherCase", "[dATA]\nku=0.5\n", &TModelParams::Ku, 0.5f},
        ValueCase{"CrLf", "[Data]\r\nKu=0.5\r\nu0=3\r\n", &TModelParams::u0, 3.0f},
        ValueCase{"LoneCrEndsALine", "[Data]\rx1=5\rKu=2", &TModelParams::Ku, 2.0f},
        ValueCase{"SpacesAroundKeyAndValue", "[Data]\n  Ku  =  0.5  \n", &TModelParams::Ku, 0.5f},
        ValueCase{"QuotedValue", "[Data]\nKu=\"0.5\"\n", &TModelParams::Ku, 0.5f},
        ValueCase{"SingleQuotedValue", "[Data]\nKu='0.5'\n", &TModelParams::Ku, 0.5f},
        // Only a matching pair is removed: a lone or mismatched quote stays
        // part of the value, which then is not a number.
        ValueCase{"UnmatchedLeadingQuoteKept", "[Data]\nKu=\"0.55\n", &TModelParams::Ku, 0.1f},
        ValueCase{"UnmatchedTrailingQuoteKept", "[Data]\nKu=0.55\"\n", &TModelParams::Ku, 0.1f},
        ValueCase{"MismatchedQuotesKept", "[Data]\nKu=\"0.55'\n", &TModelParams::Ku, 0.1f},
        ValueCase{"WrongSection", "[L1P]\nKu=0.5\n", &TModelParams::Ku, 0.1f},
        ValueCase{"EmptyValue", "[Data]\nKu=\n", &TModelParams::Ku, 0.1f},
        ValueCase{"NotANumber", "[Data]\nKu=half\n", &TModelParams::Ku, 0.1f},
        ValueCase{"HexIsNotReal", "[Data]\nKu=0x10\n", &TModelParams::Ku, 0.1f},
        ValueCase{"Negative", "[Data]\nKu=-2.5\n", &TModelParams::Ku, -2.5f},
        ValueCase{"Exponent", "[Data]\nu0=2E3\n", &TModelParams::u0, 2000.0f},
        ValueCase{"FirstKeyWins", "[Data]\nKu=0.5\nKu=0.25\n", &TModelParams::Ku, 0.5f},
        ValueCase{"FirstSectionWins", "[Data]\nKu=0.5\n[Data]\nKu=0.25\nu0=7\n", &TModelParams::u0, 0.1f},
        ValueCase{
            "FirstSectionWinsHoldingNoKey", "[Data]\n; nothing yet\njunk\n[Data]\nx1=5\n", &TModelParams::x1, 0.1f},
        ValueCase{"TfiniteFractionGivesDefault", "[Model]\ntfinite=2.5\n", &TModelParams::tfinite, 10.0f},
        ValueCase{"TfiniteHex", "[Model]\ntfinite=$1E\n", &TModelParams::tfinite, 30.0f},
        ValueCase{"TfiniteNegatedHexMin", "[Model]\ntfinite=-$80000000\n", &TModelParams::tfinite, -2147483648.0f},
        ValueCase{"TfiniteRoundedToFloat", "[Model]\ntfinite=16777217\n", &TModelParams::tfinite, 16777216.0f},
        ValueCase{"FactorHexDollar", "[Model]\nfactor=$14\n", &TModelParams::dt, 0.001f / 20},
        ValueCase{"FactorHexZeroX", "[Model]\nfactor=0x14\n", &TModelParams::dt, 0.001f / 20},
        ValueCase{"FactorFractionGivesDefault", "[Model]\nfactor=2.5\n", &TModelParams::dt, 0.001f / 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The value text itself: only a matching pair of quotes around the whole
// value is removed.
TEST(Settings, QuoteRule)
{
    // Blanks around the raw text are trimmed first, then the quotes are stripped only when the
    // first and last characters are the same quote. In "a" "b", the outer pair goes and the inner
    // quotes stay.
    const std::pair<const char*, const char*> cases[] = {
        {" \"0.5\" ", "0.5"},
        {"'0.5'", "0.5"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"0.5", "\"0.5"},
        {"0.5\"", "0.5\""},
        {"\"0.5'", "\"0.5'"},
        {"\"a\" \"b\"", "a\" \"b"},
    };
    for (const auto& [raw, value] : cases)
        EXPECT_EQ(ValueText(raw), value) << "raw text " << raw;
}

// The 2047 characters kept are 2046 zeros and the '1', which read as 1. Without the cut, the extra
// '5' would make the value 15.
TEST(Settings, ValueIsCutAt2047Characters)
{
    TempDir dir;
    // 2046 zeros and a '1' fit; the '5' beyond them is cut off.
    const std::string fits = "[Data]\nKu=" + std::string(2046, '0') + "1" + "5\n";
    RecordingHost rec(dir.Write("s.txt", fits));
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 1.0f);
}

// Each load starts again from the defaults, so a key dropped from the file returns to its default.
TEST(Settings, EditsTakeEffectAtTheNextLoad)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nKu=0.5\n"));
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 0.5f);
    dir.Write("s.txt", "[Data]\nx1=3\n");
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 0.1f); // nothing is remembered from the last load
    EXPECT_EQ(state.params.x1, 3.0f);
}

// One fault case: the file, and the FaultKind the ArithmeticFault must carry.
struct FaultCase {
    const char* name;
    const char* file;
    FaultKind kind;
};

class SettingsFault : public testing::TestWithParam<FaultCase> { };

// Kf, u0 and dt are preset to values no default has, so the test can see which fields a faulting
// load changed. No echo line may appear.
TEST_P(SettingsFault, EndsTheLoadBeforeAnyEchoLine)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", GetParam().file));
    TModelState state;
    state.params.Kf = 42;
    state.params.u0 = 43;
    state.params.dt = 44;
    try {
        LoadSettings(state, rec.host);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), GetParam().kind);
    }
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(state.params.dt, 44.0f); // dt is derived last and keeps its value
}

// 1e39 is beyond float's largest value, about 3.4e38, and -1e400 is beyond double's too; both give
// Overflow. With factor 0, 0.001 / 0 is DivisionByZero, and with tay1 also 0, 0 / 0 is
// InvalidOperation.
INSTANTIATE_TEST_SUITE_P(Faults, SettingsFault,
    testing::Values(FaultCase{"RealBeyondFloat", "[Data]\nKf=1e39\n", FaultKind::Overflow},
        FaultCase{"RealBeyondDouble", "[Data]\nKf=-1e400\n", FaultKind::Overflow},
        FaultCase{"FactorZero", "[Model]\nfactor=0\n", FaultKind::DivisionByZero},
        FaultCase{"FactorAndTay1Zero", "[Model]\nfactor=0\n[L2P]\ntay1=0\n", FaultKind::InvalidOperation}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys are read in kSettingKeys order: x1, f0, Ku, Kf, u0 and so on. A fault at Kf therefore
// leaves x1 and f0 set and u0 untouched.
TEST(Settings, OverflowKeepsTheFieldAndLeavesLaterOnesUnread)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nx1=2\nKf=1e39\nu0=5\n"));
    TModelState state;
    state.params.Kf = 42;
    state.params.u0 = 43;
    EXPECT_THROW(LoadSettings(state, rec.host), ArithmeticFault);
    EXPECT_EQ(state.params.x1, 2.0f); // read before the fault
    EXPECT_EQ(state.params.f0, 0.1f); // default, read before the fault
    EXPECT_EQ(state.params.Kf, 42.0f); // the faulting field keeps its value
    EXPECT_EQ(state.params.u0, 43.0f); // not read
}

#if defined(__SANITIZE_ADDRESS__)
// Detects AddressSanitizer through the GCC macro or the Clang feature test, since each compiler
// marks it differently.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs a check in a child process under a memory and a time limit, so that a
// reader that runs away fails the test instead of the machine. The address
// space is limited where it can be (AddressSanitizer reserves terabytes of
// it); the child's peak resident size is checked in every build.
bool PassesInChild(const std::function<bool()>& check, rlim_t memory, unsigned seconds)
{
    // In the child, an address-space limit makes runaway allocation fail instead of growing. alarm
    // ends a hang by SIGALRM, and the parent then sees a signal instead of a normal exit.
    const pid_t pid = fork();
    if (pid == 0) {
        if (!kAddressSanitizer) {
            const rlimit limit{memory, memory};
            setrlimit(RLIMIT_AS, &limit);
        }
        alarm(seconds);
        bool passed = false;
        // An exception counts as a failure. _exit leaves without running the test framework's exit
        // handlers in the child.
        try {
            passed = check();
        } catch (...) {
        }
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    // wait4 also returns the child's resource use. ru_maxrss is taken as kilobytes and scaled by
    // 1024, so a 600 MiB peak fails a 512 MiB limit even under AddressSanitizer, where no
    // address-space limit is set.
    wait4(pid, &status, 0, &usage);
    const auto peakBytes = static_cast<rlim_t>(usage.ru_maxrss) * 1024;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && peakBytes < memory;
}

// 512 MiB, as 512 shifted left by 20.
constexpr rlim_t k512MB = rlim_t{512} << 20;

// 50000 lines sit under a section with a 20000-character name that is not a known section. Ku
// before them and tfinite after them must still read, within the memory and time limit.
TEST(BoundedReading, LongSectionNameThenManyLinesFitsIn512MB)
{
    TempDir dir;
    std::string text = "[Data]\nKu=0.5\n[" + std::string(20000, 'S') + "]\n";
    for (int i = 0; i < 50000; ++i)
        text += "k=1\n";
    text += "[Model]\ntfinite=3\n";
    const std::string path = dir.Write("long.txt", text);
    EXPECT_TRUE(PassesInChild(
        [&] {
            RecordingHost rec(path);
            TModelState state;
            LoadSettings(state, rec.host);
            return state.params.Ku == 0.5f && state.params.tfinite == 3.0f;
        },
        k512MB, 60));
}

TEST(BoundedReading, ValuesAcrossChunkBoundariesAndAfterHugeLines)
{
    TempDir dir;
    // Values land on every offset around the reader's 64 KiB chunks, after a
    // line and a value far longer than any that is kept.
    std::string text = "[Data]\njunk" + std::string(300000, 'j') + "\nKf=0.25" + std::string(100000, '0') + "\n";
    // Each pad leaves the text a few bytes short of a multiple of 65536. For example, a size of
    // 65540 gets 65529 newlines, reaching 131069, so "Ku=" is split by the boundary at 131072. The
    // u0 line starts 5 bytes early and tfinite 2 bytes early, and tfinite also ends the file
    // unended. The Kf value is 0.25 followed by 100000 zeros; after the cut it still reads 0.25.
    text += std::string(65536 - text.size() % 65536 - 3, '\n') + "Ku=0.5\n";
    text += std::string(65536 - text.size() % 65536 - 5, '\n') + "u0  =  \"20\"  \r\n";
    text += "[Model]\r" + std::string(65536 - text.size() % 65536 - 2, ' ') + "tfinite=3";
    RecordingHost rec(dir.Write("s.txt", text));
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 0.5f);
    EXPECT_EQ(state.params.u0, 20.0f);
    EXPECT_EQ(state.params.tfinite, 3.0f);
    EXPECT_EQ(state.params.Kf, 0.25f);
}

// One not-a-file case: make creates or names the path inside the test folder.
struct NotAFileCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;
};

class NotARegularFile : public testing::TestWithParam<NotAFileCase> { };

// Each path must be treated as missing straight away, with defaults, the full echo, and one
// FileMissing finding. It runs in a child because opening a FIFO with no writer can block, and
// reading /dev/zero never ends; the 10-second alarm turns either into a failure.
TEST_P(NotARegularFile, ReadsAsMissingAtOnce)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    EXPECT_TRUE(PassesInChild(
        [&] {
            RecordingHost rec(path);
            ObservedLoad observed(rec);
            TModelState state;
            LoadSettings(state, rec.host);
            const std::pair<FindingKind, std::string> missing{FindingKind::FileMissing,
                "settings file \"" + path + "\" is not a regular file; the defaults are used"};
            return state.params.Ku == 0.1f && rec.lines.size() == 4 && observed.findings.size() == 1 &&
                observed.findings[0] == missing;
        },
        k512MB, 10));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
    testing::Values(NotAFileCase{"FifoWithoutWriter",
                        [](const TempDir& dir) {
                            const std::string path = (dir.path() / "fifo.txt").string();
                            mkfifo(path.c_str(), 0600);
                            return path;
                        }},
        NotAFileCase{"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }},
        NotAFileCase{"Folder", [](const TempDir& dir) { return dir.path().string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FindingCase {
    const char* name;
    const char* file; // nullptr: no file at all
    const char* separator;
    std::vector<std::pair<FindingKind, std::string>> expected; // "<path>" stands for the file's path
};

class SettingsFindings : public testing::TestWithParam<FindingCase> { };

// The finding texts must match exactly. files must record one read of the path, found only when a
// file was written.
TEST_P(SettingsFindings, NameWhatIsWrong)
{
    const FindingCase& c = GetParam();
    TempDir dir;
    const std::string path = c.file ? dir.Write("s.txt", c.file) : (dir.path() / "absent.txt").string();
    RecordingHost rec(path, c.separator);
    ObservedLoad observed(rec);
    TModelState state;
    LoadSettings(state, rec.host);
    auto expected = c.expected;
    for (auto& [kind, text] : expected) {
        if (const auto at = text.find("<path>"); at != std::string::npos) text.replace(at, 6, path);
    }
    EXPECT_EQ(observed.findings, expected);
    EXPECT_EQ(observed.files, (std::vector<std::pair<std::string, bool>>{{path, c.file != nullptr}}));
}

// A hint to use the other separator is added only when swapping it would make the value read.
// Findings follow kSettingKeys order, not file order, so factor comes before tfinite. Unknown
// names and sections differing only in case are reported once. Later copies of [Data] count toward
// "appears 4 times", but their keys are not reported as repeated. 4294967296 is 2^32, just past
// the 32-bit range.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFindings,
    testing::Values(FindingCase{"FileMissing", nullptr, ".",
                        {{FindingKind::FileMissing, "settings file \"<path>\" not found; the defaults are used"}}},
        FindingCase{"PointUnderCommaWithHint", "[Data]\nx1=0.5\n", ",",
            {{FindingKind::NotANumber,
                "x1: \"0.5\" is not a number in this system's format (decimal separator \",\"); the default 0.1 is "
                "used; "
                "with \",\" it would read as 0,5"}}},
        FindingCase{"CommaUnderPointWithHint", "[L2P]\ntay2=1,5e-3\n", ".",
            {{FindingKind::NotANumber,
                "tay2: \"1,5e-3\" is not a number in this system's format (decimal separator \".\"); the default "
                "0.002 is used; with \".\" it would read as 1.5e-3"}}},
        FindingCase{"NotANumberWithoutHint", "[Data]\nKu=half\nu0=\n", ".",
            {{FindingKind::NotANumber,
                 "Ku: \"half\" is not a number in this system's format (decimal separator \".\"); the default 0.1 is "
                 "used"},
                {FindingKind::NotANumber,
                    "u0: \"\" is not a number in this system's format (decimal separator \".\"); the default 0.1 is "
                    "used"}}},
        FindingCase{"UnknownKey", "[Data]\nKuu=0.5\nkuu=1\n", ".",
            {{FindingKind::UnknownKey, "unknown key \"Kuu\" in [Data] (a typo?); it is ignored"}}},
        FindingCase{"UnknownSection", "[Dta]\nKu=0.5\n[Model]\n[dta]\n", ".",
            {{FindingKind::UnknownSection, "unknown section [Dta] (a typo?); its lines are ignored"}}},
        FindingCase{"KeyBeforeAnySection", "Ku=0.5\n; a comment=1\n[Data]\n", ".",
            {{FindingKind::UnknownKey, "\"Ku\" stands before any section; it is ignored"}}},
        FindingCase{"FractionInIntegerKey", "[Model]\ntfinite=2,5\nfactor=1e1\n", ",",
            {{FindingKind::IntegerNotWhole,
                 "factor: \"1e1\" is not a whole number (it has a fraction or an exponent); the default 10 is used"},
                {FindingKind::IntegerNotWhole,
                    "tfinite: \"2,5\" is not a whole number (it has a fraction or an exponent); the default 10 is "
                    "used"}}},
        FindingCase{"IntegerOutOfRange", "[Model]\nfactor=4294967296\n", ".",
            {{FindingKind::NotANumber, "factor: \"4294967296\" is outside the 32-bit range; the default 10 is used"}}},
        FindingCase{"RepeatedSection", "[Data]\nKu=2\n[Data]\nx1=5\n", ".",
            {{FindingKind::Repeated, "[Data] appears twice; the first is used"}}},
        FindingCase{"RepeatedKeyThrice", "[Data]\nKu=1\nKU=2\n[L1P]\n[data]\nKu=3\n[Data]\nku=4\n[DATA]\n", ".",
            {{FindingKind::Repeated, "Ku appears twice in [Data]; the first is used"},
                {FindingKind::Repeated, "[Data] appears 4 times; the first is used"}}},
        FindingCase{"CleanFile", test::kBundledExample, ".", {}},
        FindingCase{"CleanFileWithCommas", "[Data]\nKu=0,5\n[Model]\nfactor=$14\n", ",", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same file is loaded with and without an observer. The findings must change neither the echo
// nor any value.
TEST(SettingsFindings, ChangeNoValueAndNoLogLine)
{
    TempDir dir;
    const std::string path = dir.Write(
        "s.txt", "x=1\n[Data]\nKu=0.5\nKu=7\nx1=half\nKuu=1\n[Dta]\n[Model]\ntfinite=2.5\nfactor=$14\n[Data]\nu0=9\n");
    RecordingHost plain(path, ",");
    RecordingHost observed(path, ",");
    ObservedLoad observer(observed);
    TModelState plainState;
    TModelState observedState;
    LoadSettings(plainState, plain.host);
    LoadSettings(observedState, observed.host);
    EXPECT_EQ(observer.findings.size(), 8u);
    EXPECT_EQ(observed.lines, plain.lines);
    EXPECT_EQ(std::memcmp(&observedState.params, &plainState.params, sizeof plainState.params), 0);
}

// The example with one line replaced (or left out, when `by` is empty).
std::string ExampleWith(const std::string& line, const std::string& by)
{
    std::string text = test::kBundledExample;
    return text.replace(text.find(line), line.size(), by);
}

// One whole-file case: the file contents, or none, and every finding expected, KeysAbsent
// included.
struct WholeFindingCase {
    const char* name;
    std::optional<std::string> file; // none: no file at all
    std::vector<std::pair<FindingKind, std::string>> expected;
};

class SettingsFindingsOfTheWholeFile : public testing::TestWithParam<WholeFindingCase> { };

// Keys the file leaves out, values cut at the longest a value may be, and
// values that leave nothing to compute are findings; none changes a value.
TEST_P(SettingsFindingsOfTheWholeFile, NameWhatIsWrong)
{
    TempDir dir;
    const auto& file = GetParam().file;
    RecordingHost rec(file ? dir.Write("s.txt", *file) : (dir.path() / "absent.txt").string());
    // true keeps KeysAbsent, which these cases are about.
    ObservedLoad observed(rec, true);
    TModelState state;
    LoadSettings(state, rec.host);
    auto expected = GetParam().expected;
    for (auto& [kind, text] : expected) {
        if (const auto at = text.find("<path>"); at != std::string::npos) text.replace(at, 6, rec.host.settingsPath);
    }
    EXPECT_EQ(observed.findings, expected);
    EXPECT_EQ(rec.lines.size(), 4u);
}

// The KeysAbsent line lists each missing key with the default used, in kSettingKeys order. In
// LongValueCut the value is 2047 zeros and 10000, 2052 characters; the 2047 kept are all zeros, so
// tfinite reads 0 and a Meaningless finding follows. LongestValueWhole is "1." and 2045 zeros,
// exactly 2047 characters, so nothing is cut. Values at or below 0 for x1, alfastep or tfinite are
// Meaningless.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFindingsOfTheWholeFile,
    testing::Values(WholeFindingCase{"CompleteFile", test::kBundledExample, {}},
        WholeFindingCase{"EmptyFile", "",
            {{FindingKind::KeysAbsent,
                "14 keys are not in the file; the default is used for Data.x1=0.1, Data.f0=0.1, Data.Ku=0.1, "
                "Data.Kf=0.1, Data.u0=0.1, L1P.a2=0.1, L1P.a1=0.1, L2P.tay1=0.001, L2P.tay2=0.002, alfa.alfa1=0.1, "
                "alfa.alfa2=0.1, alfa.alfastep=0.1, Model.factor=10, Model.tfinite=10"}}},
        WholeFindingCase{"OneKeyLeftOut", ExampleWith("Ku=0.5\n", ""),
            {{FindingKind::KeysAbsent, "1 key is not in the file; the default is used for Data.Ku=0.1"}}},
        // A value that does not read has its own finding; it is not absent.
        WholeFindingCase{"KeyWithoutANumber", ExampleWith("Ku=0.5", "Ku=half"),
            {{FindingKind::NotANumber,
                "Ku: \"half\" is not a number in this system's format (decimal separator \".\"); the default 0.1 is "
                "used"}}},
        WholeFindingCase{"FileMissing", std::nullopt,
            {{FindingKind::FileMissing, "settings file \"<path>\" not found; the defaults are used"}}},
        // 10000 spelt with 2047 leading zeros is cut to zeros.
        WholeFindingCase{"LongValueCut", ExampleWith("tfinite=10", "tfinite=" + std::string(2047, '0') + "10000"),
            {{FindingKind::ValueCut, "tfinite: the value is 2052 characters long; only its first 2047 are read"},
                {FindingKind::Meaningless, "tfinite=0 is not above 0: a run makes no step and its e is 0"}}},
        WholeFindingCase{"LongQuotedValueCut", ExampleWith("x1=1", "x1=\"1." + std::string(2046, '0') + "\""),
            {{FindingKind::ValueCut, "x1: the value is 2048 characters long; only its first 2047 are read"}}},
        WholeFindingCase{"LongestValueWhole", ExampleWith("x1=1", "x1=1." + std::string(2045, '0')), {}},
        WholeFindingCase{"X1Zero", ExampleWith("x1=1", "x1=0"),
            {{FindingKind::Meaningless, "x1=0 is not above 0: every e is x1 times the error, so none means anything"}}},
        WholeFindingCase{"AlfastepNegative", ExampleWith("alfastep=0.1", "alfastep=-0.1"),
            {{FindingKind::Meaningless, "alfastep=-0.1 is not above 0: the sweep stops after its first alfa"}}},
        WholeFindingCase{"TfiniteNegative", ExampleWith("tfinite=10", "tfinite=-5"),
            {{FindingKind::Meaningless, "tfinite=-5 is not above 0: a run makes no step and its e is 0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A load of the file as already read sees what it held then, whatever the
// file holds now: a caller can check the findings and compute with the
// same contents.
TEST(SettingsFile, ALoadOfTheFileAsReadIgnoresLaterChanges)
{
    TempDir dir;
    const std::string path = dir.Write("s.txt", test::kBundledExample);
    const ProfileFile file(path);
    dir.Write("s.txt", "[Data]\nx1=0,1\nKu=bad\n");
    RecordingHost rec(path);
    // With a ProfileFile given, the load reads those parsed contents instead of the file now on
    // disk, so the bad rewrite goes unseen.
    rec.host.settingsFile = &file;
    ObservedLoad observed(rec, true);
    TModelState state;
    LoadSettings(state, rec.host);
    const TModelParams bundled = test::BundledParams();
    EXPECT_EQ(std::memcmp(&state.params, &bundled, sizeof state.params), 0);
    EXPECT_EQ(observed.findings.size(), 0u);

    // Clearing the pointer makes the load read the current file. x1=0,1 and Ku=bad fail under "."
    // and the rest are absent, giving three findings with KeysAbsent kept.
    rec.host.settingsFile = nullptr;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 0.1f);
    EXPECT_EQ(observed.findings.size(), 3u); // x1 and Ku do not read, the rest are absent
}

TEST(SettingsFindings, ManyUnknownNamesAreCountedNotListed)
{
    TempDir dir;
    std::string text = "[Data]\n";
    for (int i = 0; i < 1000; ++i)
        text += "key" + std::to_string(i) + "=1\n";
    RecordingHost rec(dir.Write("s.txt", text));
    ObservedLoad observed(rec);
    TModelState state;
    LoadSettings(state, rec.host);
    // 1000 unknown keys give only 51 findings: the first 50 named one by one, then one line
    // counting the other 950.
    ASSERT_EQ(observed.findings.size(), 51u);
    EXPECT_EQ(observed.findings[49].second, "unknown key \"key49\" in [Data] (a typo?); it is ignored");
    EXPECT_EQ(observed.findings[50].second, "950 more lines with unknown or repeated names are not listed");
}

TEST(SettingsOrigins, EachValueIsReportedAsStoredWithWhereItCameFrom)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nx1=2\nKu=bad\n[Model]\ntfinite=$10\n"));
    ObservedLoad observed(rec);
    TModelState state;
    LoadSettings(state, rec.host);
    std::vector<std::string> keys;
    for (const SettingKey& k : kSettingKeys)
        keys.push_back(std::string(k.section) + "." + k.key);
    // Every key is reported once, in kSettingKeys order, even when its value came from a default.
    EXPECT_EQ(observed.values, keys);
    // Ku=bad falls back, so it counts as Default. tfinite=$10 reads as hex and counts as File.
    std::vector<ValueOrigin> origins(kSettingKeys.size(), ValueOrigin::Default);
    origins[0] = ValueOrigin::File; // x1
    origins[13] = ValueOrigin::File; // tfinite
    EXPECT_EQ(observed.origins, origins);
}

TEST(SettingsOrigins, AFaultEndsTheReportsWithTheFaultingValue)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nKf=1e39\n"));
    ObservedLoad observed(rec);
    TModelState state;
    EXPECT_THROW(LoadSettings(state, rec.host), ArithmeticFault);
    // The reports end with the values read before the fault; Kf, which overflowed, is not among
    // them.
    EXPECT_EQ(observed.values, (std::vector<std::string>{"Data.x1", "Data.f0", "Data.Ku"}));
}

// One override case: the file, the override text, and the file as it would look after the same
// change made by hand.
struct OverrideCase {
    const char* name;
    const char* file;
    const char* override;
    const char* editedFile; // the same change made in the file
    std::size_t key; // index into kSettingKeys of the key changed
};

class SettingsOverride : public testing::TestWithParam<OverrideCase> { };

TEST_P(SettingsOverride, ActsAsTheSameEditOfTheFile)
{
    const OverrideCase& c = GetParam();
    TempDir dir;
    std::string error;
    // The override is parsed with the "," separator, the same one both hosts use for loading.
    const auto parsed = ParseOverride(c.override, ",", error);
    ASSERT_TRUE(parsed) << error;

    RecordingHost overridden(dir.Write("s.txt", c.file), ",");
    // Attaching the observer after pushing the override is enough, since overrides are read only
    // at load time.
    overridden.host.overrides.push_back(*parsed);
    ObservedLoad observed(overridden);
    RecordingHost edited(dir.Write("edited.txt", c.editedFile), ",");
    TModelState overriddenState;
    TModelState editedState;
    LoadSettings(overriddenState, overridden.host);
    LoadSettings(editedState, edited.host);

    // An override and the equivalent file edit must give the same echo and the same bits. Only the
    // reported origin differs, Override instead of File.
    EXPECT_EQ(overridden.lines, edited.lines);
    EXPECT_EQ(std::memcmp(&overriddenState.params, &editedState.params, sizeof editedState.params), 0);
    ASSERT_EQ(observed.origins.size(), kSettingKeys.size());
    EXPECT_EQ(observed.origins[c.key], ValueOrigin::Override);
}

// key is the index in kSettingKeys: Ku 2, u0 4, tay1 7, factor 12, tfinite 13. Override text
// follows the file's rules for blanks, name case and quotes. In the last row, the override's whole
// number replaces a file value that would have been rejected.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsOverride,
    testing::Values(OverrideCase{"ReplacesTheFilesValue", "[Data]\nx1=1\nKu=0,5\nu0=20\n", "Data.Ku=0,25",
                        "[Data]\nx1=1\nKu=0,25\nu0=20\n", 2},
        OverrideCase{"NamesInAnyCaseAndQuotes", "[Data]\nu0=20\n", " data . U0 = \"3,5\" ", "[Data]\nu0=3,5\n", 4},
        OverrideCase{
            "KeyAbsentFromTheFile", "[Data]\nKu=0,5\n", "L2P.tay1=0,002", "[Data]\nKu=0,5\n[L2P]\ntay1=0,002\n", 7},
        OverrideCase{"NoFileAtAll", "", "Model.factor=$14", "[Model]\nfactor=$14\n", 12},
        OverrideCase{"IntegerKey", "[Model]\ntfinite=2,5\n", "Model.tfinite=3", "[Model]\ntfinite=3\n", 13}),
    [](const auto& info) { return std::string(info.param.name); });

// Overrides apply in order, so the last one for a key wins over both the file and earlier
// overrides.
TEST(SettingsOverride, LaterOverrideOfAKeyWins)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nKu=2\n"));
    rec.host.overrides = {{"Data", "Ku", "3"}, {"Data", "Ku", "4"}};
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 4.0f);
}

struct OverrideErrorCase {
    const char* name;
    const char* text;
    const char* separator;
    const char* error;
};

class OverrideError : public testing::TestWithParam<OverrideErrorCase> { };

// ParseOverride refuses bad text with a message instead of letting the loader fall back to a
// default.
TEST_P(OverrideError, NamesWhatIsWrong)
{
    std::string error;
    EXPECT_FALSE(ParseOverride(GetParam().text, GetParam().separator, error));
    EXPECT_EQ(error, GetParam().error);
}

// Its value is 2045 zeros and 10000, 2050 characters. That is over the 2047 limit, so it is
// refused instead of being cut to zeros as the file reader would do.
const std::string kLongOverride = "Model.tfinite=" + std::string(2045, '0') + "10000";

// The messages use the canonical names, so alfa.ALFA1 is reported as alfa.alfa1. A section that
// lacks the key, as with L1P.Ku, counts as unknown.
INSTANTIATE_TEST_SUITE_P(Cases, OverrideError,
    testing::Values(OverrideErrorCase{"UnknownKey", "Data.Kuu=1", ".", "unknown setting \"Data.Kuu\""},
        OverrideErrorCase{"KeyInOtherSection", "L1P.Ku=1", ".", "unknown setting \"L1P.Ku\""},
        OverrideErrorCase{"PointUnderComma", "Data.Ku=0.5", ",",
            "Data.Ku: \"0.5\" is not a number in this system's format (decimal separator \",\"); with \",\" it would "
            "read as 0,5"},
        OverrideErrorCase{"NotANumber", "alfa.ALFA1=x", ".",
            "alfa.alfa1: \"x\" is not a number in this system's format (decimal separator \".\")"},
        OverrideErrorCase{"EmptyValue", "Data.Ku=", ".",
            "Data.Ku: \"\" is not a number in this system's format (decimal separator \".\")"},
        OverrideErrorCase{"FractionInIntegerKey", "Model.tfinite=2.5", ".",
            "Model.tfinite: \"2.5\" is not a whole number (it has a fraction or an exponent)"},
        OverrideErrorCase{"NoEquals", "Data.Ku", ".", "\"Data.Ku\" is not SECTION.KEY=VALUE"},
        OverrideErrorCase{"NoSection", "Ku=0.5", ".", "\"Ku=0.5\" is not SECTION.KEY=VALUE"},
        // The file's reader would cut it and read something else.
        OverrideErrorCase{"TooLong", kLongOverride.c_str(), ".",
            "Model.tfinite: the value is 2050 characters long, more than the 2047 a value may have"}),
    [](const auto& info) { return std::string(info.param.name); });

// An override put straight into host.overrides bypasses ParseOverride's checks. An unknown key
// there becomes a finding, and the file's Ku=2 still applies.
TEST(SettingsOverride, UnknownOneGivenToTheLoaderIsAFinding)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nKu=2\n"));
    rec.host.overrides = {{"Data", "Kuu", "3"}};
    ObservedLoad observed(rec);
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(state.params.Ku, 2.0f);
    EXPECT_EQ(observed.findings,
        (std::vector<std::pair<FindingKind, std::string>>{
            {FindingKind::UnknownKey, "unknown setting \"Data.Kuu\" given as an override; it is ignored"}}));
}

} // namespace
} // namespace modal
