// The band study: its plants, its runs against the sweep's and against the
// fully checked run, threads, and the [Band] settings.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "model/band/band.h"
#include "model/band/band_study.h"
#include "model/settings/settings.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"
#include "tests/model/band/band_support.h"
#include "tests/test_support.h"

namespace {

using namespace modal;
using modal::test::Bits;
using modal::test::CollectedFindings;
using modal::test::RecordingHost;
using modal::test::TempDir;
using namespace modal::test::band;

// Plant numbers run as follows: 0 is the nominal plant, then one corner per combination of the
// varying values, then the random samples. Only Ku and a2 have a nonzero tolerance here, so there
// are 2^2 = 4 corners and 1 + 4 + 100 = 105 plants.
TEST(BandPlants, NominalCornersAndSamplesDependOnlyOnSeedAndNumber)
{
    TModelParams nominal = test::BundledParams();
    TBand band;
    band.tolerance = {20, 0, 10, 0, 0}; // Ku and a2 vary
    band.samples = 100;
    const BandPlants plants(nominal, band);
    ASSERT_EQ(plants.Count(), 1 + 4 + 100);
    EXPECT_EQ(plants.At(0).kind, PlantKind::Nominal);
    EXPECT_EQ(plants.At(0).values, (std::array<float, 5>{0.5f, 0.7f, 0.2f, 0.001f, 0.002f}));
    // Bit 0 of number - 1 is Ku, bit 1 is a2.
    EXPECT_EQ(plants.At(1).values, (std::array<float, 5>{0.4f, 0.7f, 0.18f, 0.001f, 0.002f}));
    // Plant 2 has number - 1 = 1, which sets bit 0 only: Ku is at its high end, 0.5 * 1.2 = 0.6,
    // while a2 stays low at 0.2 * 0.9 = 0.18. Plant 4 has 3, with both bits set, so both values
    // are high.
    EXPECT_EQ(plants.At(2).values, (std::array<float, 5>{0.6f, 0.7f, 0.18f, 0.001f, 0.002f}));
    EXPECT_EQ(plants.At(4).values, (std::array<float, 5>{0.6f, 0.7f, 0.22f, 0.001f, 0.002f}));
    EXPECT_EQ(plants.At(5).kind, PlantKind::Sample);
    // Samples stay inside each tolerance's inclusive box, and a value with zero tolerance (a1
    // here) keeps its nominal value exactly.
    for (std::int64_t i = 5; i < plants.Count(); ++i) {
        const BandPlant p = plants.At(i);
        EXPECT_TRUE(p.values[0] >= 0.4f && p.values[0] <= 0.6f) << i;
        EXPECT_TRUE(p.values[2] >= 0.18f && p.values[2] <= 0.22f) << i;
        EXPECT_EQ(p.values[1], 0.7f);
    }
    // The shards hold every plant once, with the values of the whole set.
    std::vector<std::int64_t> seen;
    // Three shards split the plants by index modulo 3. Each shard plant carries its index in the
    // whole set, and its values must equal At() of that index.
    for (std::int64_t k = 0; k < 3; ++k) {
        for (const BandPlant& p : ShardPlants(plants, k, 3)) {
            EXPECT_EQ(p.index % 3, k);
            EXPECT_EQ(p.values, plants.At(p.index).values);
            seen.push_back(p.index);
        }
    }
    // Together with the modulo check, a total equal to Count() means no plant was dropped across
    // the three shards.
    EXPECT_EQ(static_cast<std::int64_t>(seen.size()), plants.Count());
    // Another seed moves the samples, not the corners.
    band.seed = 2;
    // Corner 3 is fixed by the tolerances alone; sample 7, the third sample, is drawn from the
    // seed.
    const BandPlants other(nominal, band);
    EXPECT_EQ(other.At(3).values, plants.At(3).values);
    EXPECT_NE(other.At(7).values, plants.At(7).values);
}

// The sweep's completed runs give e and umax as doubles. The band study's nominal plant, result 0
// of each alfa, must equal them once rounded to float, even with two worker jobs.
TEST(BandStudy, NominalPlantEqualsTheSweepBitForBit)
{
    TempDir dir;
    RecordingHost sweep(dir.Write("s.txt", kSettings));
    TModelState state;
    BuildChart(state, sweep.host);
    std::vector<double> e;
    std::vector<double> umax;
    for (const SweepRunResult& run : sweep.Completed()) {
        e.push_back(run.e);
        umax.push_back(run.umax);
    }

    const TModelParams nominal = Loaded(dir);
    // 1000 caps the number of alfas; the optional is empty when the range has more.
    const auto alfas = BandAlfas(nominal, 1000);
    ASSERT_TRUE(alfas);
    EXPECT_FALSE(alfas->stalled);
    RecordingHost band((dir.path() / "s.txt").string());
    band.host.jobs = 2;
    const BandStudy study =
        RunBandStudy(nominal, Band20(2), ShardPlants(BandPlants(nominal, Band20(2)), 0, 1), alfas->alfas, band.host);
    ASSERT_EQ(e.size(), alfas->alfas.size()); // the sweep completed every alfa
    for (std::size_t a = 0; a < alfas->alfas.size(); ++a) {
        const PlantResult& r = study.alfas[a].results[0];
        ASSERT_TRUE(r.Completed());
        // The study keeps floats, so the sweep's double is narrowed before the bit comparison; the
        // alfa is streamed to name a failing step.
        EXPECT_EQ(Bits(r.e), Bits(static_cast<float>(e[a]))) << alfas->alfas[a];
        EXPECT_EQ(Bits(r.umax), Bits(static_cast<float>(umax[a]))) << alfas->alfas[a];
    }
}

TEST(BandStudy, TheRangeIsTheSweepsAndEndsWhereAlfastepStalls)
{
    TModelParams p = test::BundledParams();
    const auto bundled = BandAlfas(p, 1000);
    ASSERT_TRUE(bundled);
    EXPECT_EQ(static_cast<std::int64_t>(bundled->alfas.size()), CountSweepRuns(p, 1000));
    EXPECT_EQ(bundled->alfas.front(), 0.5f);
    EXPECT_FALSE(bundled->stalled);
    EXPECT_FALSE(BandAlfas(p, 10)); // more than the cap
    p.alfa1 = 1e8f; // 1 is below half a float's spacing here
    p.alfa2 = 2e8f;
    p.alfastep = 1;
    // At 1e8 a float's spacing is 8, so 1e8 + 1 rounds back to 1e8. The range cannot advance: it
    // holds only alfa1 and is marked stalled.
    const auto stalled = BandAlfas(p, 1000);
    ASSERT_TRUE(stalled);
    EXPECT_TRUE(stalled->stalled);
    EXPECT_EQ(stalled->alfas, std::vector<float>{1e8f});
}

TEST(BandStudy, CornerPlantEqualsTheCheckedRunWithTheFrozenCoefficients)
{
    TempDir dir;
    const TModelParams nominal = Loaded(dir);
    // The controller is designed once, for the nominal plant at alfa 3, and kept. The corner
    // plants run under these frozen coefficients instead of being redesigned.
    const float alfa = 3;
    TModelState design;
    design.params = nominal;
    ComputeCoefficients(design, alfa);

    // Band20(0) has no samples, so its 33 plants are the nominal one and the 32 corners of five
    // varying values. At(1) has number - 1 = 0, so every value is low (0.8 times nominal). At(32)
    // has 31, with all five bits set, so every value is high (1.2 times nominal).
    const BandPlants plants(nominal, Band20(0));
    RecordingHost host((dir.path() / "s.txt").string());
    const BandStudy study = RunBandStudy(nominal, Band20(0), {plants.At(1), plants.At(32)}, {alfa}, host.host);
    for (std::size_t k = 0; k < 2; ++k) {
        const float scale = k == 0 ? 0.8f : 1.2f;
        // The plant built by hand: every value at the same end, the nominal dt.
        TModelParams p = nominal;
        // Each scaled value is computed in double and then rounded to float, so the hand-built
        // plant matches the study's values exactly, as checked for Ku below.
        p.Ku = static_cast<float>(static_cast<double>(nominal.Ku) * (k == 0 ? 0.8 : 1.2));
        p.a1 = static_cast<float>(static_cast<double>(nominal.a1) * (k == 0 ? 0.8 : 1.2));
        p.a2 = static_cast<float>(static_cast<double>(nominal.a2) * (k == 0 ? 0.8 : 1.2));
        p.tay1 = static_cast<float>(static_cast<double>(nominal.tay1) * (k == 0 ? 0.8 : 1.2));
        p.tay2 = static_cast<float>(static_cast<double>(nominal.tay2) * (k == 0 ? 0.8 : 1.2));
        EXPECT_EQ(study.plants[k].values[0], p.Ku) << scale;
        TRunResult expected;
        // The reference is the fully checked model run with the nominal design's coefficients, not
        // with coefficients designed for this plant.
        ASSERT_EQ(RunModelAlwaysChecked(p, design.coeffs, expected), RunOutcome::Completed);
        const PlantResult& r = study.alfas[0].results[k];
        ASSERT_TRUE(r.Completed());
        EXPECT_EQ(Bits(r.e), Bits(expected.e)) << scale;
        EXPECT_EQ(Bits(r.umax), Bits(expected.umax)) << scale;
        // All gains scaled alike leave the characteristic polynomial's roots
        // scaled by 1/scale in the plant's part: the loop stays stable here.
        EXPECT_TRUE(r.stable);
        // Stability shows here as a dominant pole with a negative real part, damping in (0, 1],
        // and a phase margin that exists and is positive.
        EXPECT_LT(r.poleRe, 0);
        EXPECT_GT(r.damping, 0);
        EXPECT_LE(r.damping, 1);
        ASSERT_TRUE(r.pm);
        EXPECT_GT(*r.pm, 0);
    }
    // The recorded response of a plant, for the family view, is the same
    // run, and the design check's poles are the study's.
    for (std::size_t k = 0; k < 2; ++k) {
        // PlantResponse reruns one plant from the nominal params, the study's alfa entry and the
        // plant. Its e, umax, dominant pole, damping and stability must equal the stored result.
        const TResponse response = PlantResponse(nominal, study.alfas[0], study.plants[k]);
        const PlantResult& r = study.alfas[0].results[k];
        EXPECT_EQ(Bits(response.e), Bits(r.e));
        EXPECT_EQ(Bits(response.umax), Bits(r.umax));
        EXPECT_EQ(response.dominant.real(), r.poleRe);
        EXPECT_EQ(response.dominant.imag(), r.poleIm);
        EXPECT_EQ(response.damping, r.damping);
        EXPECT_EQ(response.stable, r.stable);
    }
    // The two ends of the box give different runs under the one frozen controller.
    EXPECT_NE(Bits(study.alfas[0].results[0].e), Bits(study.alfas[0].results[1].e));
}

// Band20(5) gives 1 + 32 + 5 = 38 plants. With three alfas, the first and the last progress
// reports both carry the total, 38 * 3 = 114.
TEST(BandStudy, ResultsAreTheSameForAnyNumberOfThreads)
{
    TempDir dir;
    const TModelParams nominal = Loaded(dir);
    const BandPlants plants(nominal, Band20(5));
    const std::vector<float> alfas{1.5f, 4, 9};
    std::vector<BandStudy> studies;
    for (const int jobs : {1, 2, 3}) {
        RecordingHost host((dir.path() / "s.txt").string());
        host.host.jobs = jobs;
        studies.push_back(RunBandStudy(nominal, Band20(5), ShardPlants(plants, 0, 1), alfas, host.host));
        EXPECT_EQ(host.progress.front().count, plants.Count() * 3);
        EXPECT_EQ(host.progress.back().count, plants.Count() * 3);
    }
    // Every run with more jobs is compared field by field with the one-job run; s + 1 is its job
    // count because the counts are 1, 2, 3.
    for (std::size_t s = 1; s < studies.size(); ++s) {
        for (std::size_t a = 0; a < alfas.size(); ++a) {
            for (std::size_t i = 0; i < studies[0].plants.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "jobs " << s + 1 << " alfa " << alfas[a] << " plant " << i);
                ExpectSameResult(studies[0].alfas[a].results[i], studies[s].alfas[a].results[i]);
            }
        }
    }
}

