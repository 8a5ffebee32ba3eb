// The band study and the merge of its shards from the command line, as
// separate processes with real files.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/test_support.h"

namespace {

using modal::test::CliResult;
using modal::test::ReadAll;
using modal::test::RunCli;
using modal::test::TempDir;

// The bundled plant over a few alfas and short runs, with a band of four
// varying values (16 corners) and 4 samples: 21 plants.
const char* const kSettings =
    "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
    "[alfa]\nalfa1=1\nalfa2=6\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n"
    "[Band]\nKu=20\na1=10\na2=20\ntay2=20\nsamples=4\nseed=7\n";

// The band's runs in the vector kernel's lanes (plants that diverge and
// stall among them) give the x87 kernel's JSON byte for byte.
TEST(BandCli, EveryKernelWritesTheSameJson)
{
    TempDir dir;
    dir.Write("s.txt", kSettings);
    std::string reference;
    for (const char* kernel : {"x87", "avx2", "avx512"}) {
        for (const char* jobs : {"1", "2"}) {
            const CliResult r =
                RunCli(dir, {"--settings", "s.txt", "--kernel", kernel, "--jobs", jobs, "band", "--json", "b.json"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(r.err.starts_with("modal-synth-cli: note: run kernel ")) << r.err;
            const std::string json = ReadAll(dir.path() / "b.json");
            if (reference.empty()) reference = json;
            EXPECT_EQ(json, reference) << kernel << " --jobs " << jobs;
        }
    }
}

// With the samples drawn (uniform, normal) as with the Halton points.
class BandCliMerge : public ::testing::TestWithParam<const char*> { };

TEST_P(BandCliMerge, ShardsMergedAreTheSingleProcessOutputByteForByte)
{
    TempDir dir;
    std::string single;
    const std::string band = std::string(kSettings) + GetParam();
    // With requirements each plant's verdict and the summaries' worst checks travel in the shards too.
    for (const std::string& settings : {band, band + "[Requirements]\npm_min=60\ndamping_min=0.85\ne_max=1.5\n"}) {
        SCOPED_TRACE(settings);
        dir.Write("s.txt", settings);
        const CliResult one = RunCli(dir, {"--settings", "s.txt", "--jobs", "1", "band", "--json", "one.json"});
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.err, "");
        single = ReadAll(dir.path() / "one.json");
        for (const char* jobs : {"2", "3"}) {
            const CliResult r = RunCli(dir, {"--settings", "s.txt", "--jobs", jobs, "band", "--json", "j.json"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(ReadAll(dir.path() / "j.json"), single) << "jobs " << jobs;
        }
        for (const char* k : {"0", "1", "2"}) {
            const CliResult r = RunCli(dir,
                {"--settings", "s.txt", "band", "--shard", std::string(k) + "/3", "--json",
                    std::string("s") + k + ".json"});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const CliResult merged = RunCli(dir, {"merge", "s2.json", "s0.json", "s1.json", "--json", "m.json"});
        ASSERT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(ReadAll(dir.path() / "m.json"), single);
        // Without --json the merge goes to stdout.
        EXPECT_EQ(RunCli(dir, {"merge", "s0.json", "s1.json", "s2.json"}).out, single);
    }

    const auto study = nlohmann::json::parse(single);
    EXPECT_EQ(study["band"]["plant_count"], 21);
    EXPECT_EQ(study["plants"].size(), 21u);
    EXPECT_EQ(study["alfas"].size(), 5u);
    EXPECT_EQ(study["alfas"][0]["results"].size(), 21u);
    EXPECT_EQ(study["shard"], (nlohmann::json{{"index", 0}, {"count", 1}}));
    EXPECT_TRUE(study["robust"]["found"].get<bool>());
    EXPECT_TRUE(study["findings"].empty());
    EXPECT_EQ(study["alfas"][0]["summary"]["drawn"], 4);
}

INSTANTIATE_TEST_SUITE_P(Distributions, BandCliMerge,
    ::testing::Values("", "distribution=uniform\n", "distribution=Normal\n"));

// A merge writes the keys its shards share as they stand in the first one,
// in its order, whatever they hold; only the plants' results are its own.
TEST(BandCli, MergeKeepsTheSharedKeysAsTheFirstShardHasThem)
{
    TempDir dir;
    dir.Write("s.txt", kSettings);
    ASSERT_EQ(RunCli(dir, {"--settings", "s.txt", "band", "3", "--json", "one.json"}).status, 0);
    // A key of every kind of value in front, and the results before the band.
    const auto edited = [](const std::string& text) {
        const auto study = nlohmann::ordered_json::parse(text);
        nlohmann::ordered_json out;
        out["note"] = nlohmann::ordered_json::parse(R"({"big": 18446744073709551615, "least": -9223372036854775808,
            "numbers": [100000.0, -0.0, 0.1, 5e-324, 1e22, 123456789012345678901234567890],
            "text": "\u00e9\ud83d\ude00 \u0001\u001f\u007f / \\ \" \t", "empty": {}, "none": [],
            "yes": true, "nothing": null})");
        for (const char* key : {"robust", "alfas", "plants", "shard"})
            out[key] = study.at(key);
        for (const auto& [key, value] : study.items())
            out[key] = value;
        return out.dump(2) + "\n";
    };
    for (const char* k : {"0", "1"}) {
        const std::string name = std::string("s") + k + ".json";
        ASSERT_EQ(
            RunCli(dir, {"--settings", "s.txt", "band", "3", "--shard", std::string(k) + "/2", "--json", name}).status,
            0);
        dir.Write(name, edited(ReadAll(dir.path() / name)));
    }
    const CliResult merged = RunCli(dir, {"merge", "s1.json", "s0.json"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, edited(ReadAll(dir.path() / "one.json")));
}

struct CountCase {
    const char* name;
    const char* band; // the [Band] section's lines
    const char* line; // the study's line that counts its plants
};

class BandCliCounts : public testing::TestWithParam<CountCase> { };

// The counts of the study's plants, each noun agreeing with its number.
TEST_P(BandCliCounts, NounsAgreeWithTheirNumbers)
{
    TempDir dir;
    std::string settings = kSettings;
    settings.erase(settings.find("[Band]"));
    dir.Write("s.txt", settings + "[Band]\n" + GetParam().band);
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "band", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("\nBand: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandCliCounts,
    testing::Values(CountCase{"OneValueTwoCorners", "Ku=10\nsamples=1\n",
                        "Band: 1 value varies, 4 plants (2 corners, 1 inside), seed 1; shard 0/1 computes 4"},
        CountCase{"TwoValuesFourCorners", "Ku=10\na1=5\nsamples=0\n",
            "Band: 2 values vary, 5 plants (4 corners, 0 inside), seed 1; shard 0/1 computes 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandCli, TheNominalPlantOfOneAlfaIsTheSweepsRun)
{
    TempDir dir;
    dir.Write("s.txt", kSettings);
    const CliResult sweep = RunCli(dir, {"--settings", "s.txt", "sweep", "--json", "sweep.json"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const CliResult band = RunCli(dir, {"--settings", "s.txt", "band", "3", "--json", "band.json", "--csv", "b.csv"});
    ASSERT_EQ(band.status, 0) << band.err;
    // The log of one alfa starts as the alfa command's.
    EXPECT_EQ(band.out.substr(0, RunCli(dir, {"--settings", "s.txt", "alfa", "3"}).out.size()),
        RunCli(dir, {"--settings", "s.txt", "alfa", "3"}).out);
    const auto s = nlohmann::json::parse(ReadAll(dir.path() / "sweep.json"));
    const auto b = nlohmann::json::parse(ReadAll(dir.path() / "band.json"));
    ASSERT_EQ(b["alfas"].size(), 1u);
    EXPECT_TRUE(b["robust"].is_null());
    const auto& nominal = b["alfas"][0]["results"][0];
    EXPECT_EQ(nominal["plant"], 0);
    EXPECT_EQ(nominal["e"], s["points"][2]["e"]);
    EXPECT_EQ(nominal["umax"], s["points"][2]["umax"]);
    const std::string csv = ReadAll(dir.path() / "b.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
        "alfa,plant,kind,Ku,a1,a2,tay1,tay2,status,e,umax,keeps_u0,stable,pole_re,pole_im,damping,pm,gm,fault");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 22);
}

TEST(BandCli, APlantWhoseRunFaultsIsAResult)
{
    TempDir dir;
    // At this alfa the nominal run diverges; the corner with a2 near zero
    // overflows a float within one step, before its error integral passes 10.
    dir.Write("s.txt",
        "[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[Model]\ntfinite=10\n"
        "[Band]\na2=99.9999\nsamples=0\n");
    const CliResult r = RunCli(dir, {"--settings", "s.txt", "band", "1e12", "--json", "b.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto results = nlohmann::json::parse(ReadAll(dir.path() / "b.json"))["alfas"][0]["results"];
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]["status"], "diverged");
    EXPECT_EQ(results[1]["status"], "fault");
    EXPECT_EQ(results[1]["fault"], "Floating point overflow");
    EXPECT_TRUE(results[1]["e"].is_null());
    EXPECT_EQ(results[2]["status"], "diverged");
    EXPECT_NE(r.out.find("plant 1 corner Ku=0.5 a1=0.7 a2=1.98364e-07 tay1=0.001 tay2=0.002: fault: Floating point "
                         "overflow"),
        std::string::npos)
        << r.out;
}

TEST(BandCli, MergeRefusesShardsOfDifferentStudies)
{
    TempDir dir;
    dir.Write("s.txt", kSettings);
    const std::vector<std::vector<std::string>> runs{
        {"--shard", "0/2", "--json", "a0.json"},
        {"--shard", "1/2", "--json", "a1.json"},
        {"--shard", "1/2", "--json", "seed.json", "--set", "Band.seed=8"},
        {"--shard", "1/2", "--json", "u0.json", "--set", "Data.u0=19"},
        {"--shard", "1/3", "--json", "three.json"},
    };
    for (const auto& extra : runs) {
        std::vector<std::string> args{"--settings", "s.txt", "band"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(RunCli(dir, args).status, 0);
    }
    dir.Write("broken.json", "{\"command\": \"band\"");
    struct Case {
        std::vector<std::string> files;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"a0.json", "seed.json"}, 3, "seed.json is not a shard of the same study as a0.json: its \"band\" differs"},
        {{"a0.json", "u0.json"}, 3, "u0.json is not a shard of the same study as a0.json: its \"parameters\" differs"},
        {{"a0.json", "three.json"}, 3, "three.json is shard 1/3, not one of 2"},
        {{"a0.json", "a0.json"}, 3, "a0.json repeats shard 0/2"},
        {{"a1.json"}, 3, "shard 0/2 is missing"},
        {{"a0.json", "broken.json"}, 66, "broken.json is not the JSON of a band study"},
        {{"a0.json", "absent.json"}, 66, "cannot read absent.json: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"merge"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        args.insert(args.end(), {"--json", "m.json"});
        const CliResult r = RunCli(dir, args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.err, "modal-synth-cli: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "m.json"));
    }
    EXPECT_EQ(RunCli(dir, {"merge", "a1.json", "a0.json", "--json", "m.json"}).status, 0);
}

// What is not a shard is refused before it can take the memory or the stack:
// exit status 66, whatever the file holds or how large it is. The merge runs
// with 1 GiB of address space, so one that reads without bound runs out of
// memory instead of taking the machine's.
TEST(BandCli, MergeRefusesWhatCannotBeAShard)
{
    TempDir dir;
    dir.Write("s.txt", kSettings);
    for (const char* k : {"0", "1"}) {
        ASSERT_EQ(RunCli(dir,
                      {"--settings", "s.txt", "band", "3", "--shard", std::string(k) + "/2", "--json",
                          std::string("a") + k + ".json"})
                      .status,
            0);
    }
    // A shard with one more key, nested 200 000 deep.
    const auto nested = [](const std::string& open, const std::string& close) {
        std::string value;
        for (int i = 0; i < 200'000; ++i)
            value += open;
        value += "1";
        for (int i = 0; i < 200'000; ++i)
            value += close;
        return value;
    };
    const std::string shard = ReadAll(dir.path() / "a0.json");
    dir.Write("objects.json", "{\"x\": " + nested("{\"a\": ", "}") + "," + shard.substr(1));
    dir.Write("arrays.json", "{\"x\": " + nested("[", "]") + "," + shard.substr(1));
    // 1.5 GB of NUL bytes, sparse on disk.
    std::filesystem::resize_file(dir.Write("zeros.json", ""), 1'500'000'000);

    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"objects.json", "objects.json is not the JSON of a band study: it nests deeper than 256 levels"},
        {"arrays.json", "arrays.json is not the JSON of a band study: it nests deeper than 256 levels"},
        {"/dev/zero", "cannot read /dev/zero: not a regular file"},
        {"zeros.json", "cannot read zeros.json: larger than 1 GiB, more than a shard holds"},
    };
    for (const Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer cannot start under an address-space limit.
        const CliResult r = RunCli(dir, {"merge", c.file, "a1.json", "--json", "m.json"});
#else
        const CliResult r =
            RunCli(dir, {"--as=1073741824", MODAL_CLI_PATH, "merge", c.file, "a1.json", "--json", "m.json"}, "C.UTF-8",
                "/usr/bin/prlimit");
#endif
        EXPECT_EQ(r.status, 66) << c.file;
        EXPECT_EQ(r.err, "modal-synth-cli: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "m.json"));
    }
}

// With no tolerance every plant would be the nominal one: the study is that
// plant alone, at one alfa and over a range, in the log, the JSON and the
// shards.
TEST(BandCli, NoToleranceStudiesTheNominalPlantAlone)
{
    TempDir dir;
    const std::string settings(kSettings);
    dir.Write("s.txt", settings.substr(0, settings.find("[Band]")) + "[Band]\nsamples=64\n");
    const CliResult one = RunCli(dir, {"--settings", "s.txt", "band", "3", "--json", "one.json"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("Band: 0 values vary, 1 plant (0 corners, 0 inside), seed 1; shard 0/1 computes 1\n"),
        std::string::npos)
        << one.out;
    const auto study = nlohmann::json::parse(ReadAll(dir.path() / "one.json"));
    EXPECT_EQ(study["band"]["plant_count"], 1);
    EXPECT_EQ(study["band"]["samples"], 64); // as the settings give it
    ASSERT_EQ(study["plants"].size(), 1u);
    EXPECT_EQ(study["plants"][0]["kind"], "nominal");
    EXPECT_EQ(study["alfas"][0]["summary"]["plants"], 1);

    const CliResult range = RunCli(dir, {"--settings", "s.txt", "--jobs", "1", "band", "--json", "range.json"});
    ASSERT_EQ(range.status, 0) << range.err;
    const auto ranged = nlohmann::json::parse(ReadAll(dir.path() / "range.json"));
    for (const auto& alfa : ranged["alfas"])
        EXPECT_EQ(alfa["results"].size(), 1u);
    for (const char* k : {"0", "1"}) {
        ASSERT_EQ(RunCli(dir,
                      {"--settings", "s.txt", "band", "--shard", std::string(k) + "/2", "--json",
                          std::string("s") + k + ".json"})
                      .status,
            0);
    }
    EXPECT_TRUE(nlohmann::json::parse(ReadAll(dir.path() / "s1.json"))["plants"].empty());
    const CliResult merged = RunCli(dir, {"merge", "s0.json", "s1.json"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, ReadAll(dir.path() / "range.json"));
}

// A nominal design that faults at every alfa leaves nothing studied: the
// band over the range ends as the sweep and the band of one alfa do on the
// same settings, with the fault on stderr and in the JSON.
TEST(BandCli, ARangeWhereEveryDesignFaultsFailsAsTheSweepDoes)
{
    TempDir dir;
    dir.Write("s.txt", kSettings);
    const CliResult sweep = RunCli(dir, {"--settings", "s.txt", "--set", "Data.Ku=0", "sweep"});
    EXPECT_EQ(sweep.status, 1);
    EXPECT_EQ(sweep.err, "Floating point division by zero.\n");
    for (const std::vector<std::string>& alfa : {std::vector<std::string>{"3"}, std::vector<std::string>{}}) {
        std::vector<std::string> args{
            "--settings", "s.txt", "--set", "Data.Ku=0", "band", "--json", "b.json", "--csv", "b.csv"};
        args.insert(args.end(), alfa.begin(), alfa.end());
        const CliResult band = RunCli(dir, args);
        const std::string what = alfa.empty() ? "the range" : "alfa 3";
        EXPECT_EQ(band.status, 1) << what;
        EXPECT_EQ(band.err, sweep.err) << what;
        const auto json = nlohmann::json::parse(ReadAll(dir.path() / "b.json"));
        EXPECT_EQ(json["error"], "Floating point division by zero") << what;
        EXPECT_FALSE(json.contains("alfas")) << what;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "b.csv")) << what;
        std::filesystem::remove(dir.path() / "b.json");
    }
    // Where only some designs fault, the study stands, those alfas with their fault.
    const CliResult some = RunCli(dir,
        {"--settings", "s.txt", "--set", "alfa.alfa2=1e30", "--set", "alfa.alfastep=1e29", "--set", "Band.samples=0",
            "band", "--json", "some.json"});
    EXPECT_EQ(some.status, 0) << some.err;
    const auto alfas = nlohmann::json::parse(ReadAll(dir.path() / "some.json"))["alfas"];
    ASSERT_EQ(alfas.size(), 10u);
    EXPECT_TRUE(alfas[0]["design_fault"].is_null());
    EXPECT_EQ(alfas[1]["design_fault"], "Floating point overflow");
}

TEST(BandCli, BandFindingsAndOptions)
{
    TempDir dir;
    dir.Write("s.txt", std::string(kSettings) + "[Band]\nKu=5\n");
    dir.Write("bad.txt",
        "[Band]\nKu=150\nsamples=1\n[Data]\nx1=0.1\nf0=0.1\nKu=0.1\nKf=0.1\nu0=0.1\n[L1P]\na2=0.1\na1=0.1\n"
        "[L2P]\ntay1=0.001\ntay2=0.002\n[Model]\nfactor=10\ntfinite=1\n[alfa]\nalfa1=1\nalfa2=1.5\nalfastep=0.1\n");
    // A repeated [Band] is the file's usual finding; the sweep hears of it like of any section.
    const CliResult sweep = RunCli(dir, {"--settings", "s.txt", "--strict", "sweep"});
    EXPECT_EQ(sweep.status, 65);
    EXPECT_EQ(sweep.err, "modal-synth-cli: error: [Band] appears twice; the first is used\n");

    const CliResult warned = RunCli(dir, {"--settings", "bad.txt", "band", "--json", "b.json"});
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_EQ(warned.err,
        "modal-synth-cli: warning: Band.Ku: 150 is not a tolerance in percent from 0 up to below 100; 0 is used\n");
    const auto b = nlohmann::json::parse(ReadAll(dir.path() / "b.json"));
    EXPECT_EQ(b["band"]["tolerances"]["Ku"], 0);
    EXPECT_EQ(b["findings"].back(), "Band.Ku: 150 is not a tolerance in percent from 0 up to below 100; 0 is used");
    EXPECT_EQ(RunCli(dir, {"--settings", "bad.txt", "--strict", "band"}).status, 65);

    const CliResult set =
        RunCli(dir, {"--settings", "bad.txt", "--set", "Band.Ku=20", "band", "1", "--json", "o.json"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dir.path() / "o.json"))["band"]["plant_count"], 1 + 2 + 1);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case usage[] = {
        {{"band", "--shard", "3/3"}, "--shard \"3/3\" is not K/N with 0 <= K < N"},
        {{"band", "--shard", "x"}, "--shard \"x\" is not K/N with 0 <= K < N"},
        {{"sweep", "--shard", "0/2"}, "--shard applies to band only"},
        {{"merge", "--settings", "s.txt", "a.json"}, "merge reads no settings"},
    };
    for (const Case& c : usage) {
        const CliResult r = RunCli(dir, c.args);
        EXPECT_EQ(r.status, 64) << c.error;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "modal-synth-cli: " + c.error);
    }
    EXPECT_EQ(RunCli(dir, {"--settings", "s.txt", "band", "abc"}).status, 2);
}

// The word-valued distribution and the probability max_failure: read in any
// letter case, a word not among them or a probability outside (0, 1) a
// warning naming what is used (an error under --strict), and --set refuses
// a word it does not know.
TEST(BandCli, DistributionAndMaxFailureFindings)
{
    TempDir dir;
    const std::string plant = "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                              "tay2=0.002\n[Model]\nfactor=10\ntfinite=1\n[alfa]\nalfa1=1\nalfa2=3\nalfastep=1\n";
    dir.Write("bad.txt", plant + "[Band]\nKu=20\nsamples=2\ndistribution=gauss\nmax_failure=1\n");
    dir.Write("good.txt", plant + "[Band]\nKu=20\nsamples=2\ndistribution=UNIFORM\nmax_failure=0.25\n");

    const CliResult warned = RunCli(dir, {"--settings", "bad.txt", "band", "--json", "b.json"});
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_EQ(warned.err,
        "modal-synth-cli: warning: Band.distribution: \"gauss\" is not one of corners, uniform, normal; the default "
        "corners is used\n"
        "modal-synth-cli: warning: Band.max_failure: 1 is not a probability above 0 and below 1; 0.01 is used\n");
    const auto b = nlohmann::json::parse(ReadAll(dir.path() / "b.json"));
    EXPECT_EQ(b["band"]["distribution"], "corners");
    EXPECT_EQ(b["band"]["max_failure"], 0.01);
    EXPECT_EQ(b["band"]["origins"]["distribution"], "default");
    EXPECT_EQ(RunCli(dir, {"--settings", "bad.txt", "--strict", "band"}).status, 65);

    const CliResult good = RunCli(dir, {"--settings", "good.txt", "band", "--json", "g.json"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");
    const auto g = nlohmann::json::parse(ReadAll(dir.path() / "g.json"));
    EXPECT_EQ(g["band"]["distribution"], "uniform");
    EXPECT_EQ(g["band"]["max_failure"], 0.25);
    EXPECT_EQ(g["band"]["origins"]["max_failure"], "file");

    const CliResult set = RunCli(dir, {"--settings", "good.txt", "--set", "Band.distribution=poisson", "band"});
    EXPECT_EQ(set.status, 64);
    EXPECT_EQ(set.err.substr(0, set.err.find('\n')),
        "modal-synth-cli: --set Band.distribution: \"poisson\" is not one of corners, uniform, normal");
    const CliResult normal =
        RunCli(dir, {"--settings", "good.txt", "--set", "band.Distribution=normal", "band", "--json", "n.json"});
    EXPECT_EQ(normal.status, 0) << normal.err;
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dir.path() / "n.json"))["band"]["distribution"], "normal");
}

} // namespace
