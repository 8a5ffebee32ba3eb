// The real loop on the command line, from real runs of modal-synth-cli:
// response's JSON figures and CSV columns against tests/real_loop_reference.py
// (scipy), its lines, --set reaching it, a loop the settings do not give,
// the automatic prefilter at alfa 8, and the sweep's e_real and umax_real.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/real_loop_referee.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using nlohmann::json;
using test::CliResult;
using test::ReadAll;
using test::RunCli;
using test::TempDir;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(text)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The bundled settings with replacements ("tfinite=10" -> "tfinite=0.3") and more sections after them.
std::string SettingsWith(const std::vector<std::pair<std::string, std::string>>& replaced, const std::string& more)
{
    std::string text = test::kBundledExample;
    for (const auto& [from, to] : replaced)
        text.replace(text.find(from), from.size(), to);
    return text + more;
}

// The referee's trace of the loop that response's JSON describes.
struct RefereeTrace {
    std::vector<double> t, q, u, applied;
};

RefereeTrace AskTrace(const TModelParams& p, const json& out, bool noise)
{
    const json& loop = out["real_loop"];
    TControllerCoeffs c;
    c.Ke = out["Ke"].get<float>();
    c.b1 = out["b1"].get<float>();
    c.b2 = out["b2"].get<float>();
    RealLoopSetup s;
    s.saturation = loop["saturation"].get<bool>();
    s.prefilter = loop["prefilter"].get<double>();
    s.disturbanceTime = loop["disturbance_time"].get<double>();
    s.disturbance = loop["load"].get<double>();
    s.noiseRms = noise ? loop["noise_rms"].get<double>() : 0;
    s.noiseSeed = loop["noise_seed"].get<std::int32_t>();
    s.derivativeFilter = loop["derivative_filter"].get<double>();
    RefereeTrace r;
    for (const auto& line : test::AskRealLoopReferee(test::SimQuestion(p, c, s, out["steps"].get<std::int64_t>()))) {
        if (line.size() != 4) continue;
        r.t.push_back(line[0]);
        r.q.push_back(line[1]);
        r.u.push_back(line[2]);
        r.applied.push_back(line[3]);
    }
    return r;
}

double Largest(const std::vector<double>& v)
{
    double m = 0;
    for (const double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

double RmsOfDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size()));
}

struct LoopCase {
    const char* name;
    const char* alfa;
    std::vector<std::pair<std::string, std::string>> replaced;
    std::string section;
    // The beginnings of the lines that close stdout, in order.
    std::vector<std::string> lastLines;
};

class RealLoopResponse : public testing::TestWithParam<LoopCase> { };