TEST(BandStudy, AFaultIsAResultAndAThrowingPumpAbandonsTheStudy)
{
    TempDir dir;
    TModelParams nominal = Loaded(dir);
    nominal.Ku = 0; // the design divides by Ku
    RecordingHost host((dir.path() / "s.txt").string());
    // TBand{} is the default band. Only the nominal plant is passed, and it runs at alfa 2.
    const BandStudy study = RunBandStudy(nominal, TBand{}, {BandPlants(nominal, TBand{}).At(0)}, {2}, host.host);
    // A failed design is not thrown: the alfa records its text, and the plant's result carries the
    // same text with status Fault.
    ASSERT_TRUE(study.alfas[0].designFault);
    EXPECT_EQ(study.alfas[0].results[0].status, PlantStatus::Fault);
    EXPECT_EQ(study.alfas[0].results[0].fault, *study.alfas[0].designFault);
    EXPECT_FALSE(study.alfas[0].results[0].fault.empty());

    const TModelParams good = Loaded(dir);
    for (const int jobs : {1, 2}) {
        RecordingHost stopping((dir.path() / "s.txt").string());
        stopping.host.jobs = jobs;
        // An exception from the host's pump leaves RunBandStudy with one job and with worker
        // threads alike, so no study is returned.
        stopping.onPump = [] { throw std::runtime_error("stop"); };
        const BandPlants plants(good, Band20(20));
        EXPECT_THROW(
            RunBandStudy(good, Band20(20), ShardPlants(plants, 0, 1), {1, 2, 3}, stopping.host), std::runtime_error);
    }
}

