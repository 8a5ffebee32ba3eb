// The export command as a real process: the C it writes compiled by the
// system's C compiler with every warning an error, and run in a closed loop
// against tests/sampled_reference.py's own zero-order-hold plant (scipy's
// matrix exponential, /usr/bin/python3), which must give the command's
// --json response, as must the referee's own controller (scipy's bilinear
// map of the continuous law, with the prefilter and pre-warping); and the
// command's arguments.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/test_support.h"

namespace {

using modal::test::CliResult;
using modal::test::Quote;
using modal::test::ReadAll;
using modal::test::RunCli;
using modal::test::TempDir;

struct ExportCase {
    const char* name;
    std::vector<std::string> args; // after "export"
};

class ExportCli : public ::testing::TestWithParam<ExportCase> { };

// "name value" lines of the referee.
std::map<std::string, double> Referee(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/sampled_reference.py " + arguments;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::map<std::string, double> answers;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream line(buffer);
        std::string name;
        double value = 0;
        if (line >> name >> value) answers[name] = value;
    }
    return answers;
}

TEST_P(ExportCli, TheCompiledControllerGivesTheCommandsSampledLoop)
{
    TempDir dir;
    std::vector<std::string> args{"--settings", MODAL_BUNDLED_SETTINGS, "export"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    for (const char* more : {"--c", ".", "--json", "e.json"})
        args.emplace_back(more);
    const CliResult r = RunCli(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("u[k] = "), std::string::npos) << r.out;
    const std::string so = (dir.path() / "controller.so").string();
    const std::string compile = std::string(MODAL_C_COMPILER) +
        " -std=c99 -Wall -Wextra -Werror -pedantic -O2 -fPIC -shared -o " + Quote(so) + " " +
        Quote((dir.path() / "modal_controller.c").string()) + " 2>" + Quote((dir.path() / "cc.txt").string());
    ASSERT_EQ(std::system(compile.c_str()), 0) << ReadAll(dir.path() / "cc.txt");

    const nlohmann::json json = nlohmann::json::parse(ReadAll(dir.path() / "e.json"));
    bool prefiltered = false;
    for (const std::string& arg : GetParam().args)
        prefiltered = prefiltered || arg.find("prefilter") != std::string::npos;
    EXPECT_EQ(json["sampling"].contains("prefilter"), prefiltered);
    double peak = 0;
    for (const double u : json["response"]["u_applied"])
        peak = std::max(peak, std::fabs(u));
    const auto referee = Referee("loop " + Quote(so) + " " + Quote((dir.path() / "e.json").string()));
    ASSERT_EQ(referee.size(), 4u);
    EXPECT_EQ(referee.at("samples"), double(json["response"]["q"].size()));
    EXPECT_LE(referee.at("dq"), 1e-9);
    // The controller's arithmetic, fed the command's own measured y, is the command's.
    EXPECT_LE(referee.at("replay"), 1e-9);
    // In the loop u multiplies the last digits of y (the plant's exponential,
    // scipy's against the program's) by the derivative filter's gain.
    EXPECT_LE(referee.at("du"), 1e-9 * peak);

    // The referee's own discretisation of the continuous law gives the same loop.
    const auto own = Referee("reference " + Quote((dir.path() / "e.json").string()));
    ASSERT_EQ(own.size(), 3u);
    EXPECT_LE(own.at("dq"), 1e-9);
    EXPECT_LE(own.at("du"), 1e-9 * peak);
    const double umax = json["figures"]["sampled"]["umax"].get<double>();
    EXPECT_NEAR(umax, own.at("umax"), 1e-9 * umax);

    const std::string header = ReadAll(dir.path() / "modal_controller.h");
    const std::string ts = "#define MODAL_CONTROLLER_TS ";
    const std::size_t at = header.find(ts);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stod(header.substr(at + ts.size())), json["sampling"]["ts"].get<double>());
    EXPECT_NE(header.find("Settings file SHA-256: " + json["settings_sha256"].get<std::string>()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Setups, ExportCli,
    ::testing::Values(ExportCase{"Alfa37", {"3.7", "--ts", "0.001", "--filter", "0.0005"}},
        ExportCase{"Delayed", {"3.7", "--ts", "0.002", "--filter", "0.001", "--delay"}},
        ExportCase{"SweepOptimum", {"--ts", "0.001", "--filter", "0.002"}},
        ExportCase{"Prefilter", {"3.7", "--ts", "0.001", "--filter", "0.0005", "--prefilter", "0.05"}},
        ExportCase{"PrefilterFromSettings",
            {"3.7", "--ts", "0.002", "--filter", "0.001", "--delay", "--set", "RealLoop.prefilter=0.02"}},
        ExportCase{"Prewarp", {"3.7", "--ts", "0.001", "--filter", "0.0005", "--prewarp", "1000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mistakes in the sampling arguments of export and report are usage errors, before anything is written.
TEST(ExportCli, RefusesWhatGivesNoSampledController)
{
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"export", "3.7", "--ts", "0.001", "--c", "."}, "export needs --filter TD"},
        {{"export", "3.7", "--ts", "0.001", "--filter", "0", "--c", "."}, "--filter \"0\" is not a number of seconds"},
        {{"export", "3.7", "--ts", "-1", "--filter", "0.001", "--c", "."}, "--ts \"-1\" is not a number of seconds"},
        {{"export", "3.7", "--filter", "0.001", "--c", "."}, "export needs --ts SECONDS"},
        {{"export", "3.7", "--ts", "0.001", "--filter", "0.001"}, "export needs --c DIR"},
        {{"alfa", "3.7", "--ts", "0.001"}, "--ts applies to export and report only"},
        {{"response", "3.7", "--delay"}, "--delay applies to export and report only"},
        {{"report", "--pdf", "r.pdf", "--ts", "0.001"}, "report needs --filter TD"},
        {{"report", "--pdf", "r.pdf", "--ts", "0", "--filter", "0.001"}, "--ts \"0\" is not a number of seconds"},
        {{"report", "--pdf", "r.pdf", "--filter", "0.001"}, "--filter needs --ts SECONDS"},
        {{"report", "--pdf", "r.pdf", "--delay"}, "--delay needs --ts SECONDS"},
        {{"report", "--pdf", "r.pdf", "--ts", "0.001", "--filter", "0.001", "--c", "."}, "--c applies to export only"},
        {{"export", "3.7", "--ts", "1e-9", "--filter", "0.001", "--c", "."},
            "samples over tfinite; nothing was written"},
        {{"export", "3.7", "--ts", "0.001", "--filter", "0.001", "--prewarp", "3142", "--c", "."},
            "--prewarp \"3142\" is not a frequency above zero and below pi/Ts = 3141.59 rad/s"},
        {{"export", "3.7", "--ts", "0.001", "--filter", "0.001", "--prewarp", "0", "--c", "."}, "--prewarp \"0\""},
        {{"export", "3.7", "--ts", "0.001", "--filter", "0.001", "--prefilter", "auto", "--c", "."},
            "--prefilter \"auto\" is not none or a number of seconds above zero"},
        {{"response", "3.7", "--prefilter", "0.1"}, "--prefilter applies to export only"},
        {{"alfa", "3.7", "--prewarp", "10"}, "--prewarp applies to export and report only"},
        {{"report", "--pdf", "r.pdf", "--prewarp", "10"}, "--prewarp needs --ts SECONDS"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args{"--settings", MODAL_BUNDLED_SETTINGS};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, 64) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "modal_controller.h"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.pdf"));
    }
}

// An export's JSON (with --c into the same folder) and what it said on stderr.
struct Exported {
    nlohmann::json json;
    std::string header;
    std::string out;
    std::string err;
};

Exported Export(const TempDir& dir, const std::vector<std::string>& more)
{
    std::vector<std::string> args{"--settings", MODAL_BUNDLED_SETTINGS, "export", "3.7", "--ts", "0.001", "--filter",
        "0.0005", "--c", ".", "--json", "e.json"};
    args.insert(args.end(), more.begin(), more.end());
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return {nlohmann::json::parse(ReadAll(dir.path() / "e.json")), ReadAll(dir.path() / "modal_controller.h"), r.out,
        r.err};
}

// Pre-warped at w the sampled controller's frequency response, from r and
// from y, is the continuous law's at w, and not at w / 3 or 3 w; without
// pre-warping it is not at w either.
TEST(ExportCli, PrewarpingMakesTheControllerExactAtItsFrequencyAlone)
{
    TempDir warped, plain;
    const Exported at = Export(warped, {"--prewarp", "1000", "--prefilter", "0.05"});
    EXPECT_EQ(at.json["sampling"]["prewarp"].get<double>(), 1000);
    EXPECT_NE(at.header.find("pre-warped at w = 1000 rad/s"), std::string::npos) << at.header;
    // The table's 4 ms is beyond pi / w: no controller is pre-warped there.
    EXPECT_NE(at.out.find("  Ts 0.004 s: phase margin none, gain margin none, Ms none (no controller at this Ts: the "
                          "pre-warping frequency must be above zero and below pi / Ts)"),
        std::string::npos)
        << at.out;
    const auto exact = Referee("frequency " + Quote((warped.path() / "e.json").string()) + " 1000");
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_LE(exact.at("at"), 1e-9);
    EXPECT_GE(exact.at("below"), 1e-3);
    EXPECT_GE(exact.at("above"), 1e-3);
    Export(plain, {"--prefilter", "0.05"});
    const auto unwarped = Referee("frequency " + Quote((plain.path() / "e.json").string()) + " 1000");
    EXPECT_GE(unwarped.at("at"), 1e-3);
}

// The prefilter's lags on the set point lower the peak control the sampled
// loop asks for, as the referee's own loop measures it.
TEST(ExportCli, ThePrefilterLowersThePeakControl)
{
    TempDir with, without;
    const Exported filtered = Export(with, {"--prefilter", "0.05"});
    Export(without, {});
    const auto peakWith = Referee("reference " + Quote((with.path() / "e.json").string()));
    const auto peakWithout = Referee("reference " + Quote((without.path() / "e.json").string()));
    ASSERT_TRUE(peakWith.count("umax") && peakWithout.count("umax"));
    EXPECT_LT(peakWith.at("umax"), 0.9 * peakWithout.at("umax"));
    EXPECT_EQ(filtered.json["difference_equation"]["states"], 5);
    EXPECT_EQ(filtered.json["sampling"]["prefilter"].get<double>(), 0.05);
}

// [RealLoop] prefilter = auto is resolved as the response command's real loop
// resolves it; --prefilter none overrides it; a [RealLoop] that gives no loop
// gives no prefilter, with the response command's note.
TEST(ExportCli, TheSettingsPrefilterIsTheRealLoops)
{
    TempDir dir;
    const std::vector<std::string> autoTp{"--set", "RealLoop.prefilter=auto"};
    const Exported exported = Export(dir, autoTp);
    std::vector<std::string> args{"--settings", MODAL_BUNDLED_SETTINGS, "response", "3.7", "--json", "r.json"};
    args.insert(args.end(), autoTp.begin(), autoTp.end());
    ASSERT_EQ(RunCli(dir, args).status, 0);
    const nlohmann::json response = nlohmann::json::parse(ReadAll(dir.path() / "r.json"));
    const double tp = response["real_loop"]["prefilter"].get<double>();
    ASSERT_GT(tp, 0);
    EXPECT_EQ(exported.json["sampling"]["prefilter"].get<double>(), tp);

    TempDir overridden;
    const Exported none = Export(overridden, {"--set", "RealLoop.prefilter=auto", "--prefilter", "none"});
    EXPECT_FALSE(none.json["sampling"].contains("prefilter"));
    EXPECT_EQ(none.header.find("MODAL_CONTROLLER_TP"), std::string::npos);

    TempDir problem;
    const std::vector<std::string> noisy{"--set", "RealLoop.prefilter=0.05", "--set", "RealLoop.noise_rms=0.01"};
    const Exported unfiltered = Export(problem, noisy);
    EXPECT_FALSE(unfiltered.json["sampling"].contains("prefilter"));
    args = {"--settings", MODAL_BUNDLED_SETTINGS, "response", "3.7"};
    args.insert(args.end(), noisy.begin(), noisy.end());
    const CliResult r = RunCli(problem, args);
    const std::size_t note = r.err.find("note: no real loop: ");
    ASSERT_NE(note, std::string::npos) << r.err;
    const std::string said = r.err.substr(note, r.err.find('\n', note) - note);
    EXPECT_NE(unfiltered.err.find(said + "; the controller is exported without a prefilter"), std::string::npos)
        << unfiltered.err;
}

} // namespace

// The header and the source are one controller: when the source cannot be
// written, the header is left as it was, or not made, and the command fails.
TEST(ExportCli, TheControllersFilesAreWrittenBothOrNeither)
{
    for (const bool oldHeader : {false, true}) {
        SCOPED_TRACE(oldHeader ? "an earlier header" : "no header");
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "modal_controller.c");
        if (oldHeader) std::ofstream(dir.path() / "modal_controller.h") << "earlier\n";
        const CliResult r = RunCli(dir,
            {"--settings", MODAL_BUNDLED_SETTINGS, "export", "3.7", "--ts", "0.001", "--filter", "0.0005", "--c", "."});
        EXPECT_EQ(r.status, 73);
        EXPECT_NE(r.err.find("modal_controller.c: Is a directory; the controller's files are left as they were"),
            std::string::npos)
            << r.err;
        if (oldHeader) {
            EXPECT_EQ(ReadAll(dir.path() / "modal_controller.h"), "earlier\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "modal_controller.h"));
        }
    }
}

// Without a settings file the design is the defaults': the header names no
// file's digest (the empty file's would name a file that is not there).
TEST(ExportCli, WithoutASettingsFileTheHeaderNamesNoDigest)
{
    TempDir dir;
    const CliResult r = RunCli(dir,
        {"--settings", (dir.path() / "absent.txt").string(), "export", "3.7", "--ts", "0.001", "--filter", "0.0005",
            "--c", "."});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = ReadAll(dir.path() / "modal_controller.h");
    EXPECT_NE(header.find("Settings file SHA-256: none (no settings file could be read; the values are the defaults "
                          "and any --set)"),
        std::string::npos)
        << header;
}
