// The command-line program run as a user runs it: a real process, real
// files, exit codes, stdout and stderr.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

using modal::test::TempDir;

// Wraps the argument in single quotes so the shell passes it as one word with nothing expanded;
// each embedded quote closes the quoting, adds an escaped quote and reopens it, e.g. it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, so a
// missing output file shows up as an empty result.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args, const std::string& locale = "C.UTF-8",
    const std::string& program = MODAL_CLI_PATH)
{
    std::string command = "cd ";
    command += Quote(dir.path().string());
    command += " && env LC_ALL=" + locale + " " + Quote(program);
    for (const auto& a : args) {
        command += ' ';
        command += Quote(a);
    }
    command += " >stdout.txt 2>stderr.txt";
    // std::system returns a wait status: WEXITSTATUS is read only when the process exited
    // normally, and -1 stands for any other ending, such as a signal.
    const int raw = std::system(command.c_str());
    return {
        WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir.path() / "stdout.txt"), ReadAll(dir.path() / "stderr.txt")};
}

// The echo printed before every command when the settings file is absent: every input at its
// default, here mostly 0.100, with dt=0.0001 and tfinite=10.
const std::string kDefaultEcho =
    "Расчет будет выполнен для следующих исходных данных:\n"
    "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=0.100\n"
    "Параметры интегрирования:\n"
    "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек\n";

// alfa runs from 0.5 to 2.1 in steps of 0.5, giving four points: 0.5, 1.0, 1.5 and 2.0. The next
// step, 2.5, is past 2.1.
TEST(Cli, SweepPrintsTheLogAndWritesThePoints)
{
    TempDir dir;
    dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n");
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

    // The CSV holds a header, then one row per swept alfa, in sweep order.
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
        // The classic locale makes the row parse with '.' as the decimal point, whatever locale
        // the test process has.
        row.imbue(std::locale::classic());
        ASSERT_TRUE(row >> alfa >> c1 >> e >> c2 >> umax >> c3 >> u0) << line;
        EXPECT_EQ(alfa, alfas[i]);
        EXPECT_NEAR(e, es[i], 0.0005f);
        EXPECT_GT(umax, 0.0f);
        EXPECT_EQ(u0, 1000.0f);
    }
    // There is no fifth row after the four swept points.
    EXPECT_FALSE(std::getline(csv, line));
}

TEST(Cli, AlfaCommand)
{
    TempDir dir;
    // A settings file that does not exist is not an error: the defaults are used and echoed.
    const CliResult r = RunCli(dir, {"--settings", "absent.txt", "alfa", "2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kDefaultEcho + "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000\n");
}

// status is the expected exit code; err and out are the exact stderr and stdout expected; name
// becomes the test's name.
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
    const CliResult r = RunCli(dir, GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.out, GetParam().out);
}

// A non-numeric or empty alfa exits with 2. alfa 0 and alfa 1e39, which is beyond float's largest
// value of about 3.4e38, exit with 1 and a floating-point message. In every case the echo has
// already been printed.
INSTANTIATE_TEST_SUITE_P(Cases, CliFailure,
    testing::Values(FailureCase{"BadAlfa", {"--settings", "absent.txt", "alfa", "abc"}, 2,
                        "Надо указать степень устойчивости\n", kDefaultEcho},
        FailureCase{"EmptyAlfa", {"--settings", "absent.txt", "alfa", ""}, 2, "Надо указать степень устойчивости\n",
            kDefaultEcho},
        FailureCase{"AlfaZero", {"--settings", "absent.txt", "alfa", "0"}, 1, "Floating point division by zero.\n",
            kDefaultEcho},
        FailureCase{"AlfaBeyondFloat", {"--settings", "absent.txt", "alfa", "1e39"}, 1, "Floating point overflow.\n",
            kDefaultEcho}),
    [](const auto& info) { return std::string(info.param.name); });

// Each malformed command line exits with 64, prints nothing on stdout and shows the usage text on
// stderr. --csv counts as misuse with alfa. --help prints the same usage text on stdout and exits
// with 0.
TEST(Cli, WrongUsage)
{
    TempDir dir;
    const std::vector<std::vector<std::string>> wrong = {{}, {"build"}, {"sweep", "extra"}, {"alfa"},
        {"--csv", "p.csv", "alfa", "1"}, {"--settings"}, {"--bogus", "sweep"}};
    for (const auto& args : wrong) {
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: modal-synth-cli"), std::string::npos);
    }
    const CliResult help = RunCli(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: modal-synth-cli"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

// With alfa from -1 to 1 in steps of 1, a fault stops the sweep. Stdout ends at the progress line,
// with no results. The CSV keeps its header and exactly one row, the one for -1.
TEST(Cli, FaultInTheSweepKeepsTheLinesAndPoints)
{
    TempDir dir;
    dir.Write("s.txt", "[alfa]\nalfa1=-1\nalfa2=1\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n");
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

// Under ru_RU the decimal separator is a comma. Ku=0,5 and the argument 0,5 are read. u0=0.5 is
// not read, so u0 stays at its default of 0.100. Under C.UTF-8 the same argument is rejected with
// status 2.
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

// The bundled settings reach their optimum at alfa 3.7.
TEST(Cli, BundledSettingsSweep)
{
    TempDir dir;
    const CliResult r = RunCli(dir, {"--settings", MODAL_BUNDLED_SETTINGS, "sweep"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with("Для оптимальной степени устойчивости alfaопт=3.70000 Ke=20.26118 b2=0.1500405520 "
                                "b1=0.7121001482\n"))
        << r.out;
}

} // namespace
