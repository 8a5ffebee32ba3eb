// The report's implementation part: made for the chosen design when a
// sampling period is given, its figures those of modal-synth-cli export
// --json for the same settings and setup (the real process), and a setup
// that gives no sampled loop recorded as the part's fault. One report is
// gathered for the whole suite; the other setups are studied on a copy of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "model/report/report_data.h"
#include "model/report/report_implementation.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using nlohmann::json;
using test::CliResult;
using test::ReadAll;
using test::RunCli;
using test::TempDir;

SampledSetup SamplingSetup(double ts, double filter, bool delay = false)
{
    SampledSetup setup;
    setup.ts = ts;
    setup.filter = filter;
    setup.delay = delay;
    return setup;
}

// The sweep of the bundled settings over a short range about their optimum,
// 3.7, as the report and the export command are both told it.
const std::vector<SettingOverride> kRange{{"alfa", "alfa1", "3.4"}, {"alfa", "alfa2", "4"}};
const std::vector<std::string> kRangeArguments{"--set", "alfa.alfa1=3.4", "--set", "alfa.alfa2=4"};

// The report of its optimum with Ts 1 ms and Td 0.5 ms, gathered once for every test of a process.
const ReportData& Gathered()
{
    static const ReportData data = [] {
        ReportRequest request;
        request.host.settingsPath = MODAL_BUNDLED_SETTINGS;
        request.host.overrides = kRange;
        request.madeAt = 1765000000;
        request.sampling = SamplingSetup(0.001, 0.0005);
        return GatherReport(request);
    }();
    return data;
}

std::vector<std::string> SectionIds(const ReportData& data)
{
    std::vector<std::string> ids;
    for (const ReportSection& s : ReportSections(data))
        ids.push_back(s.id);
    return ids;
}

// The export command's JSON for the optimum of the bundled settings and a setup.
json ExportJson(const std::string& ts, const std::string& filter, bool delay, bool prefilter = false)
{
    TempDir dir;
    std::vector<std::string> args{"--settings", MODAL_BUNDLED_SETTINGS};
    args.insert(args.end(), kRangeArguments.begin(), kRangeArguments.end());
    if (prefilter) args.insert(args.end(), {"--set", "RealLoop.prefilter=auto"});
    for (const char* more : {"export", "--ts", ts.c_str(), "--filter", filter.c_str(), "--c", ".", "--json", "e.json"})
        args.push_back(more);
    if (delay) args.emplace_back("--delay");
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(ReadAll(dir.path() / "e.json"), nullptr, false);
}

void ExpectOptional(const json& given, const std::optional<double>& value, const std::string& what)
{
    if (value) {
        EXPECT_EQ(given.get<double>(), *value) << what;
    } else {
        EXPECT_TRUE(given.is_null()) << what;
    }
}

void ExpectFigures(const json& given, const SampledFigures& f, const std::string& what)
{
    EXPECT_EQ(given["e"].get<double>(), f.e) << what;
    EXPECT_EQ(given["umax"].get<double>(), f.umax) << what;
    EXPECT_EQ(given["umax_applied"].get<double>(), f.umaxApplied) << what;
    EXPECT_EQ(given["overshoot_pct"].get<double>(), f.overshootPct) << what;
    ExpectOptional(given["settling_time"], f.settlingTime, what + " settling");
}

void ExpectMargins(const json& given, const LoopMargins& m, const std::string& what)
{
    EXPECT_EQ(given["closed_loop_stable"].get<bool>(), m.closedLoopStable) << what;
    ExpectOptional(given["gm"], m.gm, what + " gm");
    ExpectOptional(given["pm"], m.pm, what + " pm");
    ExpectOptional(given["dm"], m.dm, what + " dm");
    EXPECT_EQ(given["ms"].get<double>(), m.ms) << what;
}

