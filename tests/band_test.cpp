// The band study: its plants, its runs against the sweep's and against the
// fully checked run, the robust rule, threads, and the [Band] settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "model/band.h"
#include "model/band_study.h"
#include "model/commands.h"
#include "model/run_kernel.h"
#include "model/settings.h"
#include "test_support.h"

namespace {

using namespace modal;
using modal::test::Bits;
using modal::test::RecordingHost;
using modal::test::TempDir;

// The bundled plant over a short range and a short run.
const char* const kSettings = "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                              "tay2=0.002\n[alfa]\nalfa1=1\nalfa2=5\nalfastep=0.5\n[Model]\nfactor=10\ntfinite=2\n";

// A band with a 20 % tolerance on each of the five plant values and the given number of random
// samples; the seed keeps TBand's default.
TBand Band20(std::int32_t samples)
{
    TBand band;
    band.tolerance = {20, 20, 20, 20, 20};
    band.samples = samples;
    return band;
}

// Writes kSettings to s.txt in dir and loads it through the ordinary settings load. Later tests
// reopen the same s.txt by its path for their hosts.
TModelParams Loaded(const TempDir& dir)
{
    RecordingHost recording(dir.Write("s.txt", kSettings));
    TModelState state;
    LoadSettings(state, recording.host);
    return state.params;
}

// Two plant results match when status, fault, e and umax (through Bits), stability, the dominant
// pole's parts and both margins are equal; damping is not among them.
void ExpectSameResult(const PlantResult& a, const PlantResult& b)
{
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.fault, b.fault);
    EXPECT_EQ(Bits(a.e), Bits(b.e));
    EXPECT_EQ(Bits(a.umax), Bits(b.umax));
    EXPECT_EQ(a.stable, b.stable);
    EXPECT_EQ(a.poleRe, b.poleRe);
    EXPECT_EQ(a.poleIm, b.poleIm);
    EXPECT_EQ(a.pm, b.pm);
    EXPECT_EQ(a.gm, b.gm);
}

// With tolerance 20 on Ku (0.5, so 0.4 to 0.6) and 10 on a2 (0.2, so 0.18 to 0.22), plants come in
// the order nominal, corners, samples.
TEST(BandPlants, NominalCornersAndSamplesDependOnlyOnSeedAndNumber)
{
    TModelParams nominal = test::BundledParams();
    TBand band;
    band.tolerance = {20, 0, 10, 0, 0}; // Ku and a2 vary
    band.samples = 100;
    const BandPlants plants(nominal, band);
    // One nominal plant, 2^2 = 4 corners for the two values that have a tolerance, and the 100
    // samples: 105 in all.
    ASSERT_EQ(plants.Count(), 1 + 4 + 100);
    EXPECT_EQ(plants.At(0).kind, PlantKind::Nominal);
    EXPECT_EQ(plants.At(0).values, (std::array<float, 5>{0.5f, 0.7f, 0.2f, 0.001f, 0.002f}));
    // Bit 0 of number - 1 is Ku, bit 1 is a2.
    EXPECT_EQ(plants.At(1).values, (std::array<float, 5>{0.4f, 0.7f, 0.18f, 0.001f, 0.002f}));
    // Plant 2 has number - 1 = 1, so bit 0 is set: Ku is at its upper end 0.6 and a2 stays low at
    // 0.18. Plant 4 has 3, both bits set, so both values are high.
    EXPECT_EQ(plants.At(2).values, (std::array<float, 5>{0.6f, 0.7f, 0.18f, 0.001f, 0.002f}));
    EXPECT_EQ(plants.At(4).values, (std::array<float, 5>{0.6f, 0.7f, 0.22f, 0.001f, 0.002f}));
    EXPECT_EQ(plants.At(5).kind, PlantKind::Sample);
    // Samples start after the corners, at index 5. Each stays inside the range of each varied
    // value, and a1, with zero tolerance, keeps its nominal 0.7.
    for (std::int64_t i = 5; i < plants.Count(); ++i) {
        const BandPlant p = plants.At(i);
        EXPECT_TRUE(p.values[0] >= 0.4f && p.values[0] <= 0.6f) << i;
        EXPECT_TRUE(p.values[2] >= 0.18f && p.values[2] <= 0.22f) << i;
        EXPECT_EQ(p.values[1], 0.7f);
    }
    // The shards hold every plant once, with the values of the whole set.
    std::vector<std::int64_t> seen;
    // Shard k of 3 may only hold indices with remainder k. Comparing the total count with Count
    // shows that no plant is missing or added.
    for (std::int64_t k = 0; k < 3; ++k) {
        for (const BandPlant& p : ShardPlants(plants, k, 3)) {
            EXPECT_EQ(p.index % 3, k);
            EXPECT_EQ(p.values, plants.At(p.index).values);
            seen.push_back(p.index);
        }
    }
    EXPECT_EQ(static_cast<std::int64_t>(seen.size()), plants.Count());
    // Another seed moves the samples, not the corners.
    band.seed = 2;
    // The seed changes from its default to 2. Corner 3 depends only on the tolerances and must not
    // move, but sample 7 must.
    const BandPlants other(nominal, band);
    EXPECT_EQ(other.At(3).values, plants.At(3).values);
    EXPECT_NE(other.At(7).values, plants.At(7).values);
}

