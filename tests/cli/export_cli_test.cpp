// The export command as a real process: the C it writes compiled by the
// system's C compiler with every warning an error, and run in a closed loop
// against tests/sampled_reference.py's own zero-order-hold plant (scipy's
// matrix exponential, /usr/bin/python3), which must give the command's
// --json response; and the command's arguments.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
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
        ExportCase{"SweepOptimum", {"--ts", "0.001", "--filter", "0.002"}}),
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
        {{"export", "3.7", "--ts", "1e-9", "--filter", "0.001", "--c", "."}, "samples over tfinite; nothing was written"},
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

} // namespace