// The figures of the JSON and the CSV's columns against scipy's simulation
// of the same loop (the prefilter the program chose, the same noise
// sequence): to 1e-6 of each signal's scale, as the model's own tests hold
// the trace; and the loop's lines close stdout.
TEST_P(RealLoopResponse, AgreesWithTheRefereeAndClosesStdout)
{
    const LoopCase& k = GetParam();
    TempDir dir;
    dir.Write("s.txt", SettingsWith(k.replaced, k.section));
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "response", k.alfa, "--json", "r.json", "--csv", "t.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json out = json::parse(ReadAll(dir.path() / "r.json"));
    const json& loop = out["real_loop"];
    ASSERT_TRUE(loop["problem"].is_null()) << loop;

    TModelParams p = test::BundledParams();
    p.tfinite = out["parameters"]["Model.tfinite"]["value"].get<float>();
    p.factor = out["parameters"]["Model.factor"]["value"].get<decltype(p.factor)>();
    p.dt = static_cast<float>(static_cast<long double>(p.tay1) / p.factor);
    p.f0 = out["parameters"]["Data.f0"]["value"].get<float>();
    p.Kf = out["parameters"]["Data.Kf"]["value"].get<float>();
    const RefereeTrace ref = AskTrace(p, out, true);
    const auto steps = out["steps"].get<std::size_t>();
    ASSERT_EQ(ref.q.size(), steps + 1) << "tests/real_loop_reference.py failed";
    const double qScale = std::max(Largest(ref.q), double(p.x1)), uScale = Largest(ref.u);

    // The set-point part: up to the load's step, or the whole run.
    const double tf = loop["disturbance_time"].get<double>();
    const bool load = loop["load"].get<double>() != 0;
    std::size_t end = 0;
    while (end < ref.t.size() && !(load && ref.t[end] >= tf))
        ++end;
    double e = 0, applied = 0, asked = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (i > 0) e += std::fabs(p.x1 - ref.q[i]) * p.dt;
        applied = std::max(applied, std::fabs(ref.applied[i]));
        asked = std::max(asked, std::fabs(ref.u[i]));
    }
    const json& setpoint = loop["setpoint"];
    EXPECT_NEAR(setpoint["e"].get<double>(), e, 1e-6 * e);
    EXPECT_NEAR(setpoint["umax_applied"].get<double>(), applied, 1e-6 * uScale);
    EXPECT_NEAR(setpoint["umax_unsaturated"].get<double>(), asked, 1e-6 * uScale);
    EXPECT_LE(setpoint["umax_applied"].get<double>(), p.u0);

    if (load) {
        double peak = 0, iae = 0;
        for (std::size_t i = end; i < ref.q.size(); ++i) {
            peak = std::max(peak, std::fabs(ref.q[i] - p.x1));
            if (i > end) iae += std::fabs(ref.q[i] - p.x1) * p.dt;
        }
        EXPECT_NEAR(loop["disturbance"]["peak_deviation"].get<double>(), peak, 1e-6 * qScale);
        EXPECT_NEAR(loop["disturbance"]["iae"].get<double>(), iae, 1e-6 * qScale * p.tfinite);
    } else {
        EXPECT_TRUE(loop["disturbance"].is_null());
    }
    if (loop["noise_rms"].get<double>() > 0) {
        const RefereeTrace quiet = AskTrace(p, out, false);
        ASSERT_EQ(quiet.q.size(), ref.q.size());
        EXPECT_NEAR(loop["noise"]["u_rms"].get<double>(), RmsOfDifference(ref.u, quiet.u), 2e-6 * uScale);
        EXPECT_NEAR(loop["noise"]["q_rms"].get<double>(), RmsOfDifference(ref.q, quiet.q), 2e-6 * qScale);
    } else {
        EXPECT_TRUE(loop["noise"].is_null());
    }

    // The CSV's row i is the run's step i + 1 and the real loop's point i + 1.
    const auto rows = CsvRows(ReadAll(dir.path() / "t.csv"));
    ASSERT_EQ(rows.size(), steps + 1);
    ASSERT_EQ(rows[0].size(), 9u);
    EXPECT_EQ(rows[0][6] + "," + rows[0][7] + "," + rows[0][8], "q_real,u_real,u_applied");
    double worst[3] = {0, 0, 0};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 9u) << i;
        worst[0] = std::max(worst[0], std::fabs(std::stod(rows[i][6]) - ref.q[i]) / qScale);
        worst[1] = std::max(worst[1], std::fabs(std::stod(rows[i][7]) - ref.u[i]) / uScale);
        worst[2] = std::max(worst[2], std::fabs(std::stod(rows[i][8]) - ref.applied[i]) / uScale);
    }
    EXPECT_LT(worst[0], 1e-6);
    EXPECT_LT(worst[1], 1e-6);
    EXPECT_LT(worst[2], 1e-6);

    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), k.lastLines.size() + 1);
    const std::size_t first = lines.size() - k.lastLines.size();
    // Right after the verdict's lines.
    EXPECT_TRUE(lines[first - 1].starts_with("  umax: ")) << lines[first - 1];
    for (std::size_t i = 0; i < k.lastLines.size(); ++i)
        EXPECT_TRUE(lines[first + i].starts_with(k.lastLines[i])) << lines[first + i];
    char printedE[64];
    std::snprintf(printedE, sizeof printedE, "e=%.5f,", setpoint["e"].get<double>());
    EXPECT_NE(lines[first + 1].find(printedE), std::string::npos) << lines[first + 1];
}