// The ordinary sweep over kSettings' alfa range gives the reference. The nominal plant, result 0
// at each alfa of a two-job band study, must reproduce its e and umax exactly once they are
// narrowed to float.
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
    // BandAlfas with a cap of 1000 gives the alfas the band visits. stalled being false means the
    // range ran its normal course.
    const auto alfas = BandAlfas(nominal, 1000);
    ASSERT_TRUE(alfas);
    EXPECT_FALSE(alfas->stalled);
    RecordingHost band((dir.path() / "s.txt").string());
    band.host.jobs = 2;
    const BandStudy study =
        RunBandStudy(nominal, Band20(2), ShardPlants(BandPlants(nominal, Band20(2)), 0, 1), alfas->alfas, band.host);
    // e is indexed by the position of the alfa, so the sweep must have one completed run for each
    // band alfa.
    ASSERT_EQ(e.size(), alfas->alfas.size()); // the sweep completed every alfa
    for (std::size_t a = 0; a < alfas->alfas.size(); ++a) {
        const PlantResult& r = study.alfas[a].results[0];
        ASSERT_TRUE(r.Completed());
        EXPECT_EQ(Bits(r.e), Bits(static_cast<float>(e[a]))) << alfas->alfas[a];
        EXPECT_EQ(Bits(r.umax), Bits(static_cast<float>(umax[a]))) << alfas->alfas[a];
    }
}

// The band's alfa count must equal CountSweepRuns at the same cap, and for the bundled plant the
// first alfa is 0.5.
TEST(BandStudy, TheRangeIsTheSweepsAndEndsWhereAlfastepStalls)
{
    TModelParams p = test::BundledParams();
    const auto bundled = BandAlfas(p, 1000);
    ASSERT_TRUE(bundled);
    EXPECT_EQ(static_cast<std::int64_t>(bundled->alfas.size()), CountSweepRuns(p, 1000));
    EXPECT_EQ(bundled->alfas.front(), 0.5f);
    EXPECT_FALSE(bundled->stalled);
    // The bundled range has more runs than 10, so a cap of 10 gives no alfas at all.
    EXPECT_FALSE(BandAlfas(p, 10)); // more than the cap
    p.alfa1 = 1e8f; // 1 is below half a float's spacing here
    p.alfa2 = 2e8f;
    p.alfastep = 1;
    // At 1e8 adding alfastep 1 leaves alfa unchanged, so the range holds only its first value and
    // is flagged as stalled.
    const auto stalled = BandAlfas(p, 1000);
    ASSERT_TRUE(stalled);
    EXPECT_TRUE(stalled->stalled);
    EXPECT_EQ(stalled->alfas, std::vector<float>{1e8f});
}

