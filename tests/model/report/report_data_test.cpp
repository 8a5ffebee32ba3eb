// The design report's contents: the settings file's digest, where each value
// came from, the sweep's log and optimum as the sweep itself gives them, the
// chosen alfa, and faults recorded with the parts they cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "model/core/sha256.h"
#include "model/core/version.h"
#include "model/report/report_data.h"
#include "model/report/report_sheet.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"
#include "tests/verdict_referee.h"

namespace modal {
namespace {

using test::kBundledExample;
using test::RecordingHost;
using test::TempDir;

struct DigestCase {
    const char* name;
    std::string input;
    const char* hex;
};

class Sha256Test : public testing::TestWithParam<DigestCase> { };

// FIPS 180-4's examples, and lengths about the padding's block boundary.
TEST_P(Sha256Test, GivesTheStandardDigest)
{
    EXPECT_EQ(Sha256Hex(GetParam().input), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Sha256Test,
    testing::Values(DigestCase{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{
            "fifty_five", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        DigestCase{
            "sixty_four", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        DigestCase{
            "million", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

// The digest of a real file as sha256sum, another implementation, gives it.
TEST(Sha256Test, AgreesWithSha256sum)
{
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
    const std::string path = dir.Write("bytes.bin", bytes);
    FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(Sha256Hex(bytes), std::string(line, 64));
}

ReportData Report(const std::string& settingsPath, std::optional<std::string> alfaText = std::nullopt,
    std::vector<SettingOverride> overrides = {})
{
    ReportRequest request;
    request.host.settingsPath = settingsPath;
    request.host.overrides = std::move(overrides);
    request.alfaText = std::move(alfaText);
    request.madeAt = 1765000000;
    return GatherReport(request);
}

// The log, the points and the optimum are the sweep's own, as the window's
// sinks receive them.
TEST(ReportDataTest, HoldsTheSweepAsItRuns)
{
    TempDir dir;
    const std::string path = dir.Write("modal-synth.txt", kBundledExample);
    const ReportData data = Report(path);

    RecordingHost recording(path);
    TModelState state;
    BuildChart(state, recording.host);

    EXPECT_EQ(data.log, recording.lines);
    const std::vector<SweepRunResult> runs = recording.Completed();
    ASSERT_EQ(data.points.size(), runs.size());
    for (std::size_t i = 0; i < data.points.size(); ++i) {
        EXPECT_EQ(data.points[i].alfa, runs[i].alfa);
        EXPECT_EQ(data.points[i].e, runs[i].e);
        EXPECT_EQ(data.points[i].umax, runs[i].umax);
        EXPECT_EQ(data.points[i].u0, runs[i].u0);
    }
    ASSERT_TRUE(data.alfaChosen);
    // The sweep leaves the coefficients set for its optimum, 3.7.
    EXPECT_NEAR(data.alfa, 3.7f, 1e-5);
    EXPECT_EQ(data.alfa, data.sweepFindings->AlfaOpt());
    EXPECT_EQ(data.coeffs.Ke, state.coeffs.Ke);
    EXPECT_EQ(data.coeffs.b2, state.coeffs.b2);
    EXPECT_EQ(data.coeffs.b1, state.coeffs.b1);
    ASSERT_TRUE(data.refined.has_value());
    ASSERT_TRUE(data.design.has_value());
    EXPECT_EQ(data.design->response.alfa, data.alfa);
    EXPECT_TRUE(data.design->response.stable);
    ASSERT_TRUE(data.design->check.has_value());
    EXPECT_TRUE(data.design->check->margins.gm.has_value());
    EXPECT_FALSE(data.design->curve.w.empty());
    ASSERT_TRUE(data.alfaView.has_value());
    EXPECT_FALSE(data.alfaView->points.empty());
    EXPECT_TRUE(data.faults.empty());
    EXPECT_FALSE(data.implementation); // no sampling period was given
    EXPECT_FALSE(data.band.has_value());
    EXPECT_EQ(data.settingsSha256, Sha256Hex(kBundledExample));
    EXPECT_EQ(data.version, std::string(kVersion));
}

// Settings of a plant of its own: a heavier, faster loop than the bundled one.
const char* const kOtherSettings = "[Data]\nx1=2\nf0=1\nKu=0.8\nKf=0.3\nu0=15\n[L1P]\na2=0.5\na1=1.2\n"
                                   "[L2P]\ntay1=0.01\ntay2=0.003\n[alfa]\nalfa1=1\nalfa2=6\nalfastep=0.25\n"
                                   "[Model]\nfactor=10\ntfinite=5\n";

// Each "key=value" of a settings file by "section.key".
std::map<std::string, std::string> FileValues(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.starts_with('[')) {
            section = line.substr(1, line.find(']') - 1);
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
            values[section + "." + line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return values;
}

class ReportGatherTest : public testing::TestWithParam<const char*> { };

// The report of a settings file holds each value as the file writes it, and
// each study's result as the study itself gives it: the design check of the
// sweep's optimum with the optimum's coefficients, and the alfa view.
TEST_P(ReportGatherTest, HoldsEachStudysOwnResult)
{
    TempDir dir;
    const std::string text = GetParam();
    const ReportData data = Report(dir.Write("settings.txt", text));
    ASSERT_TRUE(data.faults.empty());

    const std::map<std::string, std::string> file = FileValues(text);
    ASSERT_EQ(data.parameters.size(), file.size());
    for (const ReportParameter& p : data.parameters) {
        EXPECT_EQ(p.value, file.at(p.section + "." + p.key)) << p.section << "." << p.key;
        EXPECT_EQ(p.origin, ValueOrigin::File) << p.key;
    }
    EXPECT_TRUE(data.findings.empty());

    ASSERT_TRUE(data.alfaChosen && data.design);
    ASSERT_TRUE(data.sweepFindings);
    EXPECT_EQ(data.alfa, data.sweepFindings->AlfaOpt());
    const DesignCheck own = CheckDesign(data.params, data.alfa);
    const DesignCheck& design = *data.design;
    EXPECT_EQ(design.response.coeffs.Ke, data.coeffs.Ke);
    EXPECT_EQ(design.response.coeffs.b1, data.coeffs.b1);
    EXPECT_EQ(design.response.coeffs.b2, data.coeffs.b2);
    EXPECT_EQ(design.response.trajectory.q, own.response.trajectory.q);
    EXPECT_EQ(design.response.trajectory.u, own.response.trajectory.u);
    EXPECT_EQ(design.responseLines, own.responseLines);
    ASSERT_EQ(design.checkLines.size(), own.checkLines.size());
    for (std::size_t i = 0; i < own.checkLines.size(); ++i)
        EXPECT_EQ(design.checkLines[i].Text(), own.checkLines[i].Text());
    EXPECT_FALSE(own.curve.w.empty());
    EXPECT_EQ(design.curve.L, own.curve.L);
    EXPECT_EQ(design.curveAsSimulated.L, own.curveAsSimulated.L);

    ASSERT_TRUE(data.alfaView);
    const AlfaView view = ComputeAlfaView(data.params);
    ASSERT_EQ(data.alfaView->points.size(), view.points.size());
    EXPECT_EQ(data.alfaView->boundary, view.boundary);
    EXPECT_EQ(data.alfaView->boundaryAsSimulated, view.boundaryAsSimulated);
}

INSTANTIATE_TEST_SUITE_P(Settings, ReportGatherTest, testing::Values(kBundledExample, kOtherSettings),
    [](const testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "bundled" : "other"; });

// Each of the fourteen values with its stored text and where it came from.
TEST(ReportDataTest, NamesTheOriginOfEachValue)
{
    TempDir dir;
    std::string text = kBundledExample;
    text.erase(text.find("Kf=0\n"), 5); // absent: the default
    const std::string path = dir.Write("modal-synth.txt", text);
    const ReportData data = Report(path, std::nullopt, {{"alfa", "alfastep", "0.5"}});

    ASSERT_EQ(data.parameters.size(), 14u);
    std::map<std::string, std::pair<std::string, ValueOrigin>> byKey;
    for (const ReportParameter& p : data.parameters)
        byKey[p.section + "." + p.key] = {p.value, p.origin};
    EXPECT_EQ(byKey["Data.Ku"], std::make_pair(std::string("0.5"), ValueOrigin::File));
    EXPECT_EQ(byKey["Data.Kf"], std::make_pair(std::string("0.1"), ValueOrigin::Default));
    EXPECT_EQ(byKey["alfa.alfastep"], std::make_pair(std::string("0.5"), ValueOrigin::Override));
    EXPECT_EQ(byKey["Model.factor"], std::make_pair(std::string("10"), ValueOrigin::File));
    ASSERT_EQ(data.findings.size(), 1u);
    EXPECT_EQ(data.findings[0].kind, FindingKind::KeysAbsent);
}

// Every value of the settings table is the stored value of its own key: a
// file in which no two values are alike, each exact as a float, reads back
// as written.
TEST(ReportDataTest, EachValueUnderItsOwnKey)
{
    const std::pair<const char*, const char*> given[] = {{"Data.x1", "1.5"}, {"Data.f0", "2.25"}, {"Data.Ku", "0.625"},
        {"Data.Kf", "3.5"}, {"Data.u0", "20.5"}, {"L1P.a2", "0.1875"}, {"L1P.a1", "0.75"}, {"L2P.tay1", "0.0015"},
        {"L2P.tay2", "0.0025"}, {"alfa.alfa1", "0.5"}, {"alfa.alfa2", "1.25"}, {"alfa.alfastep", "0.375"},
        {"Model.factor", "12"}, {"Model.tfinite", "3"}};
    std::string text;
    std::string section;
    for (const auto& [name, value] : given) {
        const std::string full(name);
        const std::string s = full.substr(0, full.find('.'));
        if (s != section) text += "[" + (section = s) + "]\n";
        text += full.substr(full.find('.') + 1) + "=" + value + "\n";
    }
    TempDir dir;
    const ReportData data = Report(dir.Write("modal-synth.txt", text));

    std::map<std::string, std::string> shown;
    for (const ReportParameter& p : data.parameters)
        shown[p.section + "." + p.key] = p.value;
    ASSERT_EQ(shown.size(), std::size(given));
    for (const auto& [name, value] : given)
        EXPECT_EQ(shown[name], value) << name;
}

struct ChosenCase {
    const char* name;
    std::string text;
    bool chosen;
    bool notice;
    bool stable;
};

class ReportAlfaTest : public testing::TestWithParam<ChosenCase> { };

// TEXT is read as the single-alfa command reads it; the design check is of
// that alfa, stable or not.
TEST_P(ReportAlfaTest, ChecksTheAlfaGiven)
{
    TempDir dir;
    const std::string path = dir.Write("modal-synth.txt", kBundledExample);
    const ReportData data = Report(path, GetParam().text);

    RecordingHost recording(path);
    TModelState state;
    CalcParameters(state, recording.host, GetParam().text);

    EXPECT_EQ(data.alfaChosen, GetParam().chosen);
    EXPECT_EQ(data.alfaNotice.has_value(), GetParam().notice);
    EXPECT_EQ(data.alfaLog, recording.lines);
    EXPECT_FALSE(data.log.empty()); // the sweep is in the report all the same
    if (!GetParam().chosen) {
        EXPECT_FALSE(data.design.has_value());
        return;
    }
    EXPECT_EQ(data.alfa, state.alfaCur);
    EXPECT_EQ(data.coeffs.Ke, state.coeffs.Ke);
    ASSERT_TRUE(data.design.has_value());
    EXPECT_EQ(data.design->response.stable, GetParam().stable);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReportAlfaTest,
    testing::Values(ChosenCase{"stable", "2.5", true, false, true}, ChosenCase{"unstable", "60", true, false, false},
        ChosenCase{"not_a_number", "abc", false, true, false}),
    [](const testing::TestParamInfo<ChosenCase>& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* from;
    const char* to;
    const char* part;
    bool swept;
};

class ReportFaultTest : public testing::TestWithParam<FaultCase> { };

// A fault is recorded with the part it cut short; what does not depend on
// it is still there.
TEST_P(ReportFaultTest, RecordsTheFault)
{
    TempDir dir;
    std::string text = kBundledExample;
    text.replace(text.find(GetParam().from), std::string(GetParam().from).size(), GetParam().to);
    const std::string path = dir.Write("modal-synth.txt", text);
    const ReportData data = Report(path);

    ASSERT_EQ(data.faults.size(), 1u);
    EXPECT_EQ(data.faults[0].part, GetParam().part);
    EXPECT_EQ(data.faults[0].message, "Floating point division by zero");
    EXPECT_EQ(data.swept, GetParam().swept);
    EXPECT_FALSE(data.alfaChosen);
    EXPECT_EQ(data.parameters.size(), 14u);
    EXPECT_FALSE(data.settingsSha256.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ReportFaultTest,
    testing::Values(FaultCase{"load_divides_by_zero", "factor=10", "factor=0", "settings", false},
        FaultCase{"sweep_divides_by_zero", "a2=0.2", "a2=0", "sweep", false}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(ReportDataTest, MissingFileIsReportedWithTheDefaults)
{
    TempDir dir;
    const ReportData data = Report((dir.path() / "absent.txt").string());
    EXPECT_FALSE(data.settingsFound);
    EXPECT_TRUE(data.settingsSha256.empty());
    ASSERT_FALSE(data.findings.empty());
    EXPECT_EQ(data.findings[0].kind, FindingKind::FileMissing);
}

TEST(ReportDataTest, SourceDateEpochFixesTheTime)
{
    setenv("SOURCE_DATE_EPOCH", "1765000000", 1);
    EXPECT_EQ(ReportTime(), 1765000000);
    setenv("SOURCE_DATE_EPOCH", "not a time", 1);
    EXPECT_NE(ReportTime(), 1765000000);
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(ReportTimeText(1765000000), "2025-12-06 05:46:40 UTC");
}

TEST(ReportDataTest, SectionsFollowWhatWasComputed)
{
    TempDir dir;
    const std::string good = dir.Write("good.txt", kBundledExample);
    std::vector<std::string> ids;
    for (const ReportSection& s : ReportSections(Report(good)))
        ids.push_back(s.id);
    EXPECT_EQ(ids,
        (std::vector<std::string>{
            "title", "sign_off", "settings", "sweep", "log", "alfa", "design_check", "alfa_view"}));

    std::string text = kBundledExample;
    text.replace(text.find("factor=10"), 9, "factor=0");
    ids.clear();
    for (const ReportSection& s : ReportSections(Report(dir.Write("fault.txt", text))))
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"title", "sign_off", "settings", "faults", "sweep", "log", "alfa"}));
}

} // namespace
} // namespace modal

namespace modal {
namespace {

// The report's verdict at the chosen alfa and its recommendation, against
// the referee's figures (tests/verdict_reference.py) of that alfa and of
// every point of the sweep.
TEST(ReportDataTest, JudgesTheChosenAlfaAndRecommendsAsTheRefereeDoes)
{
    TempDir dir;
    const std::string path =
        dir.Write("s.txt", std::string(kBundledExample) + "[Requirements]\npm_min=60\ndamping_min=0.7\n");
    const ReportData data = Report(path, "3");
    ASSERT_TRUE(data.verdict);
    ASSERT_TRUE(data.recommendation);
    std::vector<std::pair<TModelParams, TControllerCoeffs>> designs{{data.params, data.coeffs}};
    TModelState state;
    state.params = data.params;
    for (const ReportPoint& point : data.points) {
        ComputeCoefficients(state, point.alfa);
        designs.emplace_back(data.params, state.coeffs);
    }
    const std::vector<test::RefereeFigures> referee = test::AskVerdictReferee(designs);
    ASSERT_EQ(referee.size(), designs.size()) << "tests/verdict_reference.py failed";
    const std::vector<RequirementCheck>& checks = data.verdict->checks;
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_NEAR(*checks[0].value, *referee[0]["pm"], 1e-6);
    EXPECT_NEAR(*checks[1].value, *referee[0]["damping"], 1e-7);
    EXPECT_NEAR(*checks[2].value, *referee[0]["peak"], 1e-7 * *referee[0]["peak"]);
    EXPECT_EQ(data.verdict->pass,
        *referee[0]["pm"] >= 60 && *referee[0]["damping"] >= 0.7 && *referee[0]["peak"] <= data.params.u0);
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < data.points.size(); ++i) {
        const test::RefereeFigures& r = referee[i + 1];
        const bool pass = r.stable && *r["pm"] >= 60 && *r["damping"] >= 0.7 && *r["peak"] <= data.params.u0;
        EXPECT_EQ(data.recommendation->pass[i], pass) << data.points[i].alfa;
        if (pass && (!best || data.points[i].e < data.points[*best].e)) best = i;
    }
    ASSERT_TRUE(best);
    ASSERT_TRUE(data.recommendation->index);
    EXPECT_EQ(data.recommendation->alfa, data.points[*best].alfa);
    EXPECT_EQ(data.recommendation->e, data.points[*best].e);
}

// With [Band] and [Requirements] the band's recommended alfa is a candidate
// of the sheet: the bundled plant with Ku, a1 and tay1 known to 20 %, u0 30
// and pm_min 75. At alfa 4 five plants' own phase margins lie below 75
// degrees (71 to 74), at 2 and 3 every plant's is above; 3 has the lesser
// worst e.
TEST(ReportDataTest, TheBandsRecommendationIsACandidate)
{
    TempDir dir;
    const std::string path = dir.Write("s.txt",
        "[Data]\nx1=1\nKu=0.5\nu0=30\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
        "[alfa]\nalfa1=1\nalfa2=4.1\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n"
        "[Band]\nKu=20\na1=20\ntay1=20\nsamples=4\nseed=1\n[Requirements]\npm_min=75\n");
    const ReportData data = Report(path);
    ASSERT_TRUE(data.band);
    ASSERT_TRUE(data.band->alfaRecommended);
    EXPECT_EQ(*data.band->alfaRecommended, 3.0f);
    const auto band = std::find_if(
        data.candidates.begin(), data.candidates.end(), [](const ReportCandidate& c) { return c.id == "band"; });
    ASSERT_NE(band, data.candidates.end());
    EXPECT_EQ(band->alfa, 3.0f);
    EXPECT_TRUE(band->verdict.pass);
}

} // namespace
} // namespace modal
