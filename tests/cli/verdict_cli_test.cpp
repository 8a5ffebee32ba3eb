// The verdicts of the command line against tests/verdict_reference.py
// (numpy and scipy): the sweep's recommendation and conflicts, each point's
// pass, and the response's verdict, all from real runs of modal-synth-cli.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/sweep/commands.h"
#include "tests/test_support.h"
#include "tests/verdict_referee.h"

namespace modal {
namespace {

using nlohmann::json;
using test::RefereeFigures;
using test::RunCli;
using test::TempDir;

// A requirement as the referee's figures judge it: met or not.
struct Given {
    // The requirement's key as the settings spell it; Meets knows only pm_min, gm_min_db,
    // damping_min, e_max and umax.
    std::string name;
    // The bound the figure is held to. Meets never reads it for umax, whose bound is its u0
    // argument, so the lists below give umax 0.
    double limit;
};

// Whether the referee's figures of a grid alfa (its e from the sweep) meet a requirement.
bool Meets(const Given& g, const RefereeFigures& r, double e, double u0)
{
    // Reads a referee figure by key. A figure may be absent, so each check tests it before
    // dereferencing.
    const auto value = [&](const char* key) { return r[key]; };
    // The phase margin passes only when the loop is stable, the margin exists and it reaches the
    // limit.
    if (g.name == "pm_min") return r.stable && value("pm") && *value("pm") >= g.limit;
    // The gain margin in dB is the smaller of 20·log10(gm) and -20·log10(gmr). For example, gm 4
    // gives about 12.04 dB and gmr 0.5 gives about 6.02 dB, so 6.02 is judged.
    if (g.name == "gm_min_db") {
        std::optional<double> db;
        if (value("gm")) db = 20 * std::log10(*value("gm"));
        // value_or(INFINITY) lets gmr alone set the figure when gm is absent.
        if (value("gmr")) db = std::min(db.value_or(INFINITY), -20 * std::log10(*value("gmr")));
        // A stable loop with neither margin passes, because it has no finite gain margin to fall
        // short.
        return r.stable && (!db || *db >= g.limit);
    }
    // An absent damping fails the requirement.
    if (g.name == "damping_min") return value("damping") && *value("damping") >= g.limit;
    // e comes from the sweep's own point, not from the referee.
    if (g.name == "e_max") return e <= g.limit;
    // The referee's ideal peak |u| is held to u0.
    if (g.name == "umax") return value("peak") && *value("peak") <= u0;
    // An unknown name records a failure without stopping the test and counts as unmet.
    ADD_FAILURE() << "no referee for " << g.name;
    return false;
}

// One sweep run: its parsed JSON, its stderr (kept for the notes) and the referee's figures.
struct Swept {
    json out;
    std::string err;
    // Kept in the same order as out["points"], so the i-th figure belongs to the i-th point.
    std::vector<RefereeFigures> referee; // one per point
};

// Runs the sweep on the bundled settings with a requirements section appended. It then recomputes
// every point's controller in-process and asks the referee about all of them in one call.
Swept SweepWith(const std::string& requirements)
{
    TempDir dir;
    const std::string settings = dir.Write("s.txt", std::string(test::kBundledExample) + requirements);
    const test::CliResult run = RunCli(dir, {"--settings", settings, "sweep", "--json", "out.json"});
    EXPECT_EQ(run.status, 0) << run.err;
    Swept swept{json::parse(test::ReadAll(dir.path() / "out.json")), run.err, {}};
    std::vector<std::pair<TModelParams, TControllerCoeffs>> designs;
    // One state is reused. Each ComputeCoefficients call replaces its coeffs, and each pair is
    // copied into designs before the next call.
    TModelState state;
    state.params = test::BundledParams();
    for (const json& point : swept.out["points"]) {
        ComputeCoefficients(state, point["alfa"].get<float>());
        designs.emplace_back(state.params, state.coeffs);
    }
    swept.referee = test::AskVerdictReferee(designs);
    // A size mismatch means the Python referee failed. The function still returns, so each
    // caller's size assertion stops the test.
    EXPECT_EQ(swept.referee.size(), designs.size()) << "tests/verdict_reference.py failed";
    return swept;
}

TEST(VerdictCli, TheSweepRecommendsTheGridAlfaTheRefereeFinds)
{
    // umax is judged although the section does not write it, so a point passes only if its ideal
    // peak also keeps u0 = 20.
    const std::vector<Given> given{{"pm_min", 60}, {"gm_min_db", 12}, {"damping_min", 0.7}, {"umax", 0}};
    const Swept swept = SweepWith("[Requirements]\npm_min=60\ngm_min_db=12\ndamping_min=0.7\n");
    const json& points = swept.out["points"];
    ASSERT_EQ(swept.referee.size(), points.size());
    std::optional<std::size_t> best;
    std::size_t passing = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool pass = true;
        for (const Given& g : given)
            pass = pass && Meets(g, swept.referee[i], points[i]["e"].get<double>(), 20);
        EXPECT_EQ(points[i]["pass"].get<bool>(), pass) << "alfa " << points[i]["alfa"];
        // The strict < keeps the earliest of equal e values, and e is compared as float.
        if (pass && (!best || points[i]["e"].get<float>() < points[*best]["e"].get<float>())) best = i;
        // Counts the passing points; a true pass adds 1.
        passing += pass;
    }
    // Some alfas pass and some fail, or the requirements would not choose.
    EXPECT_GT(passing, 0u);
    EXPECT_LT(passing, points.size());
    ASSERT_TRUE(best);
    const json& report = swept.out["report"];
    EXPECT_EQ(report["alfa_recommended"], points[*best]["alfa"]);
    EXPECT_EQ(report["e_recommended"], points[*best]["e"]);
    TModelState state;
    state.params = test::BundledParams();
    // The recommended coefficients must equal, as floats, a fresh ComputeCoefficients at the
    // recommended alfa.
    ComputeCoefficients(state, points[*best]["alfa"].get<float>());
    EXPECT_EQ(report["Ke_recommended"].get<float>(), state.coeffs.Ke);
    EXPECT_EQ(report["b2_recommended"].get<float>(), state.coeffs.b2);
    EXPECT_EQ(report["b1_recommended"].get<float>(), state.coeffs.b1);
    // When some point passes, no conflict is reported.
    EXPECT_TRUE(report["conflicts"].empty());
    // aопт (3.7) passes u0 with its ideal peak: the note says so.
    EXPECT_NE(swept.err.find("note: recommended alfa " + report["alfa_recommended"].dump()), std::string::npos)
        << swept.err;
    EXPECT_NE(swept.err.find("aопт=3.6999986 fails umax"), std::string::npos) << swept.err;
}

TEST(VerdictCli, AnUnmeetableSetGivesNullsAndItsSmallestConflict)
{
    // e below 0.82 takes an alfa of 3.7 or more, whose ideal peak passes u0=20;
    // the damping is met everywhere.
    const std::vector<Given> given{{"damping_min", 0.5}, {"e_max", 0.82}, {"umax", 0}};
    const Swept swept = SweepWith("[Requirements]\ndamping_min=0.5\ne_max=0.82\n");
    const json& points = swept.out["points"];
    ASSERT_EQ(swept.referee.size(), points.size());
    // The referee's smallest set that no alfa meets, first in the order given.
    std::vector<std::string> conflict;
    // Subsets are tried by growing size and, within a size, by growing mask, so lower bits
    // (earlier requirements) win. With three requirements the pairs come as masks 3, 5 and 6. Here
    // 6 (e_max, umax) is the first no point meets, since damping holds everywhere. The search
    // stops at the first conflict.
    for (std::size_t size = 1; size <= given.size() && conflict.empty(); ++size) {
        for (unsigned mask = 0; mask < (1u << given.size()) && conflict.empty(); ++mask) {
            // __builtin_popcount counts the set bits, which is the subset's size; it is a
            // GCC/Clang builtin.
            if (static_cast<std::size_t>(__builtin_popcount(mask)) != size) continue;
            bool someoneMeets = false;
            for (std::size_t i = 0; i < points.size(); ++i) {
                bool all = true;
                for (std::size_t g = 0; g < given.size(); ++g) {
                    if (mask & (1u << g)) all = all && Meets(given[g], swept.referee[i], points[i]["e"], 20);
                }
                someoneMeets = someoneMeets || all;
            }
            // A subset no point meets becomes the conflict, with its names in given order.
            if (!someoneMeets) {
                for (std::size_t g = 0; g < given.size(); ++g) {
                    if (mask & (1u << g)) conflict.push_back(given[g].name);
                }
            }
        }
    }
    EXPECT_EQ(conflict, (std::vector<std::string>{"e_max", "umax"}));
    const json& report = swept.out["report"];
    EXPECT_EQ(report["conflicts"].get<std::vector<std::string>>(), conflict);
    // With no passing point, every recommended figure is null.
    for (const char* key : {"alfa_recommended", "e_recommended", "Ke_recommended", "b2_recommended", "b1_recommended"})
        EXPECT_TRUE(report[key].is_null()) << key;
    for (const json& point : points)
        EXPECT_FALSE(point["pass"].get<bool>());
    EXPECT_NE(swept.err.find("note: no grid alfa meets every requirement: none is recommended; no grid alfa meets "
                             "these together: e_max, umax"),
        std::string::npos)
        << swept.err;
}

TEST(VerdictCli, TheResponseWritesItsVerdictAfterItsLines)
{
    TempDir dir;
    const std::string settings =
        dir.Write("s.txt", std::string(test::kBundledExample) + "[Requirements]\npm_min=85\ndamping_min=0.7\n");
    // Runs response at alfa 3, where the phase margin of 85 is expected to fail.
    const test::CliResult run = RunCli(dir, {"--settings", settings, "response", "3", "--json", "out.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json out = json::parse(test::ReadAll(dir.path() / "out.json"));
    TModelState state;
    state.params = test::BundledParams();
    ComputeCoefficients(state, 3);
    const std::vector<RefereeFigures> referee = test::AskVerdictReferee({{state.params, state.coeffs}});
    ASSERT_EQ(referee.size(), 1u);
    const json& verdict = out["verdict"];
    ASSERT_EQ(verdict["checks"].size(), 3u);
    // For each check: its name in the verdict, the referee figure it reads and its limit. umax's
    // limit of 20 is u0.
    const struct {
        const char* name;
        const char* figure;
        double limit;
    } rows[] = {{"pm_min", "pm", 85}, {"damping_min", "damping", 0.7}, {"umax", "peak", 20}};
    bool all = true;
    for (std::size_t i = 0; i < 3; ++i) {
        const json& check = verdict["checks"][i];
        // The referee is assumed to give all three figures for this design.
        const double want = *referee[0][rows[i].figure];
        EXPECT_EQ(check["name"], rows[i].name);
        EXPECT_EQ(check["limit"].get<double>(), rows[i].limit);
        // The tolerance is relative above 1 and 1e-6 absolute below.
        EXPECT_NEAR(check["value"].get<double>(), want, 1e-6 * std::max(1.0, want)) << rows[i].name;
        // Slack is positive on the passing side: limit minus value for umax, a maximum, and value
        // minus limit for the minimums. A zero slack passes.
        const double slack = i == 2 ? rows[i].limit - want : want - rows[i].limit;
        EXPECT_NEAR(check["slack"].get<double>(), slack, 1e-6 * std::max(1.0, want));
        EXPECT_EQ(check["pass"].get<bool>(), slack >= 0);
        all = all && slack >= 0;
    }
    // pm 83.75 at alfa 3: the phase margin fails.
    EXPECT_FALSE(all);
    EXPECT_EQ(verdict["pass"].get<bool>(), all);
    // value holds the referee's ideal peak, while value_simulated must match the run's own umax.
    EXPECT_EQ(verdict["checks"][2]["value_simulated"], out["umax"]);
    // The text: the verdict's lines after every line the design check wrote before.
    const std::string text = test::ReadAll(dir.path() / "stdout.txt");
    const std::size_t verdictAt = text.find("Вердикт по требованиям: не выполнены\n  pm_min: предел 85, значение ");
    ASSERT_NE(verdictAt, std::string::npos) << text;
    // The verdict's umax line is the last line of the text that begins "  umax".
    EXPECT_EQ(text.find("  umax: предел 20, идеальный пик "), text.rfind("\n  umax") + 1);
    // umax is the verdict's last line: only the real loop's lines follow it.
    const std::size_t realLoopAt = text.find("\nРеальный контур: ");
    ASSERT_NE(realLoopAt, std::string::npos) << text;
    // The line just before the first real-loop line must begin with "  umax: ".
    EXPECT_EQ(text.substr(text.rfind('\n', realLoopAt - 1) + 1).rfind("  umax: ", 0), 0u);
}

// The band: 233 plants under the frozen controller of alfa 1.709976,
// whose worst plant keeps a phase margin of 13.5 degrees.
TEST(VerdictCli, TheBandFailsExactlyThePlantsWhoseOwnMarginIsBelowTheRequirement)
{
    TempDir dir;
    // The plant is a small one, u0 is 5, and the band draws 200 samples with seed 7.
    const std::string settings = dir.Write("s.txt",
        "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\nu0=5\n[L1P]\na2=2\na1=3\n[L2P]\ntay1=0.02\ntay2=0.05\n"
        "[alfa]\nalfa1=0.5\nalfa2=5\nalfastep=0.05\n[Model]\nfactor=10\ntfinite=20\n"
        "[Band]\nKu=30\na1=20\na2=20\ntay1=25\ntay2=25\nsamples=200\nseed=7\n[Requirements]\npm_min=30\n");
    const test::CliResult run = RunCli(dir, {"--settings", settings, "band", "1.709976", "--json", "out.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json out = json::parse(test::ReadAll(dir.path() / "out.json"));
    const json& alfa = out["alfas"][0];
    // The brace order must follow TControllerCoeffs's members, taken here as Ke, b2, b1.
    const TControllerCoeffs coeffs{alfa["Ke"].get<float>(), alfa["b2"].get<float>(), alfa["b1"].get<float>()};
    std::vector<std::pair<TModelParams, TControllerCoeffs>> designs;
    for (const json& plant : out["plants"]) {
        // Only the five band figures and tfinite 20 come from the run; the other fields stay as
        // TModelParams leaves them.
        TModelParams p;
        p.Ku = plant["Ku"];
        p.a1 = plant["a1"];
        p.a2 = plant["a2"];
        p.tay1 = plant["tay1"];
        p.tay2 = plant["tay2"];
        p.tfinite = 20;
        designs.emplace_back(p, coeffs);
    }
    ASSERT_EQ(designs.size(), 233u);
    const std::vector<RefereeFigures> referee = test::AskVerdictReferee(designs);
    ASSERT_EQ(referee.size(), designs.size()) << "tests/verdict_reference.py failed";
    std::vector<std::int64_t> failing, failed;
    std::int64_t passed = 0;
    std::optional<std::size_t> least;
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const json& result = alfa["results"][i];
        const RefereeFigures& r = referee[i];
        // Both figures are needed below; an absent one stops the test before any dereference.
        ASSERT_TRUE(r["pm"] && r["peak"]);
        // A plant passes only if its run completed, its margin is at least 30 and its ideal peak
        // keeps u0 = 5.
        const bool pass =
            result["status"] == "completed" && Meets({"pm_min", 30}, r, 0, 5) && Meets({"umax", 0}, r, 0, 5);
        // Both lists hold plant ids in result order, so the check below compares them element by
        // element.
        if (!pass) failing.push_back(result["plant"]);
        if (!result["pass"].get<bool>()) failed.push_back(result["plant"]);
        passed += pass;
        // The first check's first entry is taken as the plant's phase margin in degrees.
        EXPECT_NEAR(result["checks"][0][0].get<double>(), *r["pm"], 1e-5);
        EXPECT_EQ(result["keeps_u0_ideal"].get<bool>(), *r["peak"] <= 5);
        // Tracks the plant with the smallest margin; the strict < keeps the first of equal
        // margins.
        if (!least || *r["pm"] < *referee[*least]["pm"]) least = i;
    }
    EXPECT_EQ(failed, failing);
    EXPECT_FALSE(failing.empty());
    EXPECT_EQ(alfa["summary"]["passed"], passed);
    const json& worst = alfa["summary"]["worst_checks"][0];
    EXPECT_EQ(worst["name"], "pm_min");
    EXPECT_EQ(worst["plant"], alfa["results"][*least]["plant"]);
    // The worst margin must be 13.5 degrees to within 0.05.
    EXPECT_NEAR(worst["value"].get<double>(), 13.5, 0.05);
}

} // namespace
} // namespace modal