// The controller is designed once at alfa 3 on the nominal plant. Corners 1 and 32 are run under
// those frozen coefficients, and each is compared with a fully checked run of the same corner
// built by hand.
TEST(BandStudy, CornerPlantEqualsTheCheckedRunWithTheFrozenCoefficients)
{
    TempDir dir;
    const TModelParams nominal = Loaded(dir);
    const float alfa = 3;
    TModelState design;
    design.params = nominal;
    ComputeCoefficients(design, alfa);

    const BandPlants plants(nominal, Band20(0));
    RecordingHost host((dir.path() / "s.txt").string());
    // Band20(0) varies all five values, so there are 32 corners. Plant 1 has number - 1 = 0, no
    // bits set, and every value is at 0.8 of nominal. Plant 32 has 31, all five bits set, and
    // every value is at 1.2.
    const BandStudy study = RunBandStudy(nominal, Band20(0), {plants.At(1), plants.At(32)}, {alfa}, host.host);
    for (std::size_t k = 0; k < 2; ++k) {
        const float scale = k == 0 ? 0.8f : 1.2f;
        // The plant built by hand: every value at the same end, the nominal dt.
        TModelParams p = nominal;
        // Each scaled value is computed in double and rounded once to float, which matches the
        // corner's Ku exactly, as the check below requires.
        p.Ku = static_cast<float>(static_cast<double>(nominal.Ku) * (k == 0 ? 0.8 : 1.2));
        p.a1 = static_cast<float>(static_cast<double>(nominal.a1) * (k == 0 ? 0.8 : 1.2));
        p.a2 = static_cast<float>(static_cast<double>(nominal.a2) * (k == 0 ? 0.8 : 1.2));
        p.tay1 = static_cast<float>(static_cast<double>(nominal.tay1) * (k == 0 ? 0.8 : 1.2));
        p.tay2 = static_cast<float>(static_cast<double>(nominal.tay2) * (k == 0 ? 0.8 : 1.2));
        EXPECT_EQ(study.plants[k].values[0], p.Ku) << scale;
        TRunResult expected;
        // The hand-built plant's checked run must complete. Its e and umax are the bit-for-bit
        // reference for that corner's study result.
        ASSERT_EQ(RunModelAlwaysChecked(p, design.coeffs, expected), RunOutcome::Completed);
        const PlantResult& r = study.alfas[0].results[k];
        ASSERT_TRUE(r.Completed());
        EXPECT_EQ(Bits(r.e), Bits(expected.e)) << scale;
        EXPECT_EQ(Bits(r.umax), Bits(expected.umax)) << scale;
        // All gains scaled alike leave the characteristic polynomial's roots
        // scaled by 1/scale in the plant's part: the loop stays stable here.
        EXPECT_TRUE(r.stable);
        EXPECT_LT(r.poleRe, 0);
        EXPECT_GT(r.damping, 0);
        EXPECT_LE(r.damping, 1);
        ASSERT_TRUE(r.pm);
        EXPECT_GT(*r.pm, 0);
    }
    // The recorded response of a plant, for the family view, is the same
    // run, and the design check's poles are the study's.
    for (std::size_t k = 0; k < 2; ++k) {
        // PlantResponse runs the plant again for the family view. Its e, umax, dominant pole,
        // damping and stability must equal the stored result exactly.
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

// The bundled design at its optimum, alfa = 3.7, over the corners of a
// +-20 % band of all five values: every corner's dominant pole against the
// roots of its characteristic polynomial from numpy, and the worst of them,
// about -1.9, still stable.
TEST(BandStudy, CornerPolesAgainstNumpyAtTheBundledOptimum)
{
    // The study covers the 1 + 32 plants of a sample-free band at the single alfa 3.7.
    const TModelParams nominal = test::BundledParams();
    const BandPlants plants(nominal, Band20(0));
    RecordingHost host("");
    const BandStudy study = RunBandStudy(nominal, Band20(0), ShardPlants(plants, 0, 1), {3.7f}, host.host);
    const BandAlfa& a = study.alfas[0];

    // Each plant's five values and the three coefficients Ke, b1 and b2 go to the Python
    // reference, one plant per line. One dominant real part per plant is read back, in the same
    // order.
    TempDir dir;
    std::ostringstream lines;
    // 17 significant digits let each double be read back exactly by the script.
    lines.precision(17);
    for (const BandPlant& p : study.plants) {
        for (const float v : p.values)
            lines << static_cast<double>(v) << ' ';
        lines << static_cast<double>(a.coeffs.Ke) << ' ' << static_cast<double>(a.coeffs.b1) << ' '
              << static_cast<double>(a.coeffs.b2) << '\n';
    }
    const std::string input = dir.Write("plants.txt", lines.str());
    // The script's directory is fixed at build time through MODAL_TESTS_DIR, and the input path is
    // single-quoted for the shell.
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/band_poles_reference.py < '" + input + "'";
    // pclose closes the stream when pipe leaves scope. A failed popen leaves pipe null, and the
    // next assertion stops the test.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    // worst starts below any real part, so the largest real part, the least stable pole, replaces
    // it.
    double worst = -1e300;
    for (std::size_t i = 0; i < study.plants.size(); ++i) {
        double expected = 0;
        ASSERT_EQ(std::fscanf(pipe.get(), "%lf", &expected), 1) << "no reference for plant " << i;
        const PlantResult& r = a.results[i];
        ASSERT_TRUE(r.hasModel);
        // numpy's roots of a polynomial whose coefficients span many decades are good to about 1e-6.
        EXPECT_NEAR(r.poleRe, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << "plant " << i;
        worst = std::max(worst, r.poleRe);
    }
    const BandSummary& summary = a.summary;
    ASSERT_TRUE(summary.poleRe);
    // The summary's worst pole must be exactly the largest real part over all plants. All 33
    // plants, the nominal and the 32 corners, must be stable.
    EXPECT_EQ(summary.poleRe->value, worst);
    EXPECT_NEAR(worst, -1.9088, 1e-4);
    EXPECT_EQ(summary.stable, 33);
}

// Each plant's damping and margins at each alfa as
// tests/band_worst_reference.py computes them with numpy and scipy: one
// "damping pm gm" row per alfa and plant.
std::vector<std::vector<std::array<double, 3>>> ReferenceWorsts(const BandStudy& study)
{
    // One line is written per alfa and plant, with alfa outer, in the order the rows are read
    // back. If the script does not start or a row lacks three numbers, an empty table is returned,
    // and the caller's size assertion fails on it.
    TempDir dir;
    std::ostringstream lines;
    lines.precision(17);
    for (const BandAlfa& a : study.alfas) {
        for (const BandPlant& p : study.plants) {
            for (const float v : p.values)
                lines << static_cast<double>(v) << ' ';
            lines << static_cast<double>(a.coeffs.Ke) << ' ' << static_cast<double>(a.coeffs.b1) << ' '
                  << static_cast<double>(a.coeffs.b2) << '\n';
        }
    }
    const std::string input = dir.Write("plants.txt", lines.str());
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/band_worst_reference.py < '" + input + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    // rows[alfa][plant] holds the damping, pm and gm of that pair.
    std::vector<std::vector<std::array<double, 3>>> rows(
        study.alfas.size(), std::vector<std::array<double, 3>>(study.plants.size()));
    for (auto& alfa : rows) {
        for (auto& row : alfa) {
            if (!pipe || std::fscanf(pipe.get(), "%lf %lf %lf", &row[0], &row[1], &row[2]) != 3) return {};
        }
    }
    return rows;
}

// The least damping, phase margin and gain margin of each alfa over a band
// whose plants differ in all three: the least of numpy's and scipy's
// figures, given by a plant that has it.
TEST(BandStudy, LeastDampingAndMarginsAgainstNumpyAndScipy)
{
    // Every value varies, by 30 to 50 %, over 1 + 32 + 6 = 39 plants at three alfas, so all three
    // figures differ between plants.
    const TModelParams nominal = test::BundledParams();
    TBand band;
    band.tolerance = {40, 30, 40, 50, 50};
    band.samples = 6;
    const BandPlants plants(nominal, band);
    RecordingHost host("");
    const BandStudy study = RunBandStudy(nominal, band, ShardPlants(plants, 0, 1), {2.5f, 3.7f, 8}, host.host);
    const auto reference = ReferenceWorsts(study);
    ASSERT_EQ(reference.size(), study.alfas.size());
    // Member pointers to the three worsts, in the column order of the reference rows, let one loop
    // check all three.
    const std::optional<Worst<double>> BandSummary::*worsts[] = {
        &BandSummary::damping, &BandSummary::pm, &BandSummary::gm};
    for (std::size_t place = 0; place < study.alfas.size(); ++place) {
        const BandAlfa& a = study.alfas[place];
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "alfa " << a.alfa << ", figure " << k << " (damping, pm, gm)");
            // least and most run over every plant at this alfa. The spread assertion makes sure
            // the figure really varies, so a summary that picked an arbitrary plant would not pass
            // by chance.
            double least = reference[place][0][k], most = least;
            for (const auto& row : reference[place]) {
                least = std::min(least, row[k]);
                most = std::max(most, row[k]);
            }
            const std::optional<Worst<double>>& worst = a.summary.*worsts[k];
            ASSERT_TRUE(worst);
            // The tolerance is 1e-6 relative, and absolute below magnitude 1. For least = 45 it is
            // 4.5e-5.
            const double tolerance = 1e-6 * std::max(1.0, std::fabs(least));
            ASSERT_GT(most - least, 1000 * tolerance); // the plants differ in it
            EXPECT_NEAR(worst->value, least, tolerance);
            // The plant named as the worst must be a valid index and must itself have the least
            // figure in the reference, not only the summary's value.
            ASSERT_TRUE(worst->plant >= 0 && worst->plant < static_cast<std::int64_t>(study.plants.size()));
            EXPECT_NEAR(reference[place][static_cast<std::size_t>(worst->plant)][k], least, tolerance);
        }
    }
}

// The same study is run with 1, 2 and 3 jobs, and the three must agree result by result.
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
        // Both the first and the last progress report carry the full total: 1 + 32 + 5 = 38 plants
        // times 3 alfas, 114 runs.
        EXPECT_EQ(host.progress.front().count, plants.Count() * 3);
        EXPECT_EQ(host.progress.back().count, plants.Count() * 3);
    }
    // Each study with more jobs is compared with the one-job study.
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
    // With TBand{} only the nominal plant is studied. The design at alfa 2 faults, and the study
    // records that fault, with the same text, as the plant's result.
    const BandStudy study = RunBandStudy(nominal, TBand{}, {BandPlants(nominal, TBand{}).At(0)}, {2}, host.host);
    ASSERT_TRUE(study.alfas[0].designFault);
    EXPECT_EQ(study.alfas[0].results[0].status, PlantStatus::Fault);
    EXPECT_EQ(study.alfas[0].results[0].fault, *study.alfas[0].designFault);
    EXPECT_FALSE(study.alfas[0].results[0].fault.empty());

    const TModelParams good = Loaded(dir);
    for (const int jobs : {1, 2}) {
        RecordingHost stopping((dir.path() / "s.txt").string());
        stopping.host.jobs = jobs;
        // A pump that throws must carry its exception out of RunBandStudy, both with one thread
        // and with two.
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
    // This reference study has a pump that changes nothing.
    const BandStudy expected = RunBandStudy(loaded, Band20(3), ShardPlants(plants, 0, 1), alfas, quiet.host);
    for (const int jobs : {1, 2}) {
        TModelParams params = loaded;
        RecordingHost host((dir.path() / "s.txt").string());
        host.host.jobs = jobs;
        // The pump changes x1 and dt of params, the object passed to RunBandStudy. The results
        // must still equal the reference.
        host.onPump = [&params] {
            params.x1 = 2;
            params.dt = 0.0002f;
        };
        const BandStudy study = RunBandStudy(params, Band20(3), ShardPlants(plants, 0, 1), alfas, host.host);
        // Without at least one pump the change would never happen and the comparison would prove
        // nothing.
        ASSERT_GT(host.pumps, 0);
        for (std::size_t a = 0; a < alfas.size(); ++a) {
            for (std::size_t i = 0; i < study.plants.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "jobs " << jobs << " alfa " << alfas[a] << " plant " << i);
                ExpectSameResult(expected.alfas[a].results[i], study.alfas[a].results[i]);
            }
        }
    }
}