void ExpectMatrix(const json& given, const Eigen::MatrixXd& m, const std::string& what)
{
    ASSERT_EQ(given.size(), static_cast<std::size_t>(m.rows())) << what;
    for (int i = 0; i < m.rows(); ++i) {
        ASSERT_EQ(given[i].size(), static_cast<std::size_t>(m.cols())) << what;
        for (int j = 0; j < m.cols(); ++j)
            EXPECT_EQ(given[i][j].get<double>(), m(i, j)) << what << "(" << i << "," << j << ")";
    }
}

// The part is made with Ts, for the chosen design, after the design check.
TEST(ReportImplementationTest, IsMadeWithTsAfterTheDesignCheck)
{
    const ReportData& data = Gathered();
    ASSERT_TRUE(data.implementation);
    EXPECT_TRUE(data.faults.empty());
    ASSERT_TRUE(data.implementation->study);
    EXPECT_FALSE(data.implementation->problem);
    EXPECT_EQ(data.implementation->study->code.alfa, data.alfa);
    EXPECT_NEAR(data.alfa, 3.7, 1e-5); // the optimum of the whole range too
    const std::vector<std::string> ids = SectionIds(data);
    const auto check = std::find(ids.begin(), ids.end(), "design_check");
    ASSERT_NE(check, ids.end());
    ASSERT_NE(check + 1, ids.end());
    EXPECT_EQ(*(check + 1), "implementation");
    for (const ReportSection& s : ReportSections(data)) {
        if (s.id == "implementation") {
            EXPECT_EQ(s.figures, (std::vector<std::string>{"sampled_response", "continuous_response"}));
        }
    }
}

struct ExportCase {
    const char* name;
    const char* ts;
    const char* filter;
    bool delay;
    bool gathered; // the setup the suite's report was gathered with
    bool prefilter = false; // [RealLoop] prefilter=auto given: a report of its own
};

// The report with the settings' real loop choosing the set point's prefilter.
ReportData GatheredWithPrefilter(const SampledSetup& setup)
{
    ReportRequest request;
    request.host.settingsPath = MODAL_BUNDLED_SETTINGS;
    request.host.overrides = kRange;
    request.host.overrides.push_back({"RealLoop", "prefilter", "auto"});
    request.madeAt = 1765000000;
    request.sampling = setup;
    return GatherReport(request);
}

class ReportImplementationExportTest : public testing::TestWithParam<ExportCase> { };

// The report's part holds what the export command computes for the same
// design and setup, to the last bit: the design, the difference equation,
// both loops' figures and margins, the period chosen with its table, and the
// response on the sample grid.
TEST_P(ReportImplementationExportTest, HoldsTheExportsFigures)
{
    const ExportCase& c = GetParam();
    const SampledSetup setup = SamplingSetup(std::strtod(c.ts, nullptr), std::strtod(c.filter, nullptr), c.delay);
    ReportData data = c.prefilter ? GatheredWithPrefilter(setup) : Gathered();
    if (!c.gathered && !c.prefilter) StudyImplementation(data, setup);
    ASSERT_TRUE(data.implementation && data.implementation->study);
    const SampledStudy& s = *data.implementation->study;
    EXPECT_EQ(s.code.setup.prefilter > 0, c.prefilter);
    const json e = ExportJson(c.ts, c.filter, c.delay, c.prefilter);
    ASSERT_TRUE(e.is_object());
    if (c.prefilter) {
        EXPECT_EQ(e["sampling"]["prefilter"].get<double>(), s.code.setup.prefilter);
    }

    EXPECT_EQ(e["design"]["alfa"].get<double>(), s.code.alfa);
    EXPECT_EQ(e["design"]["Ke"].get<double>(), s.code.coeffs.Ke);
    EXPECT_EQ(e["design"]["b2"].get<double>(), s.code.coeffs.b2);
    EXPECT_EQ(e["design"]["b1"].get<double>(), s.code.coeffs.b1);
    EXPECT_EQ(e["sampling"]["delay"].get<bool>(), c.delay);
    const json& d = e["difference_equation"];
    ExpectMatrix(d["ad"], s.code.controller.ad, "ad");
    ExpectMatrix(d["bd"], s.code.controller.bd, "bd");
    ExpectMatrix(d["cd"], s.code.controller.cd, "cd");
    ExpectMatrix(d["dd"], s.code.controller.dd, "dd");
    ExpectFigures(e["figures"]["sampled"], s.response.figures, "sampled");
    ExpectFigures(e["figures"]["continuous"], s.continuous, "continuous");
    ExpectMargins(e["margins"]["sampled"], s.sampledMargins, "sampled margins");
    ExpectMargins(e["margins"]["continuous"], s.continuousMargins, "continuous margins");
    const json& period = e["sampling_period"];
    ExpectOptional(period["largest_ts"], s.period.ts, "largest Ts");
    EXPECT_EQ(period["continuous_pm"].get<double>(), s.period.continuousPm);
    ASSERT_EQ(period["table"].size(), s.table.size());
    for (std::size_t i = 0; i < s.table.size(); ++i) {
        EXPECT_EQ(period["table"][i]["ts"].get<double>(), s.table[i].ts);
        EXPECT_EQ(period["table"][i]["passes"].get<bool>(), s.table[i].passes);
        ExpectMargins(period["table"][i]["margins"], s.table[i].margins, "row " + std::to_string(i));
    }
    EXPECT_EQ(e["response"]["t"].get<std::vector<double>>(), s.response.t);
    EXPECT_EQ(e["response"]["q"].get<std::vector<double>>(), s.response.q);
    EXPECT_EQ(e["response"]["u_applied"].get<std::vector<double>>(), s.response.uApplied);
}