// The window's pump may run a command that reloads the settings while the
// study runs: the study keeps the values it started with.
TEST(BandStudy, ACommandRunFromThePumpDoesNotChangeTheStudy)
{
    TempDir dir;
    TModelParams loaded = Loaded(dir);
    loaded.tfinite = 10; // long enough for the workers' study to be pumped
    const BandPlants plants(loaded, Band20(3));
    const std::vector<float> alfas{2, 3};
    RecordingHost quiet((dir.path() / "s.txt").string());
    // The reference study runs with a pump that does nothing.
    const BandStudy expected = RunBandStudy(loaded, Band20(3), ShardPlants(plants, 0, 1), alfas, quiet.host);
    for (const int jobs : {1, 2}) {
        TModelParams params = loaded;
        RecordingHost host((dir.path() / "s.txt").string());
        host.host.jobs = jobs;
        // The pump rewrites the very params object passed to the study, changing x1 and dt while
        // the study runs.
        host.onPump = [&params] {
            params.x1 = 2;
            params.dt = 0.0002f;
        };
        const BandStudy study = RunBandStudy(params, Band20(3), ShardPlants(plants, 0, 1), alfas, host.host);
        // With no pump call the change would never have happened, and the comparison below would
        // prove nothing.
        ASSERT_GT(host.pumps, 0);
        for (std::size_t a = 0; a < alfas.size(); ++a) {
            for (std::size_t i = 0; i < study.plants.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "jobs " << jobs << " alfa " << alfas[a] << " plant " << i);
                ExpectSameResult(expected.alfas[a].results[i], study.alfas[a].results[i]);
            }
        }
    }
}