// Two worsts match when both are absent, or when both hold the same value from the same plant
// index.
template <typename T> void ExpectSameWorst(const std::optional<Worst<T>>& a, const std::optional<Worst<T>>& b)
{
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->value, b->value);
    EXPECT_EQ(a->plant, b->plant);
}

// The shards of a study, merged in any order, are the study of all its
// plants: the same results, summaries and robust optimum. A set that misses
// a plant or holds one twice is no study.
TEST(BandStudy, MergedShardsAreTheWholeStudy)
{
    TempDir dir;
    const TModelParams nominal = Loaded(dir);
    const BandPlants plants(nominal, Band20(5));
    const std::vector<float> alfas{1.5f, 3, 4, 9};
    RecordingHost host((dir.path() / "s.txt").string());
    const BandStudy whole = RunBandStudy(nominal, Band20(5), ShardPlants(plants, 0, 1), alfas, host.host);
    std::vector<BandStudy> shards;
    // The shards are run out of order, 2, 0, 1, to show that merging does not rely on their order.
    for (const std::int64_t k : {2, 0, 1})
        shards.push_back(RunBandStudy(nominal, Band20(5), ShardPlants(plants, k, 3), alfas, host.host));
    // MergeShardStudies is given the full plant count, against which a missing or repeated plant
    // shows.
    const std::optional<BandStudy> merged = MergeShardStudies(shards, plants.Count());
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->plants.size(), whole.plants.size());
    for (std::size_t a = 0; a < alfas.size(); ++a) {
        SCOPED_TRACE(testing::Message() << "alfa " << alfas[a]);
        const BandSummary& s = merged->alfas[a].summary;
        const BandSummary& w = whole.alfas[a].summary;
        EXPECT_EQ(s.plants, w.plants);
        EXPECT_EQ(s.completed, w.completed);
        EXPECT_EQ(s.stable, w.stable);
        EXPECT_EQ(s.keptU0, w.keptU0);
        ExpectSameWorst(s.e, w.e);
        ExpectSameWorst(s.umax, w.umax);
        ExpectSameWorst(s.poleRe, w.poleRe);
        ExpectSameWorst(s.damping, w.damping);
        ExpectSameWorst(s.pm, w.pm);
        ExpectSameWorst(s.gm, w.gm);
        for (std::size_t i = 0; i < whole.plants.size(); ++i) {
            // Merged plants must come out in the whole study's index order.
            EXPECT_EQ(merged->plants[i].index, whole.plants[i].index);
            ExpectSameResult(merged->alfas[a].results[i], whole.alfas[a].results[i]);
        }
    }
    // The robust rule must find an optimum here, so the equalities below compare real findings.
    // optimum indexes the alfa whose value is the robust alfa.
    ASSERT_TRUE(whole.robust.improved);
    EXPECT_EQ(merged->robust.improved, true);
    EXPECT_EQ(merged->robust.AlfaOpt(), whole.robust.AlfaOpt());
    EXPECT_EQ(merged->robust.EOpt(), whole.robust.EOpt());
    EXPECT_EQ(merged->optimum, whole.optimum);
    ASSERT_TRUE(whole.optimum);
    EXPECT_EQ(whole.alfas[*whole.optimum].alfa, whole.robust.AlfaOpt());

    // Two of three shards miss plants, and four shards with shard 1 twice repeat some. Both give
    // no study.
    EXPECT_FALSE(MergeShardStudies({shards[0], shards[1]}, plants.Count()));
    EXPECT_FALSE(MergeShardStudies({shards[0], shards[1], shards[2], shards[1]}, plants.Count()));
}