INSTANTIATE_TEST_SUITE_P(Loops, RealLoopResponse,
    testing::Values(
        // No [RealLoop]: the saturating loop; the optimum's control passes u0 at the start.
        LoopCase{"Defaults", "3.7", {}, "",
            {"Реальный контур: насыщение на ±u0, фильтр задания Tp=0 с", "  Задание (до t=9.9937 с): e=",
                "  Чувствительность: Ms="}},
        // Every part: the prefilter chosen, a load step between two points of the grid, noise through the filter.
        // A grid of 1000 steps of 1 ms keeps the referee's noisy runs short.
        LoopCase{"EveryPart", "8",
            {{"tfinite=10", "tfinite=1"}, {"factor=10", "factor=1"}, {"f0=0", "f0=1"}, {"Kf=0", "Kf=2"}},
            "[RealLoop]\nprefilter=auto\ndisturbance_time=0.5005\nnoise_rms=0.00001\nnoise_seed=7\n"
            "derivative_filter=0.002\n",
            {"Реальный контур: насыщение на ±u0, фильтр задания подобран: Tp=", "  Задание (до t=0.5 с): e=",
                "  Нагрузка Kf·f0=2 с t=0.5005 с: ", "  Шум СКЗ 1e-05: ", "  Чувствительность: Ms="}}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// --set reaches the study; settings that give no loop are a note on stderr,
// nulls in the JSON and empty columns, not a failure of the command.
TEST(RealLoopCli, SetReachesTheStudyAndNoLoopIsANote)
{
    TempDir dir;
    dir.Write("s.txt", SettingsWith({{"tfinite=10", "tfinite=1"}, {"factor=10", "factor=1"}}, ""));
    const CliResult noisy = RunCli(dir, {"--settings", "s.txt", "--set", "RealLoop.noise_rms=0.001", "--set",
                                            "RealLoop.derivative_filter=0.0005", "response", "3.7", "--json", "n.json"});
    ASSERT_EQ(noisy.status, 0) << noisy.err;
    const json loop = json::parse(ReadAll(dir.path() / "n.json"))["real_loop"];
    EXPECT_EQ(loop["given"], true);
    EXPECT_EQ(loop["noise_rms"].get<double>(), 0.001);
    EXPECT_EQ(loop["derivative_filter"].get<double>(), 0.0005);
    EXPECT_GT(loop["noise"]["u_rms"].get<double>(), 0);

    const CliResult none = RunCli(
        dir, {"--settings", "s.txt", "--set", "RealLoop.noise_rms=0.001", "response", "3.7", "--json", "p.json", "--csv",
                 "p.csv"});
    ASSERT_EQ(none.status, 0) << none.err;
    const std::string why = "measurement noise needs a derivative filter";
    EXPECT_NE(none.err.find("note: no real loop: " + why), std::string::npos) << none.err;
    const json out = json::parse(ReadAll(dir.path() / "p.json"));
    EXPECT_TRUE(out["real_loop"]["problem"].get<std::string>().starts_with(why));
    for (const char* part : {"setpoint", "disturbance", "noise", "sensitivity", "prefilter", "substeps"})
        EXPECT_TRUE(out["real_loop"][part].is_null()) << part;
    EXPECT_TRUE(Lines(none.out).back().starts_with("Реальный контур не построен: " + why)) << none.out;
    const auto rows = CsvRows(ReadAll(dir.path() / "p.csv"));
    ASSERT_EQ(rows.size(), out["steps"].get<std::size_t>() + 1);
    EXPECT_EQ(rows[0].back(), "u_applied");
    EXPECT_EQ(rows[1].size(), 9u);
    EXPECT_EQ(rows[1][6] + rows[1][7] + rows[1][8], "");
}

// With the prefilter on auto, alfa 8 on the bundled plant keeps its ideal
// peak |u| within u0 (scipy's unsaturated, noise-free loop with the Tp
// chosen) and its real loop's e is below the original's at 3.7.
TEST(RealLoopCli, AutoPrefilterAtAlfa8KeepsU0AndBeatsTheOptimum)
{
    TempDir dir;
    dir.Write("s.txt", test::kBundledExample);
    const CliResult at8 =
        RunCli(dir, {"--settings", "s.txt", "--set", "RealLoop.prefilter=auto", "response", "8", "--json", "8.json"});
    const CliResult at37 = RunCli(dir, {"--settings", "s.txt", "response", "3.7", "--json", "3.7.json"});
    ASSERT_EQ(at8.status, 0) << at8.err;
    ASSERT_EQ(at37.status, 0) << at37.err;
    json out = json::parse(ReadAll(dir.path() / "8.json"));
    const json original = json::parse(ReadAll(dir.path() / "3.7.json"));
    const json& loop = out["real_loop"];
    EXPECT_EQ(loop["prefilter_found"], true);
    EXPECT_GT(loop["prefilter"].get<double>(), 0);
    EXPECT_LT(loop["setpoint"]["e"].get<double>(), original["e"].get<double>());
    EXPECT_EQ(loop["setpoint"]["saturated_time"].get<double>(), 0);

    out["real_loop"]["saturation"] = false;
    const RefereeTrace ideal = AskTrace(test::BundledParams(), out, false);
    ASSERT_EQ(ideal.u.size(), out["steps"].get<std::size_t>() + 1) << "tests/real_loop_reference.py failed";
    EXPECT_LE(Largest(ideal.u), 20 * (1 + 1e-9));
}

std::vector<json> SweptPoints(TempDir& dir, const std::string& section, const char* jobs)
{
    dir.Write("s.txt", SettingsWith({{"alfa1=0.5", "alfa1=3.5"}, {"alfa2=10", "alfa2=4"}}, section));
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "--jobs", jobs, "sweep", "--json", "s.json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(ReadAll(dir.path() / "s.json"))["points"].get<std::vector<json>>();
}

// With [RealLoop] each point carries the set-point figures of its alfa's
// real loop, those of response for that alfa, whatever the threads; without
// it the points are as they were.
TEST(RealLoopCli, SweepPointsCarryTheRealLoopWhenGiven)
{
    TempDir dir;
    for (const json& point : SweptPoints(dir, "", "2")) {
        EXPECT_FALSE(point.contains("e_real")) << point;
        EXPECT_FALSE(point.contains("umax_real")) << point;
    }
    const std::string section = "[RealLoop]\nsaturation=1\n";
    const std::vector<json> points = SweptPoints(dir, section, "2");
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(SweptPoints(dir, section, "1"), points);
    for (const std::size_t i : {std::size_t{0}, points.size() - 1}) {
        const CliResult r = RunCli(dir, {"--settings", "s.txt", "response", points[i]["alfa"].dump(), "--json", "r.json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const json setpoint = json::parse(ReadAll(dir.path() / "r.json"))["real_loop"]["setpoint"];
        EXPECT_EQ(points[i]["e_real"], setpoint["e"]) << points[i];
        EXPECT_EQ(points[i]["umax_real"], setpoint["umax_applied"]) << points[i];
    }
    // The applied peak is held to u0; the controller asks for more from some alfa on.
    EXPECT_EQ(points.back()["umax_real"].get<double>(), 20);
    EXPECT_LT(points.front()["umax_real"].get<double>(), 20);
}

// Requirements judged on the real loop: the set-point checks take the real
// loop's figures (response's real_loop, checked against the referee above),
// ms_max the realised controller's Ms, the margins stay the linear design's;
// in the sweep each point's pass_real follows from its own e_real and
// umax_real. Without [RealLoop] there is no verdict_real and no pass_real.
TEST(RealLoopCli, RequirementsAreJudgedOnTheRealLoop)
{
    TempDir dir;
    const std::string req = "[Requirements]\npm_min=60\novershoot_max=5\nsettling_max=3\ne_max=0.75\nms_max=1.2\n";
    dir.Write("s.txt", SettingsWith({}, req));
    CliResult r = RunCli(dir, {"--settings", "s.txt", "response", "3.7", "--json", "r.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(json::parse(ReadAll(dir.path() / "r.json")).contains("verdict_real"));

    dir.Write("s.txt", SettingsWith({}, req + "[RealLoop]\nprefilter=0.1\nnoise_rms=0.0001\nderivative_filter=0.002\n"));
    r = RunCli(dir, {"--settings", "s.txt", "response", "3.7", "--json", "r.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json out = json::parse(ReadAll(dir.path() / "r.json"));
    const json& linear = out["verdict"];
    const json& real = out["verdict_real"];
    const json& setpoint = out["real_loop"]["setpoint"];
    ASSERT_EQ(real["checks"].size(), linear["checks"].size());
    bool all = true;
    for (std::size_t i = 0; i < real["checks"].size(); ++i) {
        const json& c = real["checks"][i];
        const std::string name = c["name"];
        SCOPED_TRACE(name);
        EXPECT_EQ(c["name"], linear["checks"][i]["name"]);
        const json want = name == "overshoot_max" ? setpoint["overshoot_pct"]
            : name == "settling_max"              ? setpoint["settling_time"]
            : name == "e_max"                     ? setpoint["e"]
            : name == "umax"                      ? setpoint["umax_applied"]
            : name == "ms_max"                    ? out["real_loop"]["sensitivity"]["ms"]
                                                  : linear["checks"][i]["value"];
        if (want.is_null()) {
            // Not settled within the set-point part: no value, and the check fails.
            EXPECT_EQ(name, "settling_max");
            EXPECT_TRUE(c["value"].is_null());
            EXPECT_EQ(c["note"], "not_settled");
            EXPECT_EQ(c["pass"], false);
            all = false;
            continue;
        }
        EXPECT_NEAR(c["value"].get<double>(), want.get<double>(), 1e-9 * std::max(1.0, std::fabs(want.get<double>())));
        const double limit = c["limit"];
        const bool maximum = name == "umax" || name.ends_with("_max");
        const bool pass = maximum ? want.get<double>() <= limit : want.get<double>() >= limit;
        EXPECT_EQ(c["pass"], pass);
        all = all && pass;
    }
    EXPECT_EQ(real["pass"], all);
    // The filtered derivative gives the loop another Ms than the ideal controller's.
    ASSERT_EQ(real["checks"][1]["name"], "ms_max");
    EXPECT_NE(real["checks"][1]["value"], linear["checks"][1]["value"]);

    for (const json& point : SweptPoints(dir, "[Requirements]\ne_max=0.8\n", "2"))
        EXPECT_FALSE(point.contains("pass_real")) << point;
    int passing = 0;
    for (const json& point : SweptPoints(dir, "[Requirements]\ne_max=0.8\n[RealLoop]\nsaturation=1\n", "2")) {
        const bool pass = point["e_real"].get<double>() <= 0.8 && point["umax_real"].get<double>() <= 20;
        EXPECT_EQ(point["pass_real"], pass) << point;
        passing += pass ? 1 : 0;
    }
    EXPECT_GT(passing, 0);
}

} // namespace
} // namespace modal
