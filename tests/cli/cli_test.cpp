// The command-line program run as a user runs it: a real process, real
// files, exit codes, stdout and stderr.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli/json/json_text.h"
#include "model/core/log_format.h"
#include "model/settings/settings_keys.h"
#include "tests/test_support.h"

namespace {

using modal::test::CliResult;
using modal::test::Quote;
using modal::test::ReadAll;
using modal::test::RunCli;
using modal::test::TempDir;

const std::string kDefaultEcho =
    "Расчет будет выполнен для следующих исходных данных:\n"
    "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=0.100\n"
    "Параметры интегрирования:\n"
    "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек\n";

// The settings text with every key it leaves out added at its default, in
// its own section: a file that gives every key, so that stderr holds no
// finding of absent keys.
std::string WithEveryKey(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto given = [&](const modal::SettingKey& k) {
        std::string_view section;
        for (const std::string& line : lines) {
            if (line.starts_with("[") && line.ends_with("]"))
                section = std::string_view(line).substr(1, line.size() - 2);
            if (section == k.section && line.starts_with(k.key) && line.find('=') == std::strlen(k.key)) return true;
        }
        return false;
    };
    const auto missing = [&](std::string_view section) {
        std::string added;
        for (const modal::SettingKey& k : modal::kSettingKeys) {
            if (k.section != section || given(k)) continue;
            char value[32];
            std::snprintf(value, sizeof value, "%g", k.defaultValue);
            added += std::string(k.key) + "=" + value + "\n";
        }
        return added;
    };
    std::string result;
    std::vector<std::string> seen;
    for (const std::string& line : lines) {
        result += line + "\n";
        if (line.starts_with("[") && line.ends_with("]")) {
            const std::string section = line.substr(1, line.size() - 2);
            if (std::find(seen.begin(), seen.end(), section) == seen.end()) {
                seen.push_back(section);
                result += missing(section);
            }
        }
    }
    for (const modal::SettingKey& k : modal::kSettingKeys) {
        if (std::find(seen.begin(), seen.end(), k.section) != seen.end()) continue;
        seen.push_back(k.section);
        result += "[" + std::string(k.section) + "]\n" + missing(k.section);
    }
    return result;
}

// Every run kernel the CPU has, and x87 as the reference: the same log, CSV
// and JSON byte for byte, and a note naming the kernel used (one the CPU
// lacks gives way to the widest it has).
TEST(Cli, EveryKernelWritesTheSameBytes)
{
    TempDir dir;
    dir.Write("s.txt", WithEveryKey("[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.3\n[Data]\nu0=20\nKu=0.5\n"));
    const auto sweep = [&](const std::string& kernel, const std::string& jobs) {
        const CliResult r = RunCli(dir,
            {"--settings", "s.txt", "--kernel", kernel, "--jobs", jobs, "--csv", "p-" + kernel + jobs + ".csv",
                "--json", "r-" + kernel + jobs + ".json", "sweep"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::size_t noteEnd = r.err.find('\n');
        EXPECT_TRUE(r.err.starts_with("modal-synth-cli: note: run kernel ")) << r.err;
        return std::make_pair(r.err.substr(0, noteEnd),
            r.out + r.err.substr(noteEnd) + ReadAll(dir.path() / ("p-" + kernel + jobs + ".csv")) +
                ReadAll(dir.path() / ("r-" + kernel + jobs + ".json")));
    };
    const auto [x87Note, reference] = sweep("x87", "1");
    EXPECT_EQ(x87Note, "modal-synth-cli: note: run kernel x87");
    for (const char* kernel : {"avx2", "avx512", "auto"}) {
        for (const char* jobs : {"1", "2"}) {
            const auto [note, bytes] = sweep(kernel, jobs);
            const bool named = note == std::string("modal-synth-cli: note: run kernel ") + kernel;
            EXPECT_TRUE(named || std::string_view(kernel) == "auto" ||
                note.ends_with(std::string("(this CPU has no ") + kernel + ")"))
                << note;
            EXPECT_EQ(bytes, reference) << kernel << " --jobs " << jobs;
        }
    }
}

TEST(Cli, SweepPrintsTheLogAndWritesThePoints)
{
    TempDir dir;
    dir.Write("s.txt", WithEveryKey("[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n"));
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "--csv", "points.csv", "sweep"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
        "Расчет будет выполнен для следующих исходных данных:\n"
        "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=1000.000\n"
        "Параметры интегрирования:\n"
        "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек\n"
        "Выполняю расчет...\n"
        "Минимум e=0.14920 достигнут при alfa=2.000\n"
        "Результаты синтеза:\n"
        "alfa**=2.000 > alfa*=2.000, значит alfaопт=2.000\n"
        "Минимально возможная ошибка e(2.000)=0.14920\n"
        "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 b2=0.6250000000 b1=0.2500000298\n");

    std::istringstream csv(ReadAll(dir.path() / "points.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "alfa,e,umax,u0");
    const float alfas[] = {0.5f, 1.0f, 1.5f, 2.0f};
    const float es[] = {0.571f, 0.299f, 0.199f, 0.149f};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::getline(csv, line));
        float alfa, e, umax, u0;
        char c1, c2, c3;
        std::istringstream row(line);
        row.imbue(std::locale::classic());
        ASSERT_TRUE(row >> alfa >> c1 >> e >> c2 >> umax >> c3 >> u0) << line;
        EXPECT_EQ(alfa, alfas[i]);
        EXPECT_NEAR(e, es[i], 0.0005f);
        EXPECT_GT(umax, 0.0f);
        EXPECT_EQ(u0, 1000.0f);
    }
    EXPECT_FALSE(std::getline(csv, line));
}

TEST(Cli, AlfaCommand)
{
    TempDir dir;
    const CliResult r = RunCli(dir, {"--settings", "absent.txt", "alfa", "2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kDefaultEcho + "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000\n");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err;
    std::string out;
};

class CliFailure : public testing::TestWithParam<FailureCase> { };

TEST_P(CliFailure, ReportsOnStderrWithItsStatus)
{
    TempDir dir;
    // A file that gives every key, so that stderr holds nothing but the failure.
    dir.Write("empty.txt", WithEveryKey(""));
    const CliResult r = RunCli(dir, GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFailure,
    testing::Values(FailureCase{"BadAlfa", {"--settings", "empty.txt", "alfa", "abc"}, 2,
                        "Надо указать степень устойчивости\n", kDefaultEcho},
        FailureCase{"EmptyAlfa", {"--settings", "empty.txt", "alfa", ""}, 2, "Надо указать степень устойчивости\n",
            kDefaultEcho},
        FailureCase{"AlfaZero", {"--settings", "empty.txt", "alfa", "0"}, 1, "Floating point division by zero.\n",
            kDefaultEcho},
        FailureCase{"AlfaBeyondFloat", {"--settings", "empty.txt", "alfa", "1e39"}, 1, "Floating point overflow.\n",
            kDefaultEcho},
        // Beyond a double is no number; beyond a float but within the x87 range overflows when stored.
        FailureCase{"AlfaBeyondDouble", {"--settings", "empty.txt", "alfa", "1e5000"}, 2,
            "Надо указать степень устойчивости\n", kDefaultEcho},
        FailureCase{"AlfaBeyondFloatFarOut", {"--settings", "empty.txt", "alfa", "1e4000"}, 1,
            "Floating point overflow.\n", kDefaultEcho},
        // Text that begins with dashes is the alfa text all the same, and not a number.
        FailureCase{"AlfaTwoDashes", {"--settings", "empty.txt", "alfa", "--1"}, 2,
            "Надо указать степень устойчивости\n", kDefaultEcho},
        FailureCase{"AlfaDashLetter", {"alfa", "-x", "--settings", "empty.txt"}, 2,
            "Надо указать степень устойчивости\n", kDefaultEcho}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says; // part of the one line that names what was wrong
};

class CliUsage : public testing::TestWithParam<UsageCase> { };

// One line saying what was wrong, one pointing to --help, nothing on stdout.
TEST_P(CliUsage, NamesTheMistakeAndPointsToHelp)
{
    TempDir dir;
    dir.Write("s.txt", "[Data]\nKu=0.5\n");
    const CliResult r = RunCli(dir, GetParam().args);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("modal-synth-cli: ")) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nRun 'modal-synth-cli --help' for usage.\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUsage,
    testing::Values(UsageCase{"Nothing", {}, "command"}, UsageCase{"UnknownCommand", {"build"}, "\"build\""},
        UsageCase{"ExtraWord", {"sweep", "extra"}, "extra"}, UsageCase{"AlfaWithoutText", {"alfa"}, "TEXT"},
        UsageCase{"CsvWithAlfa", {"--csv", "p.csv", "alfa", "1"}, "--csv"},
        UsageCase{"SettingsWithoutFile", {"--settings"}, "--settings"},
        UsageCase{"UnknownOption", {"--bogus", "sweep"}, "--bogus"},
        UsageCase{"UnknownOptionAfterCommand", {"sweep", "--bogus"}, "--bogus"},
        UsageCase{"JobsZero", {"--jobs", "0", "sweep"}, "--jobs"},
        UsageCase{"JobsNotANumber", {"--jobs", "many", "sweep"}, "--jobs"},
        UsageCase{"KernelUnknown", {"--kernel", "sse", "sweep"}, "--kernel \"sse\""},
        UsageCase{"SizeWiderThanTheLargest", {"--png", "c.png", "--size", "16385x337", "sweep"}, "16384 pixels a side"},
        UsageCase{
            "SizeTallerThanTheLargest", {"--png", "c.png", "--size", "742x16385", "sweep"}, "16384 pixels a side"},
        UsageCase{"TwoOutputsOnStdout", {"--csv", "-", "--json", "-", "sweep"}, "same file"},
        UsageCase{"CsvIsTheSettings", {"--settings", "s.txt", "--csv", "s.txt", "sweep"}, "settings file"},
        UsageCase{
            "JsonIsTheSettingsAfterTheCommand", {"sweep", "--settings", "s.txt", "--json", "./s.txt"}, "settings file"},
        UsageCase{
            "SettingsGivenByAnotherPath", {"--settings", "s.txt", "--csv", "sub/../s.txt", "sweep"}, "settings file"},
        UsageCase{"TwoOutputsInOneFile", {"--csv", "out.txt", "--json", "./out.txt", "sweep"}, "same file"},
        UsageCase{"UnknownOptionBeforeAlfa", {"--bogus", "alfa", "1"}, "--bogus"},
        UsageCase{"AlfaWithOnlyOptions", {"alfa", "--strict", "--settings", "s.txt"}, "TEXT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, HelpAndVersion)
{
    TempDir dir;
    for (const std::vector<std::string>& args :
        {std::vector<std::string>{"--help"}, {"-h"}, {"sweep", "--help"}, {"--bogus", "--help"}}) {
        const CliResult help = RunCli(dir, args);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: modal-synth-cli")) << help.out;
        EXPECT_EQ(help.err, "");
    }
    // The version, and the kernel a run without --kernel uses: x87 where
    // MODAL_SYNTH_KERNEL says so, else the one --kernel auto names.
    const CliResult version = RunCli(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    const std::string first = std::string("modal-synth-cli ") + MODAL_VERSION + "\n";
    ASSERT_TRUE(version.out.starts_with(first)) << version.out;
    const std::string kernelLine = version.out.substr(first.size());
    const char* forced = std::getenv("MODAL_SYNTH_KERNEL");
    if (forced != nullptr && std::string_view(forced) == "x87") {
        EXPECT_EQ(kernelLine, "run kernel: x87\n");
        return;
    }
    dir.Write("s.txt", WithEveryKey("[alfa]\nalfa1=0.5\nalfa2=1\nalfastep=0.5\n[Data]\nu0=1000\n"));
    const CliResult autoRun = RunCli(dir, {"--settings", "s.txt", "--kernel", "auto", "alfa", "1"});
    const std::string prefix = "modal-synth-cli: note: run kernel ";
    ASSERT_TRUE(autoRun.err.starts_with(prefix)) << autoRun.err;
    const std::string autoKernel = autoRun.err.substr(prefix.size(), autoRun.err.find('\n') - prefix.size());
    const std::map<std::string, std::string> lanes{{"avx512", " (8 lanes)"}, {"avx2", " (4 lanes)"}, {"x87", ""}};
    ASSERT_TRUE(lanes.contains(autoKernel)) << autoKernel;
    EXPECT_EQ(kernelLine, "run kernel: " + autoKernel + lanes.at(autoKernel) + "\n");
}

// A section of the man page (from its .SH line to the next), line by line.
std::vector<std::string> ManSection(const std::string& name)
{
    std::istringstream page(ReadAll(MODAL_MAN_PAGE));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH ")) {
            inside = line == ".SH " + name;
        } else if (inside) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The text of one roff font line: ".BI \-\-set \" SECTION.KEY=VALUE\"" is
// "--set SECTION.KEY=VALUE". The arguments of an alternating macro (.BR,
// .RI...) join without spaces, those of .B and .I with one.
std::string RoffText(const std::string& line)
{
    const std::size_t space = line.find(' ');
    const bool alternating = space == 3;
    std::vector<std::string> args;
    bool quoted = false;
    bool fresh = true;
    for (std::size_t i = space + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            if (quoted) args.emplace_back(), fresh = false;
            continue;
        }
        if (c == ' ' && !quoted) {
            fresh = true;
            continue;
        }
        if (fresh) args.emplace_back(), fresh = false;
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '-') continue;
        args.back() += c;
    }
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() || alternating ? "" : " ") + arg;
    return text;
}

// What --help says and what the man page says are the same commands, with
// the same arguments, and the same options with the same values.
TEST(Cli, HelpAgreesWithTheManPage)
{
    TempDir dir;
    const CliResult help = RunCli(dir, {"--help"});
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> helpUsage;
    std::set<std::string> helpOptions;
    std::istringstream text(help.out);
    bool usage = true;
    for (std::string line; std::getline(text, line);) {
        if (line.empty()) usage = false;
        if (usage) helpUsage.push_back(line.substr(line.find("modal-synth-cli")));
        if (!usage && line.starts_with("  -")) helpOptions.insert(line.substr(2, line.find("  ", 2) - 2));
    }

    std::vector<std::string> manUsage;
    for (const std::string& line : ManSection("SYNOPSIS")) {
        if (line == ".br") continue;
        std::string word = RoffText(line);
        if (word == "[options]") word = "[OPTIONS]";
        if (word == "modal-synth-cli") {
            manUsage.emplace_back(word);
        } else {
            manUsage.back() += " " + word;
        }
    }
    std::set<std::string> manOptions;
    const std::vector<std::string> options = ManSection("OPTIONS");
    for (std::size_t i = 0; i + 1 < options.size(); ++i) {
        if (options[i] == ".TP") manOptions.insert(RoffText(options[i + 1]));
    }
    EXPECT_EQ(helpUsage, manUsage);
    EXPECT_EQ(helpOptions, manOptions);
    // Both were read: every option of the table, help and version.
    EXPECT_GE(helpOptions.size(), 12u) << help.out;
}

// The man page lists the sections and keys of the settings table, in its
// order, and the tolerances of [Band].
TEST(Cli, ManPageListsTheSettingsOfTheTable)
{
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < modal::kSettingKeys.size(); ++i) {
        const modal::SettingKey& k = modal::kSettingKeys[i];
        const bool first = i == 0 || std::string_view(modal::kSettingKeys[i - 1].section) != k.section;
        const bool last =
            i + 1 == modal::kSettingKeys.size() || std::string_view(modal::kSettingKeys[i + 1].section) != k.section;
        if (first) expected.push_back(std::string(k.section) + " (");
        expected.back() += std::string(first ? "" : ", ") + k.key + (last ? ")" : "");
    }
    std::string band;
    for (std::size_t i = 0; i < modal::kBandValues; ++i)
        band += std::string(i == 0 ? "" : i + 1 == modal::kBandValues ? " and " : ", ") + modal::kBandKeys[i].key;
    expected.push_back(band);
    std::string requirements;
    for (std::size_t i = 0; i < modal::kRequirementKeys.size(); ++i) {
        requirements += std::string(i == 0                                ? ""
                                : i + 1 == modal::kRequirementKeys.size() ? " and "
                                                                          : ", ") +
            modal::kRequirementKeys[i].key;
    }
    expected.push_back(requirements);

    // The sections are the font lines ".BR Data \" (\" x1 ..." ending in ')'.
    std::vector<std::string> listed;
    for (const std::string& line : ManSection("SETTINGS")) {
        if (!line.starts_with(".BR ")) continue;
        std::string text = RoffText(line);
        while (!text.empty() && (text.back() == ',' || text.back() == '.'))
            text.pop_back();
        if ((text.ends_with(")") && text.find(" (") != std::string::npos) || text.find(" and ") != std::string::npos)
            listed.push_back(text);
    }
    EXPECT_EQ(listed, expected);

    // And the range of a tolerance and the defaults of the rest of [Band], as the table has them.
    std::string page;
    for (const std::string& line : ManSection("SETTINGS"))
        page += (line.starts_with(".") ? RoffText(line) : line) + " ";
    const modal::SettingKey& tolerance = modal::kBandKeys[0];
    ASSERT_FALSE(tolerance.highIncluded);
    EXPECT_NE(page.find("from " + std::to_string(static_cast<int>(tolerance.low)) + " up to below " +
                  std::to_string(static_cast<int>(tolerance.high))),
        std::string::npos)
        << page;
    for (std::size_t i = modal::kBandValues; i < modal::kBandKeys.size(); ++i) {
        const modal::SettingKey& k = modal::kBandKeys[i];
        const std::size_t at = page.find(std::string(k.key) + " (");
        ASSERT_NE(at, std::string::npos) << k.key;
        const std::size_t close = page.find(')', at);
        const std::string defaultText = k.words != nullptr
            ? std::string(modal::SettingWord(k, static_cast<std::size_t>(k.defaultValue)))
            : k.integer ? std::to_string(static_cast<int>(k.defaultValue))
                        : modal::ShortestText(k.defaultValue);
        EXPECT_NE(page.substr(at, close - at).find("default " + defaultText), std::string::npos)
            << page.substr(at, close - at);
    }
}

// What the bash completion offers for a command line whose last word is
// being typed, word by word (bash itself runs the completion function).
std::set<std::string> Completed(const std::vector<std::string>& words)
{
    std::string script = "source " + Quote(MODAL_SOURCE_DIR "/packaging/bash-completion/modal-synth-cli") +
        "; COMP_WORDS=(modal-synth-cli";
    for (const std::string& word : words)
        script += " " + Quote(word);
    script +=
        "); COMP_CWORD=" + std::to_string(words.size()) + "; _modal_synth_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("bash -c " + Quote(script)).c_str(), "r"), pclose);
    std::set<std::string> offered;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty()) offered.insert(line);
    }
    return offered;
}

// The completion offers what --help lists, commands and options, and every
// key of the settings after --set.
TEST(Cli, BashCompletionOffersWhatTheProgramTakes)
{
    TempDir dir;
    const CliResult help = RunCli(dir, {"--help"});
    ASSERT_EQ(help.status, 0);
    std::set<std::string> commands;
    std::set<std::string> options;
    std::istringstream text(help.out);
    std::string section;
    for (std::string line; std::getline(text, line);) {
        if (!line.starts_with(" ")) section = line;
        if (!line.starts_with("  ") || line.starts_with("   ")) continue;
        const std::string first = line.substr(2, line.find_first_of(" ,", 2) - 2);
        if (section == "Commands:") commands.insert(first);
        if (section.starts_with("Options")) options.insert(first);
    }
    options.insert("--help"); // "-h, --help"
    EXPECT_EQ(Completed({""}), commands);
    EXPECT_EQ(Completed({"-"}), options);
    std::set<std::string> keys;
    for (const modal::SettingKey& k : modal::kKnownSettingKeys)
        keys.insert(std::string(k.section) + "." + k.key + "=");
    EXPECT_EQ(Completed({"--set", ""}), keys);
    EXPECT_EQ(Completed({"--kernel", ""}), (std::set<std::string>{"auto", "avx512", "avx2", "x87"}));
    EXPECT_EQ(Completed({"export", "--ts", "0.001", "--pre"}), (std::set<std::string>{"--prefilter", "--prewarp"}));
}

struct OptionUse {
    const char* option;
    std::vector<std::string> commands; // the commands --help says it applies to
};

// --csv and --png are taken by the commands --help lists for them and refused
// by the others. A missing settings file under --strict stops a command that
// was taken before it computes anything.
TEST(Cli, OutputOptionsApplyWhereHelpSays)
{
    TempDir dir;
    const std::string help = RunCli(dir, {"--help"}).out;
    const std::pair<const char*, std::vector<std::string>> commands[] = {
        {"sweep", {"sweep"}}, {"alfa", {"alfa", "1"}}, {"response", {"response", "1"}}, {"locus", {"locus"}}};
    for (const char* option : {"--csv", "--png"}) {
        const std::size_t at = help.find(std::string("\n  ") + option + " ");
        ASSERT_NE(at, std::string::npos) << option;
        const std::size_t open = help.find('(', at);
        const std::string listed = help.substr(open, help.find(')', open) - open + 1);
        for (const auto& [name, args] : commands) {
            std::vector<std::string> all = {"--strict", "--settings", "none.txt", option, "out.file"};
            all.insert(all.end(), args.begin(), args.end());
            const CliResult r = RunCli(dir, all);
            const bool applies = listed.find(name) != std::string::npos;
            EXPECT_EQ(r.status, applies ? 65 : 64) << option << " " << name << ": " << r.err;
        }
    }
}

TEST(Cli, FaultInTheSweepKeepsTheLinesAndPoints)
{
    TempDir dir;
    dir.Write("s.txt", WithEveryKey("[alfa]\nalfa1=-1\nalfa2=1\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "--csv", "p.csv", "sweep"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Floating point division by zero.\n");
    EXPECT_TRUE(r.out.ends_with("Выполняю расчет...\n")) << r.out;
    const std::string csv = ReadAll(dir.path() / "p.csv");
    EXPECT_TRUE(csv.starts_with("alfa,e,umax,u0\n-1,")) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2);
}

TEST(Cli, ReadsTheDesktopProgramsSettingsBesideItself)
{
    TempDir dir;
    const auto program = dir.path() / "modal-synth-cli";
    std::filesystem::copy_file(MODAL_CLI_PATH, program);
    dir.Write("modal-synth.txt", "[Data]\nKu=0.5\n");
    const CliResult r = RunCli(dir, {"alfa", "1"}, "C.UTF-8", program.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Ku=0.500"), std::string::npos) << r.out;
}

TEST(Cli, NumbersFollowTheLocaleOfTheEnvironment)
{
    TempDir dir;
    dir.Write("s.txt", "[Data]\nKu=0,5\nu0=0.5\n");
    const CliResult comma = RunCli(dir, {"--settings", "s.txt", "alfa", "0,5"}, "ru_RU.UTF-8");
    EXPECT_EQ(comma.status, 0) << comma.err;
    // Ku in the system format is read; u0 with a point is not, and the log keeps its points.
    EXPECT_NE(comma.out.find("Ku=0.500 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=0.100"), std::string::npos)
        << comma.out;
    EXPECT_NE(comma.out.find("alfa=0.50000"), std::string::npos);

    const CliResult point = RunCli(dir, {"--settings", "s.txt", "alfa", "0,5"}, "C.UTF-8");
    EXPECT_EQ(point.status, 2);
}

struct NegativeCase {
    const char* name;
    std::vector<std::string> args; // ends with the alfa text
    const char* locale;
    const char* plain; // the same alfa spelt with a digit before the separator
};

class CliNegativeAlfa : public testing::TestWithParam<NegativeCase> { };

// A text that begins with a minus sign is the alfa, not an option.
TEST_P(CliNegativeAlfa, IsTheNumberItSpells)
{
    TempDir dir;
    std::string settings = WithEveryKey("");
    if (std::string_view(GetParam().locale).starts_with("ru_RU"))
        std::replace(settings.begin(), settings.end(), '.', ',');
    dir.Write("s.txt", settings);
    std::vector<std::string> args{"--settings", "s.txt"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliResult r = RunCli(dir, args, GetParam().locale);
    args.back() = GetParam().plain;
    const CliResult plain = RunCli(dir, args, GetParam().locale);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Для степени устойчивости alfa=-0.50000 Ke="), std::string::npos) << r.out;
    EXPECT_EQ(r.out, plain.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliNegativeAlfa,
    testing::Values(NegativeCase{"Point", {"alfa", "-.5"}, "C.UTF-8", "-0.5"},
        NegativeCase{"Comma", {"alfa", "-,5"}, "ru_RU.UTF-8", "-0,5"},
        NegativeCase{"Response", {"response", "-.5"}, "C.UTF-8", "-0.5"},
        NegativeCase{"OptionsAround", {"--jobs", "1", "alfa", "--strict", "-.5"}, "C.UTF-8", "-0.5"},
        NegativeCase{"AfterDoubleDash", {"alfa", "--", "-.5"}, "C.UTF-8", "-0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, BundledSettingsSweep)
{
    TempDir dir;
    const CliResult r = RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "sweep"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with("Для оптимальной степени устойчивости alfaопт=3.70000 Ke=20.26118 b2=0.1500405520 "
                                "b1=0.7121001482\n"))
        << r.out;
}

// A sweep of the default loop over many small alfa steps: it runs far longer
// than any test waits, so it is always stopped mid-way.
const char* const kEndlessSweep = "[alfa]\nalfa1=0.5\nalfa2=5\nalfastep=0.00001\n[Data]\nu0=1000\n";

// In a child process: becomes the command line with args (127 when it cannot).
[[noreturn]] void ExecCli(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(MODAL_CLI_PATH)};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(MODAL_CLI_PATH, argv.data());
    _exit(127);
}

// Starts the command line in dir with stdout and stderr to files; inChild
// runs in the new process just before the program starts.
pid_t StartCli(const TempDir& dir, const std::vector<std::string>& args, const std::function<void()>& inChild = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        if (inChild) inChild();
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        ExecCli(args);
    }
    return pid;
}

// Waits until the file holds text (the sweep has begun), at most a minute.
bool WaitFor(const std::filesystem::path& file, const std::string& text)
{
    for (int i = 0; i < 600; ++i) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Files of the folder other than those the test made.
std::vector<std::string> Leftovers(const TempDir& dir, const std::vector<std::string>& expected)
{
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

struct StopCase {
    const char* name;
    int signal;
    int status;
};

class CliStop : public testing::TestWithParam<StopCase> { };

// The old file stays whole while the sweep runs; a stop writes the rows done.
TEST_P(CliStop, KeepsTheRowsDone)
{
    TempDir dir;
    dir.Write("s.txt", kEndlessSweep);
    dir.Write("points.csv", "old\n");
    const pid_t pid = StartCli(dir, {"sweep", "--settings", "s.txt", "--csv", "points.csv", "--json", "r.json"});
    ASSERT_TRUE(WaitFor(dir.path() / "stdout.txt", "Выполняю расчет...\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(ReadAll(dir.path() / "points.csv"), "old\n");
    kill(pid, GetParam().signal);
    int raw = 0;
    waitpid(pid, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), GetParam().status);

    EXPECT_TRUE(ReadAll(dir.path() / "stdout.txt").ends_with("Выполняю расчет...\n"));
    const std::string csv = ReadAll(dir.path() / "points.csv");
    ASSERT_TRUE(csv.starts_with("alfa,e,umax,u0\n0.5,")) << csv;
    const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
    EXPECT_GT(rows, 0);
    const auto json = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
    EXPECT_EQ(json["points"].size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(json["report"]["ended"], "stopped");
    EXPECT_EQ(json["report"]["found"], false);
    EXPECT_EQ(
        Leftovers(dir, {"s.txt", "points.csv", "r.json", "stdout.txt", "stderr.txt"}), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStop,
    testing::Values(StopCase{"Sigint", SIGINT, 130}, StopCase{"Sigterm", SIGTERM, 143}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader of stdout goes away while the sweep is silent: the sweep ends
// at its next alfa, and the outputs are left as they were.
TEST(Cli, ClosedPipeEndsTheSweepAndKeepsTheOldFile)
{
    TempDir dir;
    dir.Write("s.txt", kEndlessSweep);
    dir.Write("points.csv", "old\n");
    const std::string command = "cd " + Quote(dir.path().string()) + " && (timeout 120 " + Quote(MODAL_CLI_PATH) +
        " --settings s.txt --csv points.csv sweep 2>stderr.txt; echo $? >status.txt) | head -n 1 >stdout.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadAll(dir.path() / "stdout.txt"), "Расчет будет выполнен для следующих исходных данных:\n");
    EXPECT_EQ(ReadAll(dir.path() / "status.txt"), "74\n");
    // After the notice of a long sweep, when the sweep got as far as starting.
    const std::string err = ReadAll(dir.path() / "stderr.txt");
    EXPECT_TRUE(err.ends_with("modal-synth-cli: Cannot write to stdout: Broken pipe\n")) << err;
    EXPECT_EQ(ReadAll(dir.path() / "points.csv"), "old\n");
    EXPECT_EQ(
        Leftovers(dir, {"s.txt", "points.csv", "stdout.txt", "stderr.txt", "status.txt"}), std::vector<std::string>());
}

struct FullCase {
    const char* name;
    std::vector<std::string> args; // an option and its file
    const char* redirect;
    int status;
    const char* err;
};

class CliFullDevice : public testing::TestWithParam<FullCase> { };

TEST_P(CliFullDevice, NamesTheFileAndTheReason)
{
    TempDir dir;
    std::string command = "cd ";
    command += Quote(dir.path().string()) + " && " + Quote(MODAL_CLI_PATH) + " --settings s.txt";
    for (const auto& a : GetParam().args) {
        command += ' ';
        command += Quote(a);
    }
    command += std::string(" sweep ") + GetParam().redirect + " 2>stderr.txt";
    dir.Write("s.txt", WithEveryKey("[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n"));
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), GetParam().status);
    // The log goes to stderr when the data takes stdout.
    const std::string err = ReadAll(dir.path() / "stderr.txt");
    EXPECT_TRUE(err.ends_with(GetParam().err)) << err;
    EXPECT_EQ(
        std::count(err.begin(), err.end(), '\n'), GetParam().args.size() == 2 && GetParam().args[1] == "-" ? 11 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFullDevice,
    testing::Values(FullCase{"Csv", {"--csv", "/dev/full"}, ">/dev/null", 73,
                        "modal-synth-cli: Cannot write /dev/full: No space left on device\n"},
        FullCase{"Json", {"--json", "/dev/full"}, ">/dev/null", 73,
            "modal-synth-cli: Cannot write /dev/full: No space left on device\n"},
        FullCase{
            "LogOnStdout", {}, ">/dev/full", 74, "modal-synth-cli: Cannot write to stdout: No space left on device\n"},
        FullCase{"CsvOnStdout", {"--csv", "-"}, ">/dev/full", 74,
            "modal-synth-cli: Cannot write to stdout: No space left on device\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, OutputsReplaceTheirFileWhole)
{
    TempDir dir;
    dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n");
    std::filesystem::create_directory(dir.path() / "data");
    dir.Write("data/points.csv", "old\n");
    std::filesystem::permissions(dir.path() / "data/points.csv", std::filesystem::perms(0640));
    std::filesystem::create_symlink("data/points.csv", dir.path() / "link.csv");

    const CliResult r = RunCli(dir, {"--settings", "s.txt", "--csv", "link.csv", "sweep"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The link still points where it did, and the file keeps its permissions.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.csv"));
    EXPECT_TRUE(ReadAll(dir.path() / "data/points.csv").starts_with("alfa,e,umax,u0\n0.5,"));
    EXPECT_EQ(std::filesystem::status(dir.path() / "data/points.csv").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(Leftovers(dir, {"s.txt", "data", "link.csv", "stdout.txt", "stderr.txt"}), std::vector<std::string>());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "data"), {}), 1);
}

struct OwnDescriptorCase {
    const char* name;
    const char* command; // the options and command, then the shell's redirections (the last one counts)
    const char* before; // what r.log holds after its old line, before the JSON
};

class CliOwnDescriptor : public testing::TestWithParam<OwnDescriptorCase> { };

// A path that names one of the program's own descriptors is written through
// it, after what went there before: the file behind it is never replaced.
TEST_P(CliOwnDescriptor, WritesThroughItInOrder)
{
    TempDir dir;
    dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n");
    dir.Write("r.log", "old\n");
    const std::string command = "cd " + Quote(dir.path().string()) + " && " + Quote(MODAL_CLI_PATH) +
        " --settings s.txt 2>>stderr.txt " + GetParam().command;
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadAll(dir.path() / "stderr.txt");
    const std::string log = ReadAll(dir.path() / "r.log");
    const std::string start = std::string("old\n") + GetParam().before;
    ASSERT_TRUE(log.starts_with(start)) << log.substr(0, 400);
    const std::size_t json = log.find("\n{\n", start.size() - 1);
    ASSERT_NE(json, std::string::npos) << log.substr(0, 400);
    EXPECT_FALSE(nlohmann::json::parse(log.substr(json + 1))["command"].is_null());
    EXPECT_EQ(Leftovers(dir, {"s.txt", "r.log", "stderr.txt"}), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Paths, CliOwnDescriptor,
    testing::Values(OwnDescriptorCase{"DevStdoutAppended", "--json /dev/stdout alfa 2 >>r.log",
                        "Расчет будет выполнен для следующих исходных данных:\n"},
        OwnDescriptorCase{"DevStderrAppended", "--json /dev/stderr alfa 2 >/dev/null 2>>r.log", ""},
        OwnDescriptorCase{"ProcSelfFd", "--json /proc/self/fd/3 alfa 2 >/dev/null 3>>r.log", ""},
        OwnDescriptorCase{"ThroughAPipe", "--json /dev/stdout alfa 2 | cat >>r.log",
            "Расчет будет выполнен для следующих исходных данных:\n"},
        OwnDescriptorCase{"DashThenDevStdout", "--csv - --json /dev/stdout sweep >>r.log", "alfa,e,umax,u0\n0.5,"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    // Makes the output (or what stands in its place) in the shared folder,
    // as root, before the program runs there as an unprivileged user.
    std::function<void(const std::filesystem::path& folder)> make;
    std::string output;
    int status;
    std::string err;
};

class CliUnprivileged : public testing::TestWithParam<RefusalCase> { };

// Runs the program in folder as the user nobody when the test is root (as
// itself otherwise); returns the exit status, or -1 when it could not start.
int RunAsUnprivileged(const std::filesystem::path& folder, const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        ExecCli(args);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw) && WEXITSTATUS(raw) < 126 ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// What a shell's ">" would refuse, the program refuses, and leaves the file
// (or the link) as it was; the longest file name a folder allows works.
TEST_P(CliUnprivileged, RefusesWhatAShellWould)
{
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const std::filesystem::path folder = dir.path() / "shared";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0777));
    dir.Write("shared/s.txt", WithEveryKey("[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n"));
    GetParam().make(folder);
    if (IsSkipped()) return;
    const std::vector<std::string> namesBefore = NamesIn(folder);
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(folder / GetParam().output));
    const std::string old = existed ? ReadAll(folder / GetParam().output) : "";
    struct stat before { };
    lstat((folder / GetParam().output).c_str(), &before);

    const int status = RunAsUnprivileged(folder, {"--settings", "s.txt", "--csv", GetParam().output, "sweep"});
    if (status < 0) GTEST_SKIP() << "the program cannot run as an unprivileged user from " << MODAL_CLI_PATH;

    EXPECT_EQ(status, GetParam().status);
    EXPECT_EQ(ReadAll(folder / "stderr.txt"), GetParam().err);
    struct stat after { };
    lstat((folder / GetParam().output).c_str(), &after);
    if (GetParam().status != 0) {
        // Refused: the same file or link, as it was.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (existed && !S_ISLNK(before.st_mode)) {
            EXPECT_EQ(ReadAll(folder / GetParam().output), old);
        }
    } else {
        EXPECT_TRUE(ReadAll(folder / GetParam().output).starts_with("alfa,e,umax,u0\n0.5,"));
    }
    // Nothing new beside it: no temporary file, no file where a link pointed.
    std::vector<std::string> expected = namesBefore;
    expected.insert(
        expected.end(), {"stdout.txt", "stderr.txt", GetParam().output.substr(0, GetParam().output.find('/'))});
    std::vector<std::string> names = NamesIn(folder);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(names, expected);
}

void MakeFile(const std::filesystem::path& file, const std::string& content, unsigned mode, uid_t owner)
{
    std::ofstream(file, std::ios::binary) << content;
    std::filesystem::permissions(file, std::filesystem::perms(mode));
    if (geteuid() == 0) {
        EXPECT_EQ(chown(file.c_str(), owner, owner), 0);
    }
}

const std::string kLongestName = std::string(251, 'n') + ".csv";

INSTANTIATE_TEST_SUITE_P(Cases, CliUnprivileged,
    testing::Values(RefusalCase{"AnotherUsersFile",
                        [](const auto& folder) {
                            if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
                            MakeFile(folder / "p.csv", "old\n", 0644, 0);
                        },
                        "p.csv", 73, "modal-synth-cli: Cannot write p.csv: Permission denied\n"},
        RefusalCase{"OwnReadOnlyFile", [](const auto& folder) { MakeFile(folder / "p.csv", "old\n", 0444, 65534); },
            "p.csv", 73, "modal-synth-cli: Cannot write p.csv: Permission denied\n"},
        RefusalCase{"NewFileInAFolderNotWritable",
            [](const auto& folder) {
                std::filesystem::create_directory(folder / "locked");
                std::filesystem::permissions(folder / "locked", std::filesystem::perms(0555));
            },
            "locked/p.csv", 73, "modal-synth-cli: Cannot write locked/p.csv: Permission denied\n"},
        RefusalCase{"LinkToAMissingFile",
            [](const auto& folder) { std::filesystem::create_symlink("missing.csv", folder / "p.csv"); }, "p.csv", 73,
            "modal-synth-cli: Cannot write p.csv: the symbolic link points to a missing file\n"},
        RefusalCase{"LoopOfLinks",
            [](const auto& folder) { std::filesystem::create_symlink("p.csv", folder / "p.csv"); }, "p.csv", 73,
            "modal-synth-cli: Cannot write p.csv: Too many levels of symbolic links\n"},
        RefusalCase{"LongestNameNew", [](const auto&) {}, kLongestName, 0, ""},
        RefusalCase{"LongestNameReplaced",
            [](const auto& folder) { MakeFile(folder / kLongestName, "old\n", 0644, 65534); }, kLongestName, 0, ""},
        RefusalCase{"NameOneShorterReplaced",
            [](const auto& folder) { MakeFile(folder / kLongestName.substr(1), "old\n", 0644, 65534); },
            kLongestName.substr(1), 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The bundled settings over 300 s instead of 10: a trajectory of three
// million steps (about 50 MB, more than the program needs to start), whose
// CSV text (about 120 MB) takes a second to make.
std::string LongResponseSettings()
{
    std::string settings = modal::test::kBundledExample;
    settings.replace(settings.find("tfinite=10"), 10, "tfinite=300");
    return settings;
}

struct LimitCase {
    const char* name;
    int resource;
    rlim_t limit;
    std::vector<std::string> args;
    int status;
    std::string err; // the end of stderr
};

class CliLimit : public testing::TestWithParam<LimitCase> { };

// Out of memory, or over the file size limit: a clear message and status, and
// the old file stays whole with nothing left beside it.
TEST_P(CliLimit, ReportsAndKeepsTheOldFile)
{
    TempDir dir;
    dir.Write("s.txt", LongResponseSettings());
    dir.Write("t.csv", "old\n");
    const LimitCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory at start: under an address-space limit the program cannot start.
    if (c.resource == RLIMIT_AS) GTEST_SKIP() << "an address-space limit does not apply under AddressSanitizer";
#endif
    const pid_t pid = StartCli(dir, c.args, [&c] {
        std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it
        const rlimit limit{c.limit, c.limit};
        setrlimit(c.resource, &limit);
    });
    int raw = 0;
    waitpid(pid, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    const std::string err = ReadAll(dir.path() / "stderr.txt");
    EXPECT_TRUE(err.ends_with(c.err)) << err;
    EXPECT_EQ(ReadAll(dir.path() / "t.csv"), "old\n");
    EXPECT_EQ(Leftovers(dir, {"s.txt", "t.csv", "stdout.txt", "stderr.txt"}), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliLimit,
    // The run's trajectory, the ideal response and the real loop's trace take
    // about 200 MB at tfinite=300; the CSV's text does not fit beside them.
    testing::Values(LimitCase{"MemoryForTheCsvText", RLIMIT_AS, 320 << 20,
                        {"--settings", "s.txt", "response", "3.7", "--csv", "t.csv"}, 71,
                        "modal-synth-cli: Cannot write t.csv: out of memory\n"},
        LimitCase{"MemoryForTheRun", RLIMIT_AS, 40 << 20, {"--settings", "s.txt", "response", "3.7", "--csv", "t.csv"},
            71,
            "modal-synth-cli: out of memory\n"
            "modal-synth-cli: --csv t.csv not written: the command ran out of memory\n"},
        LimitCase{"FileSize", RLIMIT_FSIZE, 4096, {"--settings", "s.txt", "response", "3.7", "--csv", "t.csv"}, 73,
            "modal-synth-cli: Cannot write t.csv: File too large\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file the process has open in dir other than its stdout and stderr
// and the settings it reads, or an empty path.
std::string FileBeingWritten(pid_t pid, const TempDir& dir)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with(dir.path().string() + "/") && !target.ends_with("/stdout.txt") &&
            !target.ends_with("/stderr.txt") && !target.ends_with("/s.txt")) {
            return target;
        }
    }
    return {};
}

class CliSignalWhileWriting : public testing::TestWithParam<StopCase> { };

// A signal that ends the program while it writes an output removes the
// temporary file; the old file stays as it was.
TEST_P(CliSignalWhileWriting, RemovesTheTemporaryFile)
{
    TempDir dir;
    dir.Write("s.txt", LongResponseSettings());
    dir.Write("t.csv", "old\n");
    const pid_t pid = StartCli(dir, {"--settings", "s.txt", "response", "3.7", "--csv", "t.csv"});
    // However long the run takes before it writes (minutes under a
    // sanitizer): until the output is open or the process has ended.
    std::string writing;
    int raw = 0;
    while (writing.empty()) {
        if (waitpid(pid, &raw, WNOHANG) == pid) break;
        writing = FileBeingWritten(pid, dir);
        if (writing.empty()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_FALSE(writing.empty()) << "the output was never seen being written";
    kill(pid, GetParam().signal);
    waitpid(pid, &raw, 0);
    // Ended by the signal, as its default action would.
    ASSERT_TRUE(WIFSIGNALED(raw));
    EXPECT_EQ(WTERMSIG(raw), GetParam().signal);
    EXPECT_EQ(ReadAll(dir.path() / "t.csv"), "old\n");
    EXPECT_EQ(Leftovers(dir, {"s.txt", "t.csv", "stdout.txt", "stderr.txt"}), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalWhileWriting,
    testing::Values(
        StopCase{"Sigint", SIGINT, 130}, StopCase{"Sigterm", SIGTERM, 143}, StopCase{"Sighup", SIGHUP, 129}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings file named through a link or a second hard link is still the
// settings file; it is refused before anything runs and stays as it was.
TEST(Cli, RefusesToWriteOverTheSettingsByAnotherName)
{
    TempDir dir;
    const std::string settings = "[Data]\nKu=0.5\n";
    dir.Write("s.txt", settings);
    std::filesystem::create_symlink("s.txt", dir.path() / "soft.txt");
    std::filesystem::create_hard_link(dir.path() / "s.txt", dir.path() / "hard.txt");
    for (const char* name : {"soft.txt", "hard.txt"}) {
        for (const char* option : {"--csv", "--json"}) {
            const CliResult r = RunCli(dir, {"--settings", "s.txt", option, name, "sweep"});
            EXPECT_EQ(r.status, 64) << option << ' ' << name;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(ReadAll(dir.path() / "s.txt"), settings);
        }
    }
}

struct StdoutCase {
    const char* name;
    std::vector<std::string> args;
    const char* starts; // the data on stdout
};

class CliDash : public testing::TestWithParam<StdoutCase> { };

// "-" puts the data alone on stdout; the log goes to stderr.
TEST_P(CliDash, PutsTheDataOnStdoutAndTheLogOnStderr)
{
    TempDir dir;
    dir.Write("s.txt", WithEveryKey("[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n"));
    const CliResult r = RunCli(dir, GetParam().args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(GetParam().starts)) << r.out;
    EXPECT_EQ(r.out.find("Расчет"), std::string::npos);
    EXPECT_TRUE(r.err.starts_with("Расчет будет выполнен для следующих исходных данных:\n")) << r.err;
    EXPECT_EQ(Leftovers(dir, {"s.txt", "stdout.txt", "stderr.txt"}), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliDash,
    testing::Values(StdoutCase{"Csv", {"--settings", "s.txt", "--csv", "-", "sweep"}, "alfa,e,umax,u0\n0.5,"},
        StdoutCase{"JsonOfSweep", {"--settings", "s.txt", "sweep", "--json", "-"}, "{\n"},
        StdoutCase{"JsonOfAlfa", {"--settings", "s.txt", "--json", "-", "alfa", "2"}, "{\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Options after the command, or between the command and its text, do what
// they do in front of it.
TEST(Cli, OptionsStandBeforeOrAfterTheCommand)
{
    TempDir dir;
    dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n");
    const CliResult before = RunCli(dir, {"--settings", "s.txt", "--csv", "a.csv", "sweep"});
    const CliResult after = RunCli(dir, {"sweep", "--settings", "s.txt", "--csv=b.csv"});
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.out, before.out);
    EXPECT_EQ(ReadAll(dir.path() / "b.csv"), ReadAll(dir.path() / "a.csv"));

    const CliResult alfaBefore = RunCli(dir, {"--settings", "s.txt", "alfa", "2"});
    const CliResult alfaBetween = RunCli(dir, {"alfa", "--settings", "s.txt", "2"});
    const CliResult alfaAfter = RunCli(dir, {"alfa", "2", "--settings=s.txt"});
    EXPECT_EQ(alfaBetween.out, alfaBefore.out);
    EXPECT_EQ(alfaAfter.out, alfaBefore.out);
    EXPECT_NE(alfaBefore.out.find("u0=1000.000"), std::string::npos);
    // A negative alfa is text, not an option.
    EXPECT_EQ(RunCli(dir, {"--settings", "s.txt", "alfa", "-2"}).status, 0);
}

float JsonFloat(const nlohmann::json& value)
{
    return static_cast<float>(value.get<double>());
}

std::string Format(const char* format, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

// Every point of the JSON is the CSV's point, bit for bit, and every report
// value prints as the log prints it.
TEST(Cli, JsonOfTheBundledSweepAgreesWithTheLogAndTheCsv)
{
    TempDir dir;
    const CliResult r =
        RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "--csv", "p.csv", "--json", "r.json", "sweep"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
    EXPECT_EQ(json["command"], "sweep");
    EXPECT_EQ(json["version"], MODAL_VERSION);
    EXPECT_EQ(json["settings_file"], MODAL_BUNDLED_SETTINGS);
    EXPECT_EQ(json["settings_found"], true);
    EXPECT_EQ(json["error"], nullptr);
    EXPECT_EQ(JsonFloat(json["parameters"]["Data.Ku"]["value"]), 0.5f);
    EXPECT_EQ(JsonFloat(json["parameters"]["L2P.tay1"]["value"]), 0.001f);
    EXPECT_EQ(JsonFloat(json["parameters"]["Model.factor"]["value"]), 10.0f);

    std::istringstream csv(ReadAll(dir.path() / "p.csv"));
    std::string line;
    std::getline(csv, line);
    std::size_t i = 0;
    for (; std::getline(csv, line); ++i) {
        ASSERT_LT(i, json["points"].size());
        const auto& point = json["points"][i];
        std::istringstream row(line);
        std::string alfa, e, umax;
        std::getline(row, alfa, ',');
        std::getline(row, e, ',');
        std::getline(row, umax, ',');
        EXPECT_EQ(JsonFloat(point["alfa"]), std::stof(alfa)) << line;
        EXPECT_EQ(JsonFloat(point["e"]), std::stof(e)) << line;
        EXPECT_EQ(JsonFloat(point["umax"]), std::stof(umax)) << line;
        // Written as the CSV writes it: the float's shortest text.
        EXPECT_EQ(point["alfa"].dump(), alfa);
    }
    EXPECT_EQ(i, json["points"].size());
    EXPECT_EQ(i, 95u);

    const auto& report = json["report"];
    EXPECT_EQ(report["found"], true);
    EXPECT_EQ(report["ended"], "range_done");
    const auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("Минимум e=" + Format("%.5f", JsonFloat(report["e_min"])) +
        " достигнут при alfa=" + Format("%.3f", JsonFloat(report["alfa_min_e"])) + "\n"));
    EXPECT_TRUE(has("При alfa=" + Format("%.3f", JsonFloat(report["alfa_limit"])) + " max(u)="));
    EXPECT_TRUE(has("Также при alfa=" + Format("%.3f", JsonFloat(report["alfa_limit"])) +
        " e=" + Format("%.3f", JsonFloat(report["e_limit"])) + "\n"));
    EXPECT_TRUE(has("Минимально возможная ошибка e(" + Format("%.3f", JsonFloat(report["alfa_opt"])) +
        ")=" + Format("%.5f", JsonFloat(report["e_opt"])) + "\n"));
    EXPECT_TRUE(has("alfaопт=" + Format("%.5f", JsonFloat(report["alfa_opt"])) +
        " Ke=" + Format("%.5f", JsonFloat(report["Ke"])) + " b2=" + Format("%.10f", JsonFloat(report["b2"])) +
        " b1=" + Format("%.10f", JsonFloat(report["b1"])) + "\n"))
        << r.out;
}

TEST(Cli, JsonAfterAFaultHoldsTheMessageAndThePointsSoFar)
{
    TempDir dir;
    dir.Write("s.txt", "[alfa]\nalfa1=-1\nalfa2=1\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n");
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "--json", "r.json", "sweep"});
    EXPECT_EQ(r.status, 1);
    const auto json = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
    EXPECT_EQ(json["error"], "Floating point division by zero");
    ASSERT_EQ(json["points"].size(), 1u);
    EXPECT_EQ(JsonFloat(json["points"][0]["alfa"]), -1.0f);
    EXPECT_EQ(json["report"]["ended"], "fault");
    EXPECT_EQ(json["report"]["found"], false);
    EXPECT_EQ(json["report"]["Ke"], nullptr);

    const CliResult alfa = RunCli(dir, {"--settings", "s.txt", "--json", "a.json", "alfa", "0"});
    EXPECT_EQ(alfa.status, 1);
    const auto alfaJson = nlohmann::json::parse(ReadAll(dir.path() / "a.json"));
    EXPECT_EQ(alfaJson["command"], "alfa");
    EXPECT_EQ(alfaJson["error"], "Floating point division by zero");
    EXPECT_EQ(alfaJson["Ke"], nullptr);
}

struct EndCase {
    const char* name;
    const char* settings;
    const char* ended;
    bool found;
};

class CliSweepEnd : public testing::TestWithParam<EndCase> { };

TEST_P(CliSweepEnd, JsonSaysHowTheSweepEnded)
{
    TempDir dir;
    dir.Write("s.txt", GetParam().settings);
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "--json", "-", "sweep"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["report"]["ended"], GetParam().ended);
    EXPECT_EQ(json["report"]["found"], GetParam().found);
    EXPECT_EQ(json["report"]["alfa_opt"].is_null(), !GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSweepEnd,
    testing::Values(EndCase{"RangeDone", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n", "range_done", true},
        EndCase{"NoAlfaInRange", "[alfa]\nalfa1=3\nalfa2=2\nalfastep=0.5\n", "range_done", false},
        EndCase{"Diverged", "[alfa]\nalfa1=-1\nalfa2=2\nalfastep=0.5\n", "diverged", false},
        EndCase{"PeakAbove1000", "[Data]\nu0=100000\n[alfa]\nalfa1=9\nalfa2=13\nalfastep=1\n", "peak_above_1000", true},
        EndCase{"StalledAlfaStep", "[alfa]\nalfa1=1\nalfa2=2\nalfastep=1e-9\n", "stalled_step", true},
        // dt stops advancing t long before tfinite.
        EndCase{"StalledTimeStep",
            "[alfa]\nalfa1=1\nalfa2=3\nalfastep=1\n[L2P]\ntay1=0.0009765625\n[Model]\nfactor=1\ntfinite=20000\n",
            "stalled_step", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, JsonOfTheAlfaCommand)
{
    TempDir dir;
    const CliResult r = RunCli(dir, {"--settings", "absent.txt", "--json", "-", "alfa", "2"});
    EXPECT_EQ(r.status, 0);
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["settings_found"], false);
    EXPECT_EQ(JsonFloat(json["alfa"]), 2.0f);
    EXPECT_EQ(JsonFloat(json["Ke"]), 8.0f);
    EXPECT_EQ(JsonFloat(json["b2"]), 0.625f);
    EXPECT_EQ(Format("%.5f", JsonFloat(json["b1"])), "0.25000");
    EXPECT_EQ(JsonFloat(json["parameters"]["Data.x1"]["value"]), 0.1f);

    const CliResult bad = RunCli(dir, {"--settings", "absent.txt", "--json", "-", "alfa", "abc"});
    EXPECT_EQ(bad.status, 2);
    const auto badJson = nlohmann::json::parse(bad.out);
    EXPECT_EQ(badJson["error"], "Надо указать степень устойчивости");
    EXPECT_EQ(badJson["alfa"], nullptr);
}

// Bytes that are not UTF-8, in the settings file's name and in its text,
// reach the JSON as U+FFFD, one for each byte; the JSON stays valid.
TEST(Cli, JsonOfTextThatIsNotUtf8)
{
    TempDir dir;
    dir.Write("s\xfe.txt", WithEveryKey("[Data]\nx1=\xff\xc3\xa9\xe2\x82\n"));
    for (const std::vector<std::string>& command :
        {std::vector<std::string>{"alfa", "1"}, {"sweep"}, {"response", "abc"}}) {
        std::vector<std::string> args{"--settings", "s\xfe.txt", "--json", "r.json"};
        args.insert(args.end(), command.begin(), command.end());
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, command[0] == "response" ? 2 : 0) << r.err;
        const auto json = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
        EXPECT_EQ(json["settings_file"], "s\xEF\xBF\xBD.txt");
        ASSERT_EQ(json["findings"].size(), 1u);
        EXPECT_TRUE(json["findings"][0].get<std::string>().starts_with(
            "x1: \"\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\" is not a number"))
            << json["findings"][0];
    }
}

// After a fault in the design check, the JSON keeps the coefficients the log
// printed; a run that was abandoned has no error to give.
TEST(Cli, JsonOfAResponseKeepsWhatTheLogPrinted)
{
    TempDir dir;
    dir.Write("s.txt", WithEveryKey("[L2P]\ntay2=0\n"));
    const CliResult fault = RunCli(dir, {"--settings", "s.txt", "--json", "-", "response", "2"});
    EXPECT_EQ(fault.status, 1);
    const auto json = nlohmann::json::parse(fault.out);
    EXPECT_EQ(json["error"], "Invalid floating point operation");
    ASSERT_TRUE(json["Ke"].is_number()) << json;
    EXPECT_NE(fault.err.find("Для степени устойчивости alfa=" + Format("%.5f", JsonFloat(json["alfa"])) +
                  " Ke=" + Format("%.5f", JsonFloat(json["Ke"])) + " b2=" + Format("%.5f", JsonFloat(json["b2"])) +
                  " b1=" + Format("%.5f", JsonFloat(json["b1"])) + "\n"),
        std::string::npos)
        << fault.err;
    EXPECT_EQ(json["completed"], nullptr);
    EXPECT_EQ(json["poles"], nullptr);

    const CliResult abandoned = RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "--json", "-", "response", "-1"});
    EXPECT_EQ(abandoned.status, 0) << abandoned.err;
    const auto run = nlohmann::json::parse(abandoned.out);
    EXPECT_EQ(run["completed"], false);
    EXPECT_EQ(run["e"], nullptr);
    EXPECT_TRUE(run["umax"].is_number());
}

// The JSON is written as it goes, laid out as nlohmann's dump(2) lays out
// the same value, byte for byte.
TEST(JsonText, WritesWhatNlohmannDumps)
{
    const auto asRead = [](float value) {
        char text[32];
        double number = 0;
        std::from_chars(text, std::to_chars(text, text + sizeof text, value).ptr, number);
        return number;
    };
    const float floats[] = {0.5f, 1e-5f, -0.0f, 3.4028235e38f, 1e-45f, 10.0f, 0.1f, 3.6999986f, -1234567.9f,
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    const double doubles[] = {0.999679, -3.2195e-300, 1e21, 123456789012345680.0, 5e-324};
    const std::string text = "a\"b\\c\n\t\b\f\r\x01\x1f\x7f \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";

    nlohmann::ordered_json expected;
    modal::cli::JsonText json;
    json.BeginObject();
    expected["text"] = text;
    json.Key("text");
    json.String(text);
    expected["floats"] = nlohmann::ordered_json::array();
    json.Key("floats");
    json.BeginArray();
    for (const float f : floats) {
        expected["floats"].push_back(std::isfinite(f) ? nlohmann::ordered_json(asRead(f)) : nlohmann::ordered_json());
        json.Float(f);
    }
    json.EndArray();
    expected["doubles"] = nlohmann::ordered_json::array();
    json.Key("doubles");
    json.BeginArray();
    for (const double d : doubles) {
        expected["doubles"].push_back(d);
        json.Double(d);
    }
    json.EndArray();
    expected["integers"] = {-12, std::numeric_limits<std::int64_t>::max()};
    json.Key("integers");
    json.BeginArray();
    json.Integer(-12);
    json.Integer(std::numeric_limits<std::int64_t>::max());
    json.EndArray();
    expected["flags"] = {{"yes", true}, {"no", false}, {"none", nullptr}};
    json.Key("flags");
    json.BeginObject();
    json.Key("yes");
    json.Bool(true);
    json.Key("no");
    json.Bool(false);
    json.Key("none");
    json.Null();
    json.EndObject();
    expected["empty array"] = nlohmann::ordered_json::array();
    json.Key("empty array");
    json.BeginArray();
    json.EndArray();
    expected["empty object"] = nlohmann::ordered_json::object();
    json.Key("empty object");
    json.BeginObject();
    json.EndObject();
    expected["nested"] = {{1.5, -2.5}, nlohmann::ordered_json::array(), {{"k\x01", 1}}};
    json.Key("nested");
    json.BeginArray();
    json.BeginArray();
    json.Double(1.5);
    json.Double(-2.5);
    json.EndArray();
    json.BeginArray();
    json.EndArray();
    json.BeginObject();
    json.Key("k\x01");
    json.Integer(1);
    json.EndObject();
    json.EndArray();
    json.EndObject();
    EXPECT_EQ(json.Finish(), expected.dump(2) + "\n");
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::string valid;
};

class ValidUtf8 : public testing::TestWithParam<Utf8Case> { };

// Each byte outside a well-formed sequence becomes U+FFFD; the rest stays.
TEST_P(ValidUtf8, ReplacesEachBadByte)
{
    const std::string valid = modal::cli::ValidUtf8(GetParam().text);
    EXPECT_EQ(valid, GetParam().valid);
    modal::cli::JsonText json;
    json.String(GetParam().text);
    EXPECT_EQ(nlohmann::json::parse(json.Finish()).get<std::string>(), GetParam().valid);
}

const std::string kBad = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(Cases, ValidUtf8,
    testing::Values(Utf8Case{"Ascii", "x1=0.5", "x1=0.5"},
        Utf8Case{"EveryLength", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        Utf8Case{"Latin1", "caf\xE9!", "caf" + kBad + "!"},
        Utf8Case{"StrayContinuation", "\x80x\xBF", kBad + "x" + kBad}, Utf8Case{"CutSequence", "\xE2\x82", kBad + kBad},
        Utf8Case{"CutAtTheEnd", "a\xF0\x9F\x98", "a" + kBad + kBad + kBad},
        Utf8Case{"Overlong", "\xC0\xAF\xE0\x80\xAF", kBad + kBad + kBad + kBad + kBad},
        Utf8Case{"Surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
        Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
        Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}, Utf8Case{"Ff", "\xFF\xFE", kBad + kBad}),
    [](const auto& info) { return std::string(info.param.name); });

// Drawing needs Qt; the command line loads it only for a picture.
TEST(Cli, LinksNoQt)
{
    TempDir dir;
    const std::string command = "ldd " + Quote(MODAL_CLI_PATH) + " >" + Quote((dir.path() / "ldd.txt").string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string libraries = ReadAll(dir.path() / "ldd.txt");
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

// A copy of the program in dir/bin, where no picture module stands beside
// it, and a short sweep's settings in dir/s.txt.
std::filesystem::path ProgramWithoutItsModule(const TempDir& dir)
{
    std::filesystem::create_directory(dir.path() / "bin");
    const auto program = dir.path() / "bin" / "modal-synth-cli";
    std::filesystem::copy_file(MODAL_CLI_PATH, program);
    dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n");
    return program;
}

// Without the picture module beside it, --png fails with the reason and
// writes nothing, while the rest of the command is done.
TEST(Cli, PictureWithoutTheModule)
{
    TempDir dir;
    const auto program = ProgramWithoutItsModule(dir);
    const CliResult r =
        RunCli(dir, {"--settings", "s.txt", "--png", "c.png", "--csv", "p.csv", "sweep"}, "C.UTF-8", program.string());
    EXPECT_EQ(r.status, 73);
    EXPECT_NE(r.err.find("Cannot write c.png: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("modal-synth-png.so"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "c.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "p.csv"));
}

// The report is all the report command writes: without the module it fails
// at once, before it computes or prints anything.
TEST(Cli, ReportWithoutTheModuleFailsBeforeComputing)
{
    TempDir dir;
    const auto program = ProgramWithoutItsModule(dir);
    const CliResult r = RunCli(
        dir, {"--settings", "s.txt", "report", "--pdf", "r.pdf", "--json", "r.json"}, "C.UTF-8", program.string());
    EXPECT_EQ(r.status, 73);
    EXPECT_EQ(r.out, "");
    // After the findings about the short settings file, the one line that says why.
    EXPECT_TRUE(r.err.ends_with(
        "\nmodal-synth-cli: Cannot write r.pdf: the picture module modal-synth-png.so is not installed\n"))
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.json"));
}

class CliExample : public testing::TestWithParam<const char*> { };

// The example written under a locale reads back under it as written: the
// bundled design, with no finding even under --strict.
TEST_P(CliExample, ReadsBackAsTheBundledDesign)
{
    const std::string locale = GetParam();
    const std::string separator = locale.starts_with("ru_RU") ? "," : ".";
    TempDir dir;
    const CliResult written = RunCli(dir, {"example", "e.txt"}, locale);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out + written.err, "");
    const std::string text = ReadAll(dir.path() / "e.txt");
    EXPECT_NE(text.find("tay1=0" + separator + "001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("factor=10\n"), std::string::npos) << text;

    const CliResult sweep = RunCli(dir, {"--strict", "--settings", "e.txt", "sweep"}, locale);
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    EXPECT_NE(sweep.out.find("alfa**=3.700 < alfa*=9.900, значит aопт=3.700\n"), std::string::npos) << sweep.out;
    EXPECT_NE(sweep.out.find("alfaопт=3.70000 Ke=20.26118 b2=0.1500405520 b1=0.7121001482\n"), std::string::npos)
        << sweep.out;

    // "-" is stdout; a file that is there, even a link to none, is never written over.
    EXPECT_EQ(RunCli(dir, {"example", "-"}, locale).out, text);
    dir.Write("mine.txt", "[Data]\nu0=40\n");
    std::filesystem::create_symlink("missing.txt", dir.path() / "link.txt");
    for (const char* name : {"e.txt", "mine.txt", "link.txt"}) {
        const std::string before = ReadAll(dir.path() / name);
        const CliResult again = RunCli(dir, {"example", name}, locale);
        EXPECT_EQ(again.status, 73) << name;
        EXPECT_EQ(again.err,
            std::string("modal-synth-cli: ") + name +
                " is already there; the example is written only where there is no file\n");
        EXPECT_EQ(ReadAll(dir.path() / name), before) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.txt"));
}

INSTANTIATE_TEST_SUITE_P(Locales, CliExample, testing::Values("C.UTF-8", "ru_RU.UTF-8"), [](const auto& info) {
    const std::string locale = info.param;
    return locale.substr(0, locale.find('.'));
});

TEST(Cli, ExampleReadsNoSettings)
{
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"example"}, "FILE is required"},
        {{"--settings", "s.txt", "example", "e.txt"}, "example reads no settings"},
        {{"example", "e.txt", "--set", "Data.u0=1"}, "example reads no settings"},
        {{"example", "e.txt", "--json", "j.json"}, "--json does not apply to example"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(dir, c.args);
        EXPECT_EQ(r.status, 64) << c.error;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "modal-synth-cli: " + c.error);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "e.txt"));
    }
}

// The settings blocks the documents show read clean under --strict as shown:
// each ```ini block and each indented block that starts with a [Section]
// line. A block without [Data] is a section to add, and is read after the
// example; every block is read by the band study, which reads every section.
TEST(Cli, SettingsBlocksOfTheDocumentsReadClean)
{
    TempDir dir;
    ASSERT_EQ(RunCli(dir, {"example", "example.txt"}).status, 0);
    const std::string example = ReadAll(dir.path() / "example.txt");
    std::vector<std::filesystem::path> documents{std::filesystem::path(MODAL_SOURCE_DIR) / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MODAL_SOURCE_DIR) / "docs")) {
        if (entry.path().extension() == ".md") documents.push_back(entry.path());
    }
    int blocks = 0;
    for (const auto& document : documents) {
        std::istringstream text(ReadAll(document));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string block;
            if (lines[i] == "```ini") {
                for (++i; i < lines.size() && lines[i] != "```"; ++i)
                    block += lines[i] + "\n";
            } else if (lines[i].starts_with("    [") && (i == 0 || lines[i - 1].empty())) {
                for (; i < lines.size() && lines[i].starts_with("    "); ++i)
                    block += lines[i].substr(4) + "\n";
            } else {
                continue;
            }
            ++blocks;
            const std::string where = document.filename().string() + " block " + std::to_string(blocks);
            dir.Write("block.txt", block.find("[Data]") != std::string::npos ? block : example + block);
            const CliResult r = RunCli(dir, {"--strict", "--settings", "block.txt", "band", "1"});
            EXPECT_EQ(r.status, 0) << where << ":\n" << block << r.err;
            EXPECT_EQ(r.err, "") << where;
        }
    }
    EXPECT_GE(blocks, 2);
}

// --set does what the same edit of the file does, echo lines included.
TEST(Cli, SetActsAsTheSameEditOfTheFile)
{
    TempDir dir;
    const std::string base = "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n";
    dir.Write("s.txt", base);
    dir.Write("edited.txt", base + "Ku=0.25\n[Model]\ntfinite=5\n");
    const CliResult edited = RunCli(dir, {"--settings", "edited.txt", "--csv", "e.csv", "sweep"});
    const CliResult set = RunCli(
        dir, {"--settings", "s.txt", "--set", "data.ku=0.25", "sweep", "--set", "Model.tfinite=5", "--csv", "s.csv"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find("Ku=0.250"), std::string::npos) << set.out;
    EXPECT_EQ(set.out, edited.out);
    EXPECT_EQ(ReadAll(dir.path() / "s.csv"), ReadAll(dir.path() / "e.csv"));

    const CliResult json = RunCli(dir, {"--settings", "s.txt", "--set", "Data.Ku=0.25", "--json", "-", "alfa", "1"});
    const auto object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["parameters"]["Data.Ku"]["origin"], "override");
    EXPECT_EQ(object["parameters"]["Data.u0"]["origin"], "file");
    EXPECT_EQ(object["parameters"]["Data.x1"]["origin"], "default");
    EXPECT_EQ(JsonFloat(object["parameters"]["Data.Ku"]["value"]), 0.25f);
}

TEST(Cli, SetReadsNumbersAsTheFileDoes)
{
    TempDir dir;
    const CliResult comma =
        RunCli(dir, {"--settings", "absent.txt", "--set", "Data.Ku=0,5", "alfa", "1"}, "ru_RU.UTF-8");
    EXPECT_EQ(comma.status, 0) << comma.err;
    EXPECT_NE(comma.out.find("Ku=0.500"), std::string::npos) << comma.out;
}

INSTANTIATE_TEST_SUITE_P(Set, CliUsage,
    testing::Values(UsageCase{"UnknownKey", {"--set", "Data.Kuu=1", "sweep"}, "Data.Kuu"},
        UsageCase{"UnknownSection", {"--set", "Date.Ku=1", "sweep"}, "Date.Ku"},
        UsageCase{"NotANumber", {"--set", "Data.Ku=abc", "sweep"}, "Data.Ku"},
        UsageCase{"NoSection", {"--set", "Ku=1", "sweep"}, "--set"},
        UsageCase{"NoValue", {"sweep", "--set", "Data.Ku"}, "--set"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FindingCase {
    const char* name;
    const char* settings; // nullptr: no file
    bool findings;
};

class CliFindings : public testing::TestWithParam<FindingCase> { };

// Findings come on stderr before the log, which stays as it was; under
// --strict they stop the command before it prints anything.
TEST_P(CliFindings, WarnOrStop)
{
    TempDir dir;
    if (GetParam().settings != nullptr) dir.Write("s.txt", GetParam().settings);
    const CliResult plain = RunCli(dir, {"--settings", "s.txt", "alfa", "1"});
    const CliResult strict = RunCli(dir, {"alfa", "1", "--settings", "s.txt", "--strict"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.out.starts_with("Расчет будет выполнен")) << plain.out;
    if (GetParam().findings) {
        EXPECT_TRUE(plain.err.starts_with("modal-synth-cli: warning: ")) << plain.err;
        EXPECT_EQ(strict.status, 65);
        EXPECT_EQ(strict.out, "");
        EXPECT_TRUE(strict.err.starts_with("modal-synth-cli: error: ")) << strict.err;
    } else {
        EXPECT_EQ(plain.err, "");
        EXPECT_EQ(strict.status, 0);
        EXPECT_EQ(strict.out, plain.out);
    }
}

// Files that give every key, with one value that leaves nothing to compute
// or that is longer than a value may be.
const std::string kTfiniteZero = WithEveryKey("[Model]\ntfinite=0\n");
const std::string kX1Negative = WithEveryKey("[Data]\nx1=-1\n");
const std::string kAlfastepZero = WithEveryKey("[alfa]\nalfastep=0\n");
const std::string kLongValue = WithEveryKey("[Model]\ntfinite=" + std::string(2047, '0') + "10000\n");
const std::string kOneKeyAbsent = [] {
    std::string text = WithEveryKey("");
    return text.erase(text.find("tfinite=10\n"), 11);
}();

INSTANTIATE_TEST_SUITE_P(Cases, CliFindings,
    testing::Values(FindingCase{"Missing", nullptr, true}, FindingCase{"UnknownKey", "[Data]\nKuu=0.5\n", true},
        FindingCase{"Empty", "", true}, FindingCase{"OneKeyAbsent", kOneKeyAbsent.c_str(), true},
        FindingCase{"TfiniteZero", kTfiniteZero.c_str(), true}, FindingCase{"X1Negative", kX1Negative.c_str(), true},
        FindingCase{"AlfastepZero", kAlfastepZero.c_str(), true}, FindingCase{"LongValue", kLongValue.c_str(), true},
        FindingCase{"NotANumber", "[Data]\nKu=abc\n", true},
        FindingCase{"Clean",
            "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
            "[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=10\n",
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings file is opened once per command, so the findings and the
// values computed with are those of the same contents, however the file is
// rewritten meanwhile.
TEST(Cli, OpensTheSettingsFileOnce)
{
    TempDir dir;
    const std::string path = dir.Write("s.txt", WithEveryKey(""));
    for (const std::vector<std::string>& command :
        {std::vector<std::string>{"alfa", "1"}, {"sweep"}, {"response", "1"}, {"--strict", "alfa", "1"}}) {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // With the closes watched too, no two opens in a row are merged into one event.
        ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
        std::vector<std::string> args{"--settings", "s.txt", "--json", "r.json"};
        args.insert(args.end(), command.begin(), command.end());
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) != 0) ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        close(watch);
        EXPECT_EQ(opens, 1) << command[0];
    }
}

// On a terminal the sweep shows a progress line, erased before the report;
// the log's bytes are those of a run without a terminal.
TEST(Cli, ProgressLineOnATerminal)
{
    TempDir dir;
    dir.Write("s.txt",
        WithEveryKey(
            "[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.02\n"));
    const std::string command = "cd " + Quote(dir.path().string()) + " && script -qec " +
        Quote(Quote(MODAL_CLI_PATH) + " --jobs 1 --settings s.txt sweep") + " /dev/null >terminal.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string terminal = ReadAll(dir.path() / "terminal.txt");
    const std::size_t line = terminal.find("\ralfa=");
    ASSERT_NE(line, std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" of 47", line), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" left\x1b[K", line), std::string::npos) << terminal;
    const std::size_t erased = terminal.rfind("\r\x1b[K");
    EXPECT_LT(erased, terminal.find("Минимум e="));

    const CliResult plain = RunCli(dir, {"--jobs", "1", "--settings", "s.txt", "sweep"});
    // Only the notes after the report (the refined limit) go to stderr.
    EXPECT_TRUE(plain.err.starts_with("modal-synth-cli: note: the peak control crosses u0=20 between alfa=3.68"))
        << plain.err;
    // Without the progress line and the terminal's line ends, the same text.
    std::string cleaned;
    for (std::size_t i = 0; i < terminal.size();) {
        if (terminal.compare(i, 6, "\ralfa=") == 0) {
            i = terminal.find("\x1b[K", i) + 3;
        } else if (terminal.compare(i, 4, "\r\x1b[K") == 0) {
            i += 4;
        } else if (terminal[i] == '\r') {
            ++i;
        } else {
            cleaned += terminal[i++];
        }
    }
    EXPECT_EQ(cleaned, plain.out + plain.err);
}

// A sweep of hours is announced before it starts, terminal or not, and
// however many threads are asked for: those beyond the cores gain nothing.
TEST(Cli, AnnouncesALongSweep)
{
    for (const char* jobs : {"1", "1000000"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        TempDir dir;
        dir.Write("s.txt", WithEveryKey(kEndlessSweep));
        const pid_t pid = StartCli(dir, {"--jobs", jobs, "--settings", "s.txt", "sweep"});
        ASSERT_TRUE(WaitFor(dir.path() / "stdout.txt", "Выполняю расчет...\n"));
        EXPECT_TRUE(WaitFor(dir.path() / "stderr.txt", "\n"));
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        const std::string err = ReadAll(dir.path() / "stderr.txt");
        EXPECT_TRUE(err.starts_with("modal-synth-cli: this sweep of ")) << err;
        EXPECT_NE(err.find(" runs of 99937 steps may take up to about "), std::string::npos) << err;
    }
}

// The design check on the command line: the lines of alfa TEXT and its own,
// the trajectory as CSV, every JSON key.
TEST(Cli, ResponseWritesTheTrajectoryAndTheFigures)
{
    TempDir dir;
    const CliResult r =
        RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "response", "3.7", "--csv", "t.csv", "--json", "r.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string coefficients = "Для степени устойчивости alfa=3.70000 Ke=20.26120 b2=0.15004 b1=0.71210\n";
    const std::size_t at = r.out.find(coefficients);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_GT(r.out.size(), at + coefficients.size());

    const auto json = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
    for (const char* key : {"command", "version", "settings_file", "parameters", "error", "alfa", "Ke", "b2", "b1",
             "completed", "e", "umax", "umax_t", "u0", "umax_exceeds_u0", "overshoot_pct", "rise_time", "settling_time",
             "q_final", "steps", "poles_designed", "poles", "stable", "dominant", "damping", "euler_spectral_radius"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
    EXPECT_EQ(json["command"], "response");
    EXPECT_EQ(JsonFloat(json["alfa"]), 3.7f);
    EXPECT_EQ(json["stable"], true);
    EXPECT_EQ(json["poles"].size(), 8u);
    EXPECT_EQ(json["poles_designed"].size(), 3u);

    const std::string csv = ReadAll(dir.path() / "t.csv");
    EXPECT_TRUE(csv.starts_with("t,q,u,m4,q_ideal,u_ideal,q_real,u_real,u_applied\n")) << csv.substr(0, 100);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n') - 1, json["steps"].get<std::int64_t>());
}

// The loop beside the run: both sets of margins with every crossover, the
// ideal response's figures and the noise, in the JSON and as lines.
TEST(Cli, ResponseWritesTheMarginsAndTheIdealResponse)
{
    TempDir dir;
    const CliResult r = RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "response", "3.7", "--json", "r.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
    for (const char* set : {"margins", "margins_as_simulated"}) {
        for (const char* key : {"gm", "gm_db", "w_gm", "pm", "w_pm", "dm", "ms", "w_ms", "all"})
            EXPECT_TRUE(json[set].contains(key)) << set << "." << key;
        EXPECT_EQ(json[set]["gm_reduction"], nullptr);
        EXPECT_EQ(json[set]["stable"], true);
    }
    const auto& m = json["margins"];
    EXPECT_NEAR(m["gm"].get<double>(), 35.2, 0.05);
    EXPECT_NEAR(m["gm_db"].get<double>(), 30.9, 0.05);
    EXPECT_NEAR(m["w_gm"].get<double>(), 204, 0.5);
    EXPECT_NEAR(m["pm"].get<double>(), 78.2, 0.05);
    EXPECT_NEAR(m["w_pm"].get<double>(), 8.0, 0.01);
    EXPECT_NEAR(m["dm"].get<double>(), 0.171, 0.001);
    EXPECT_NEAR(m["ms"].get<double>(), 1.056, 0.001);
    ASSERT_EQ(m["all"].size(), 2u);
    EXPECT_EQ(m["all"][0]["kind"], "phase_margin");
    EXPECT_EQ(m["all"][1]["kind"], "gain_margin");
    EXPECT_NEAR(json["margins_as_simulated"]["w_max"].get<double>(), M_PI / 1e-4, 1);
    for (const char* key : {"umax", "umax_t", "overshoot_pct", "rise_time", "settling_time"})
        EXPECT_TRUE(json["ideal"].contains(key)) << key;
    EXPECT_NEAR(json["ideal"]["umax"].get<double>(), 20.2612, 1e-3);
    EXPECT_NEAR(json["u_noise_peak"].get<double>(), 18.1, 0.1);
    EXPECT_GT(json["u_noise_rms"].get<double>(), 0);
    EXPECT_NE(r.out.find("Запасы непрерывного контура: запас по усилению 35.22 (30.94 дБ) на 204.0 рад/с, по фазе "
                         "78.21° на 7.999 рад/с, по запаздыванию 0.1706 с, Ms=1.056 на 65.61 рад/с\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("max|u| расчета задает сам регулятор, а не шум округления\n"), std::string::npos);

    // At alfa 0.5 and factor 20 the peak is rounding noise, and says so.
    const CliResult noisy =
        RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "--set", "Model.factor=20", "response", "0.5"});
    EXPECT_NE(noisy.out.find("раза больше идеального: его задает шум округления m4"), std::string::npos) << noisy.out;
}

// The sweep's log stays as it was; the refined limit comes as notes on
// stderr and in the report, and each point has its ideal peak. With two
// threads the bisection runs beside the sweep, and every output is the same.
TEST(Cli, SweepRefinesTheLimit)
{
    TempDir dir;
    const CliResult r = RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "--jobs", "1", "sweep", "--json", "s.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
        "modal-synth-cli: note: the peak control crosses u0=20 between alfa=3.6840315, which keeps it (max(u)=20, "
        "e=0.80635977, Ke=20, b2=0.1510419, b1=0.7143253), and the next float, 3.6840317, which passes it "
        "(max(u)=20.000004); found by bisection between the grid's alfa=3.5999987 and alfa**=3.6999986, it is a "
        "crossing, not always the largest alfa that keeps u0: the peak is jagged from one float to the next\n"
        "modal-synth-cli: note: alfa**=3.6999986 is the first alfa of the sweep's grid whose peak passed u0; "
        "alfa=3.6840315, below the crossing, keeps the limit\n");
    const std::string written = ReadAll(dir.path() / "s.json");
    const auto json = nlohmann::json::parse(written);
    const auto& report = json["report"];
    EXPECT_EQ(JsonFloat(report["alfa_refined"]), 3.6840315f);
    EXPECT_EQ(JsonFloat(report["Ke_refined"]), 20.0f);
    EXPECT_EQ(JsonFloat(report["umax_refined"]), 20.0f);
    EXPECT_EQ(JsonFloat(report["alfa_refined_above"]), 3.6840317f);
    EXPECT_EQ(JsonFloat(report["umax_refined_above"]), 20.000004f);
    const CliResult two =
        RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "--jobs", "2", "sweep", "--json", "s2.json"});
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, r.out);
    EXPECT_EQ(two.err, r.err);
    EXPECT_EQ(ReadAll(dir.path() / "s2.json"), written);
    for (const char* key : {"e_refined", "b2_refined", "b1_refined"})
        EXPECT_TRUE(report[key].is_number()) << key;
    EXPECT_EQ(JsonFloat(report["alfa_opt"]), 3.6999986f);
    ASSERT_EQ(json["points"].size(), 95u);
    EXPECT_NEAR(json["points"][0]["umax_ideal"].get<double>(), 0.2701, 1e-3);
    EXPECT_NEAR(json["points"][32]["umax_ideal"].get<double>(), 20.2612, 1e-3);

    // No exceedance: the refined keys are null.
    const CliResult wide = RunCli(dir,
        {"--settings", MODAL_BUNDLED_SETTINGS, "--set", "Data.u0=900", "--set", "alfa.alfa2=2", "sweep", "--json",
            "-"});
    ASSERT_EQ(wide.status, 0) << wide.err;
    for (const char* key : {"alfa_refined", "umax_refined", "alfa_refined_above", "umax_refined_above"})
        EXPECT_EQ(nlohmann::json::parse(wide.out)["report"][key], nullptr) << key;
}

TEST(Cli, LocusWritesTheAlfaView)
{
    TempDir dir;
    const CliResult r =
        RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "locus", "--json", "l.json", "--csv", "l.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Граница устойчивости непрерывного контура: alfa=59.539"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Граница устойчивости контура расчета (шаг Эйлера): alfa=57.703"), std::string::npos);
    const auto json = nlohmann::json::parse(ReadAll(dir.path() / "l.json"));
    EXPECT_EQ(json["command"], "locus");
    EXPECT_NEAR(json["boundary_alfa"].get<double>(), 59.54, 0.01);
    EXPECT_NEAR(json["boundary_alfa_as_simulated"].get<double>(), 57.70, 0.01);
    const auto& points = json["points"];
    ASSERT_GT(points.size(), 500u);
    for (const char* key : {"alfa", "poles", "stable", "margins", "umax_ideal"})
        EXPECT_TRUE(points[0].contains(key)) << key;
    EXPECT_EQ(points[0]["poles"].size(), 8u);
    const std::string csv = ReadAll(dir.path() / "l.csv");
    EXPECT_TRUE(csv.starts_with("alfa,Ke,b2,b1,stable,")) << csv.substr(0, 100);
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n') - 1), points.size());
}

TEST(Cli, ResponseFailsAsTheAlfaCommand)
{
    TempDir dir;
    dir.Write("empty.txt", WithEveryKey(""));
    const CliResult bad = RunCli(dir, {"--settings", "empty.txt", "response", "abc", "--json", "-"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(nlohmann::json::parse(bad.out)["error"], "Надо указать степень устойчивости");
    const CliResult fault = RunCli(dir, {"--settings", "empty.txt", "response", "0", "--csv", "t.csv"});
    EXPECT_EQ(fault.status, 1);
    EXPECT_EQ(fault.err,
        "Floating point division by zero.\n"
        "modal-synth-cli: --csv t.csv not written: the command ended before the design check\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "t.csv"));
}

} // namespace