// A summary of four plants with the given completed count. When given, the worst e is credited to
// plant 1 and the worst umax to plant 2.
BandSummary Row(std::int64_t completed, std::optional<float> e, std::optional<float> umax)
{
    BandSummary s;
    s.plants = 4;
    s.completed = completed;
    if (e) s.e = Worst<float>{*e, 1};
    if (umax) s.umax = Worst<float>{*umax, 2};
    return s;
}

TEST(BandStudy, RobustRuleOnAHandMadeTable)
{
    const std::vector<float> alfas{1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::vector<BandSummary> rows;
        bool found;
        float alfaBest, alfaOpt, eOpt;
        bool exceeded;
    };
    const Case cases[] = {
        // The least worst e at alfa 3 is not taken: a plant did not complete there.
        {"incomplete alfa ignored", {Row(4, 3, 5), Row(4, 2, 6), Row(3, 1, 7), Row(4, 2.5f, 8), Row(4, 2.2f, 9)}, true,
            2, 2, 2, false},
        // The peak passes u0 = 10 first at alfa 3, below alfa* = 5.
        {"limit below alfa*", {Row(4, 5, 5), Row(4, 4, 6), Row(4, 3, 11), Row(4, 2, 12), Row(4, 1, 13)}, true, 5, 3, 3,
            true},
        // Passing u0 after alfa* leaves alfa*; equal worst e keeps the first.
        {"limit above alfa*", {Row(4, 5, 5), Row(4, 1, 6), Row(4, 1, 7), Row(4, 2, 12), Row(4, 3, 13)}, true, 2, 2, 1,
            true},
        {"never all complete", {Row(3, 1, 5), Row(0, {}, {}), Row(2, 1, 1), Row(3, 1, 1), Row(1, 1, 1)}, false, 0, 0,
            1e13f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With u0 = 10, alfaBest has the least worst e among rows where every plant completed. In
        // "limit below alfa*" e falls from 5 to 1, so alfaBest is 5, but umax reaches 11 at alfa
        // 3, so AlfaOpt is 3 with EOpt 3. In "limit above alfa*" the first peak over 10 comes at
        // alfa 4, after alfaBest 2, so the optimum stays at 2 while exceeded is still set.
        const SweepFindings f = RobustFindings(alfas, c.rows, 10);
        EXPECT_EQ(f.improved, c.found);
        EXPECT_EQ(f.exceeded, c.exceeded);
        // Best and optimum are checked only when one was found. The "never all complete" case has
        // no row with all four plants, so it has none.
        if (c.found) {
            EXPECT_EQ(f.alfaBest, c.alfaBest);
            EXPECT_EQ(f.AlfaOpt(), c.alfaOpt);
            EXPECT_EQ(f.EOpt(), c.eOpt);
        }
    }
}

// An observer that ignores file reads and values and keeps the text of each finding, in the order
// they arrive.
class CollectedFindings : public SettingsObserver {
public:
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& f) override { texts.push_back(f.text); }
    std::vector<std::string> texts;
};