INSTANTIATE_TEST_SUITE_P(Setups, ReportImplementationExportTest,
    testing::Values(ExportCase{"as_gathered", "0.001", "0.0005", false, true},
        ExportCase{"delayed", "0.002", "0.001", true, false},
        ExportCase{"settings_prefilter", "0.001", "0.0005", false, false, true}),
    [](const testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    double ts, filter;
    const char* problem; // a part of the sentence
};

class ReportImplementationProblemTest : public testing::TestWithParam<ProblemCase> { };

// A setup that gives no sampled loop is the part's fault, said on the part;
// the rest of the report stands.
TEST_P(ReportImplementationProblemTest, RecordsTheSetupsProblem)
{
    ReportData data = Gathered();
    StudyImplementation(data, SamplingSetup(GetParam().ts, GetParam().filter));
    ASSERT_TRUE(data.implementation);
    EXPECT_FALSE(data.implementation->study);
    ASSERT_TRUE(data.implementation->problem);
    EXPECT_NE(data.implementation->problem->find(GetParam().problem), std::string::npos)
        << *data.implementation->problem;
    ASSERT_EQ(data.faults.size(), 1u);
    EXPECT_EQ(data.faults[0].part, "implementation");
    EXPECT_EQ(data.faults[0].message, *data.implementation->problem);
    EXPECT_TRUE(data.design);
    const std::vector<std::string> ids = SectionIds(data);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "faults"), ids.end());
    EXPECT_TRUE(ImplementationFigures(data).empty());
}

INSTANTIATE_TEST_SUITE_P(Setups, ReportImplementationProblemTest,
    testing::Values(ProblemCase{"too_many_samples", 1e-9, 0.001, "samples over tfinite"},
        ProblemCase{"no_filter", 0.001, 0, "derivative filter constant above zero"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// Without a chosen alfa there is nothing to implement, and no fault in that.
TEST(ReportImplementationTest, WithoutAnAlfaHoldsNoStudy)
{
    ReportData data = Gathered();
    data.alfaChosen = false;
    data.design.reset();
    StudyImplementation(data, SamplingSetup(0.001, 0.0005));
    ASSERT_TRUE(data.implementation);
    EXPECT_FALSE(data.implementation->study);
    EXPECT_FALSE(data.implementation->problem);
    EXPECT_TRUE(data.faults.empty());
    EXPECT_TRUE(ImplementationFigures(data).empty());
}

} // namespace
} // namespace modal
