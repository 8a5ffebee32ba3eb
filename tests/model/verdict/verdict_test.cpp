// The verdict on a design against the numbers of tests/verdict_reference.py
// (numpy and scipy), and the requirements as the settings file gives them.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/settings/settings.h"
#include "model/sweep/commands.h"
#include "model/verdict/requirements.h"
#include "model/verdict/verdict.h"
#include "tests/test_support.h"
#include "tests/verdict_referee.h"

namespace modal {
namespace {

using test::CollectedFindings;
using test::RecordingHost;
using test::RefereeFigures;
using test::TempDir;

// A plant, the alfa whose coefficients are designed for it, a factor that scales Ke after the
// design, and whether the referee must find the closed loop stable.
struct Design {
    const char* name;
    TModelParams params;
    float alfa;
    float keFactor; // 1: as designed; above the gain margin: a loop made unstable
    bool stable;
};

TModelParams IssueBandPlant()
{
    TModelParams p = test::BundledParams();
    p.Ku = 2;
    p.u0 = 5;
    p.a2 = 2;
    p.a1 = 3;
    p.tay1 = 0.02f;
    p.tay2 = 0.05f;
    p.tfinite = 20;
    // dt follows tay1 and factor, so it is worked out again after tay1 changes; the division is
    // done in long double and rounded to float once.
    p.dt = static_cast<float>(static_cast<long double>(p.tay1) / p.factor);
    return p;
}

std::vector<Design> Designs()
{
    return {
        {"BundledSlow", test::BundledParams(), 0.8f, 1, true},
        {"BundledMiddle", test::BundledParams(), 3.0f, 1, true},
        {"BundledFast", test::BundledParams(), 9.5f, 1, true},
        {"SlowLags", IssueBandPlant(), 1.709976f, 1, true},
        // Designed for poles the slow lags do not let it reach.
        {"SlowLagsTooFast", IssueBandPlant(), 4.5f, 1, false},
        // Gain margin 48.9 at alfa 3, exceeded.
        {"BundledGainTooHigh", test::BundledParams(), 3.0f, 55, false},
    };
}

TControllerCoeffs CoeffsOf(const Design& d)
{
    TModelState state;
    state.params = d.params;
    ComputeCoefficients(state, d.alfa);
    state.coeffs.Ke *= d.keFactor;
    return state.coeffs;
}

// The referee's value of each check, and whether it is one of the margins.
std::optional<double> RefereeValue(const std::string& name, const RefereeFigures& r)
{
    if (name == "pm_min") return r["pm"];
    if (name == "gm_min_db") {
        std::optional<double> db;
        if (r["gm"]) db = 20 * std::log10(*r["gm"]);
        if (r["gmr"]) db = std::min(db.value_or(INFINITY), -20 * std::log10(*r["gmr"]));
        return db;
    }
    if (name == "dm_min") return r["dm"];
    if (name == "ms_max") return r["ms"];
    if (name == "damping_min") return r["damping"];
    if (name == "overshoot_max") return r["overshoot"];
    if (name == "settling_max") return r["settling"];
    if (name == "umax") return r["peak"];
    return std::nullopt;
}

// Requirements a step either side of the referee's values: each met with
// room when shift is +1, each missed when -1.
TRequirements Around(const RefereeFigures& r, double e, int shift)
{
    TRequirements req;
    const double s = shift;
    req.pmMin = r["pm"].value_or(0) - s * 0.5;
    req.gmMinDb = std::max(0.0, RefereeValue("gm_min_db", r).value_or(20) - s * 0.5);
    req.dmMin = r["dm"].value_or(0) * (1 - s * 0.01);
    req.msMax = r["ms"].value_or(1) + s * 0.01;
    req.dampingMin = r["damping"].value_or(0) - s * 0.005;
    req.overshootMax = r["overshoot"].value_or(0) * (1 + s * 1e-5) + s * 0.05;
    req.settlingMax = r["settling"].value_or(0) + s * 0.01;
    req.eMax = e * (1 + s * 0.01);
    return req;
}

double Tolerance(const std::string& name, double value)
{
    // Settling time is read on the same time grid by both sides, so the two may differ only by
    // rounding; margins in degrees or dB get 1e-6, and other figures get a tolerance relative to
    // their size once above 1.
    if (name == "settling_max") return 1e-9; // the same grid time
    if (name == "pm_min" || name == "gm_min_db") return 1e-6;
    if (name == "overshoot_max") return 1e-6 * std::max(1.0, std::fabs(value));
    return 1e-7 * std::max(1.0, std::fabs(value));
}

TEST(Verdict, EachCheckAgreesWithTheReferee)
{
    const std::vector<Design> designs = Designs();
    std::vector<std::pair<TModelParams, TControllerCoeffs>> asked;
    for (const Design& d : designs)
        asked.emplace_back(d.params, CoeffsOf(d));
    // The figures come from the Python referee script; a size that does not match means the script
    // failed.
    const std::vector<RefereeFigures> referee = test::AskVerdictReferee(asked);
    ASSERT_EQ(referee.size(), designs.size()) << "tests/verdict_reference.py failed";
    const float e = 0.125f;
    const float umaxSimulated = 11.5f;
    for (std::size_t k = 0; k < designs.size(); ++k) {
        const RefereeFigures& r = referee[k];
        EXPECT_EQ(r.stable, designs[k].stable) << designs[k].name;
        for (const int shift : {+1, -1}) {
            SCOPED_TRACE(std::string(designs[k].name) + (shift > 0 ? " met" : " missed"));
            const TRequirements req = Around(r, e, shift);
            const Verdict v = JudgeDesign(asked[k].first, asked[k].second, req, e, umaxSimulated);
            const std::vector<std::string> names{"pm_min", "gm_min_db", "dm_min", "ms_max", "damping_min",
                "overshoot_max", "settling_max", "e_max", "umax"};
            ASSERT_EQ(v.checks.size(), names.size());
            bool all = true;
            for (std::size_t i = 0; i < names.size(); ++i) {
                const RequirementCheck& c = v.checks[i];
                SCOPED_TRACE(names[i]);
                EXPECT_EQ(c.name, names[i]);
                const bool isMax = names[i].ends_with("_max") || names[i] == "umax";
                // The peak check's limit is the plant's u0; every other limit comes from the
                // requirement at the same index in req.At order.
                const double limit = names[i] == "umax" ? asked[k].first.u0 : *req.At(i);
                EXPECT_EQ(c.limit, limit);
                const std::optional<double> want =
                    names[i] == "e_max" ? std::optional<double>(e) : RefereeValue(names[i], r);
                ASSERT_EQ(c.value.has_value(), want.has_value());
                // A gain margin with no value means no phase crossover, which counts as met; every
                // other check with no value fails.
                bool pass = names[i] == "gm_min_db"; // no phase crossover: an infinite margin
                if (want) {
                    EXPECT_NEAR(*c.value, *want, Tolerance(names[i], *want));
                    const double slack = isMax ? limit - *want : *want - limit;
                    EXPECT_NEAR(*c.slack, slack, 2 * Tolerance(names[i], *want));
                    pass = slack >= 0;
                }
                // The first four checks are the loop margins, which fail with the note "unstable"
                // on an unstable loop whatever their values are.
                if (i < 4 && !r.stable) pass = false;
                EXPECT_EQ(c.pass, pass);
                all = all && pass;
                if (i < 4 && !r.stable) {
                    EXPECT_EQ(c.note, "unstable");
                }
            }
            // The simulated peak passed to JudgeDesign is carried into the last check, next to the
            // value worked out from the model.
            EXPECT_EQ(v.checks.back().valueSimulated, std::optional<double>(umaxSimulated));
            EXPECT_EQ(v.pass, all);
        }
    }
}

TEST(Verdict, OnlyTheRequirementsGivenAreCheckedAndThePeakAlways)
{
    const Design d = Designs()[1];
    const TControllerCoeffs c = CoeffsOf(d);
    // With no requirements only the peak check remains; a NAN simulated peak leaves it without a
    // simulated value.
    const Verdict none = JudgeDesign(d.params, c, TRequirements{}, 0.1f, NAN);
    ASSERT_EQ(none.checks.size(), 1u);
    EXPECT_EQ(none.checks[0].name, "umax");
    EXPECT_FALSE(none.checks[0].valueSimulated);
    TRequirements req;
    req.eMax = 0.2;
    req.dampingMin = 0.5;
    const Verdict two = JudgeDesign(d.params, c, req, NAN, 1);
    ASSERT_EQ(two.checks.size(), 3u);
    EXPECT_EQ(two.checks[0].name, "damping_min");
    // A run that did not complete has no e: the requirement on it fails.
    EXPECT_EQ(two.checks[1].name, "e_max");
    EXPECT_FALSE(two.checks[1].value);
    EXPECT_FALSE(two.checks[1].pass);
    EXPECT_FALSE(two.pass);
    // No model (a2 zero): nothing to judge on, the peak fails.
    TModelParams flat = d.params;
    flat.a2 = 0;
    const Verdict noModel = JudgeDesign(flat, c, TRequirements{}, 0.1f, 1);
    EXPECT_FALSE(noModel.pass);
    EXPECT_EQ(noModel.checks[0].note, "no_model");
}

TEST(Requirements, ReadByTheFilesRulesWithFindings)
{
    struct Case {
        const char* section;
        std::vector<std::string> overrides;
        std::vector<std::string> findings;
        std::optional<double> pm, ms, damping;
    };
    // An empty section requires nothing; values are read as given; the section and keys are
    // case-insensitive, and an override (30) wins over the file (45.5); values out of range, or
    // not numbers, leave a finding and leave the requirement unset.
    const Case cases[] = {
        {"", {}, {}, {}, {}, {}},
        {"[Requirements]\npm_min=60\nms_max=1.4\ndamping_min=0.7\n", {}, {}, 60, 1.4, 0.7},
        {"[requirements]\nPM_MIN=45.5\n", {"Requirements.pm_min=30"}, {}, 30, {}, {}},
        {"[Requirements]\npm_min=-5\nms_max=0.5\ndamping_min=1.5\n", {},
            {"Requirements.pm_min: -5 is not a phase margin from 0 up to 180 degrees; it is not required",
                "Requirements.ms_max: 0.5 is below 1, which no loop's peak sensitivity is; it is not required",
                "Requirements.damping_min: 1.5 is not a damping from 0 up to 1; it is not required"},
            {}, {}, {}},
        {"[Requirements]\npm_min=abc\n", {},
            {"Requirements.pm_min: \"abc\" is not a number in this system's format (decimal separator \".\"); it is "
             "not required"},
            {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        TempDir dir;
        CollectedFindings heard;
        RecordingHost host(dir.Write("s.txt", std::string(test::kBundledExample) + c.section));
        host.host.settings = &heard;
        for (const std::string& text : c.overrides) {
            std::string error;
            // "." is the decimal separator the override text is read with, the same one the
            // non-number finding names.
            const auto given = ParseOverride(text, ".", error);
            ASSERT_TRUE(given) << error;
            host.host.overrides.push_back(*given);
        }
        const TRequirements req = LoadRequirements(host.host);
        EXPECT_EQ(heard.texts, c.findings);
        EXPECT_EQ(req.pmMin, c.pm);
        EXPECT_EQ(req.msMax, c.ms);
        EXPECT_EQ(req.dampingMin, c.damping);
        // Any() is true exactly when some requirement is set, and here only pm, ms or damping can
        // be.
        EXPECT_EQ(req.Any(), c.pm || c.ms || c.damping);
        if (!c.overrides.empty()) {
            // Only the first case with an override checks origin[0], which is pm_min in the order
            // the checks use.
            EXPECT_EQ(req.origin[0], ValueOrigin::Override);
        }
        // The ordinary load knows [Requirements] and its overrides: it says nothing of them.
        CollectedFindings loaded;
        host.host.settings = &loaded;
        TModelState state;
        LoadSettings(state, host.host);
        EXPECT_TRUE(loaded.texts.empty()) << (loaded.texts.empty() ? "" : loaded.texts.front());
    }
}

} // namespace
} // namespace modal