TEST(BandSettings, BadValuesGiveFindingsAndTheValueUsedIsNamed)
{
    struct Case {
        const char* band;
        std::vector<std::string> findings;
        float ku;
        std::int32_t samples;
    };
    // Each case adds a [Band] section to kSettings, and an empty one keeps the defaults of
    // tolerance 0 and 64 samples. Each bad value gives one finding that names the value used: 0
    // for a tolerance out of range or negative samples, the default for unparseable text, and the
    // cap 10000000 for too many samples. A negative seed gives no finding.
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
        host.host.settings = &heard;
        // LoadBand reads the [Band] section on its own, reporting to the observer set on the host.
        const TBand band = LoadBand(host.host);
        EXPECT_EQ(heard.texts, c.findings);
        EXPECT_EQ(band.tolerance[0], c.ku);
        EXPECT_EQ(band.samples, c.samples);
        // The ordinary load knows [Band]: it says nothing of it.
        CollectedFindings loaded;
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
    // A lowercase band.ku is given back in its settings spelling, Band and Ku. A value that is not
    // a number is rejected with a message that quotes it.
    const auto given = ParseOverride("band.ku=20", ".", error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->section, "Band");
    EXPECT_EQ(given->key, "Ku");
    EXPECT_FALSE(ParseOverride("Band.Ku=x", ".", error));
    EXPECT_EQ(error, "Band.Ku: \"x\" is not a number in this system's format (decimal separator \".\")");

    CollectedFindings heard;
    RecordingHost host(dir.Write("s.txt", std::string(kSettings) + "[Band]\nKu=5\n"));
    // The override's 20 wins over the file's Ku=5, is marked as coming from an override, and gives
    // no finding.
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