// Each case appends a [Band] section to the plant's settings and gives the findings, Ku tolerance
// and sample count that LoadBand must produce. An empty section leaves the defaults 0 and 64. An
// out-of-range tolerance becomes 0, and an unreadable value becomes the default. A negative count
// becomes 0, and a count above 10,000,000 is cut to it.
TEST(BandSettings, BadValuesGiveFindingsAndTheValueUsedIsNamed)
{
    struct Case {
        const char* band;
        std::vector<std::string> findings;
        float ku;
        std::int32_t samples;
    };
    const Case cases[] = {
        {"", {}, 0, 64},
        {"[Band]\nKu=12.5\nsamples=3\nseed=-4\n", {}, 12.5f, 3},
        {"[Band]\nKu=-5\n", {"Band.Ku: -5 is not a tolerance in percent from 0 up to below 100; 0 is used"}, 0, 64},
        {"[Band]\nKu=100\n", {"Band.Ku: 100 is not a tolerance in percent from 0 up to below 100; 0 is used"}, 0, 64},
        {"[Band]\nKu=abc\n",
            {"Band.Ku: \"abc\" is not a number in this system's format (decimal separator \".\"); the default 0 is "
             "used"},
            0, 64},
        {"[Band]\nsamples=-1\n", {"Band.samples: -1 is negative; 0 is used"}, 0, 0},
        {"[Band]\nsamples=2.5\n",
            {"Band.samples: \"2.5\" is not a whole number (it has a fraction or an exponent); the default 64 is used"},
            0, 64},
        {"[Band]\nsamples=20000000\n", {"Band.samples: 20000000 is more than the band allows; 10000000 is used"}, 0,
            10'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        TempDir dir;
        CollectedFindings heard;
        RecordingHost host(dir.Write("s.txt", std::string(kSettings) + c.band));
        // Findings go to the collector set on the host.
        host.host.settings = &heard;
        const TBand band = LoadBand(host.host);
        EXPECT_EQ(heard.texts, c.findings);
        EXPECT_EQ(band.tolerance[0], c.ku);
        EXPECT_EQ(band.samples, c.samples);
        // The ordinary load knows [Band]: it says nothing of it.
        CollectedFindings loaded;
        // A fresh collector ensures that only LoadSettings' findings are checked.
        host.host.settings = &loaded;
        TModelState state;
        LoadSettings(state, host.host);
        EXPECT_TRUE(loaded.texts.empty()) << (loaded.texts.empty() ? "" : loaded.texts.front());
    }
}

TEST(BandSettings, AnOverrideSetsABandValueWithoutAFinding)
{
    TempDir dir;
    std::string error;
    // The lower-case section and key come back as the names used in the file, "Band" and "Ku".
    const auto given = ParseOverride("band.ku=20", ".", error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->section, "Band");
    EXPECT_EQ(given->key, "Ku");
    // A value that does not read as a number makes ParseOverride fail and fill the error. The
    // error lacks the "default is used" tail of a settings finding.
    EXPECT_FALSE(ParseOverride("Band.Ku=x", ".", error));
    EXPECT_EQ(error, "Band.Ku: \"x\" is not a number in this system's format (decimal separator \".\")");

    CollectedFindings heard;
    RecordingHost host(dir.Write("s.txt", std::string(kSettings) + "[Band]\nKu=5\n"));
    // The override's 20 wins over the file's Ku=5 with no finding, and the band records where the
    // value came from.
    host.host.overrides.push_back(*given);
    host.host.settings = &heard;
    TModelState state;
    LoadSettings(state, host.host);
    const TBand band = LoadBand(host.host);
    EXPECT_TRUE(heard.texts.empty());
    EXPECT_EQ(band.tolerance[0], 20);
    EXPECT_EQ(band.origin[0], ValueOrigin::Override);
}

} // namespace
