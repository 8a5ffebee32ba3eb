// The band study's result: each alfa's worst cases against numpy and scipy,
// the robust rule, and the study merged from its shards.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "model/band/band_study.h"
#include "tests/model/band/band_support.h"
#include "tests/test_support.h"

namespace {

using namespace modal;
using namespace modal::test::band;
using modal::test::RecordingHost;
using modal::test::TempDir;

// The bundled design at its optimum, alfa = 3.7, over the corners of a
// +-20 % band of all five values: every corner's dominant pole against the
// roots of its characteristic polynomial from numpy, and the worst of them,
// about -1.9, still stable.
TEST(BandStudy, CornerPolesAgainstNumpyAtTheBundledOptimum)
{
    const TModelParams nominal = test::BundledParams();
    const BandPlants plants(nominal, Band20(0));
    RecordingHost host("");
    const BandStudy study = RunBandStudy(nominal, Band20(0), ShardPlants(plants, 0, 1), {3.7f}, host.host);
    const BandAlfa& a = study.alfas[0];

    TempDir dir;
    std::ostringstream lines;
    lines.precision(17);
    for (const BandPlant& p : study.plants) {
        for (const float v : p.values)
            lines << static_cast<double>(v) << ' ';
        lines << static_cast<double>(a.coeffs.Ke) << ' ' << static_cast<double>(a.coeffs.b1) << ' '
              << static_cast<double>(a.coeffs.b2) << '\n';
    }
    const std::string input = dir.Write("plants.txt", lines.str());
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/band_poles_reference.py < '" + input + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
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
    EXPECT_EQ(summary.poleRe->value, worst);
    EXPECT_NEAR(worst, -1.9088, 1e-4);
    EXPECT_EQ(summary.stable, 33);
}

// Each plant's damping and margins at each alfa as
// tests/band_worst_reference.py computes them with numpy and scipy: one
// "damping pm gm" row per alfa and plant.
std::vector<std::vector<std::array<double, 3>>> ReferenceWorsts(const BandStudy& study)
{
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
    const TModelParams nominal = test::BundledParams();
    TBand band;
    band.tolerance = {40, 30, 40, 50, 50};
    band.samples = 6;
    const BandPlants plants(nominal, band);
    RecordingHost host("");
    const BandStudy study = RunBandStudy(nominal, band, ShardPlants(plants, 0, 1), {2.5f, 3.7f, 8}, host.host);
    const auto reference = ReferenceWorsts(study);
    ASSERT_EQ(reference.size(), study.alfas.size());
    const std::optional<Worst<double>> BandSummary::*worsts[] = {
        &BandSummary::damping, &BandSummary::pm, &BandSummary::gm};
    for (std::size_t place = 0; place < study.alfas.size(); ++place) {
        const BandAlfa& a = study.alfas[place];
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "alfa " << a.alfa << ", figure " << k << " (damping, pm, gm)");
            double least = reference[place][0][k], most = least;
            for (const auto& row : reference[place]) {
                least = std::min(least, row[k]);
                most = std::max(most, row[k]);
            }
            const std::optional<Worst<double>>& worst = a.summary.*worsts[k];
            ASSERT_TRUE(worst);
            const double tolerance = 1e-6 * std::max(1.0, std::fabs(least));
            ASSERT_GT(most - least, 1000 * tolerance); // the plants differ in it
            EXPECT_NEAR(worst->value, least, tolerance);
            ASSERT_TRUE(worst->plant >= 0 && worst->plant < static_cast<std::int64_t>(study.plants.size()));
            EXPECT_NEAR(reference[place][static_cast<std::size_t>(worst->plant)][k], least, tolerance);
        }
    }
}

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
    for (const std::int64_t k : {2, 0, 1})
        shards.push_back(RunBandStudy(nominal, Band20(5), ShardPlants(plants, k, 3), alfas, host.host));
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
            EXPECT_EQ(merged->plants[i].index, whole.plants[i].index);
            ExpectSameResult(merged->alfas[a].results[i], whole.alfas[a].results[i]);
        }
    }
    ASSERT_TRUE(whole.robust.improved);
    EXPECT_EQ(merged->robust.improved, true);
    EXPECT_EQ(merged->robust.AlfaOpt(), whole.robust.AlfaOpt());
    EXPECT_EQ(merged->robust.EOpt(), whole.robust.EOpt());
    EXPECT_EQ(merged->optimum, whole.optimum);
    ASSERT_TRUE(whole.optimum);
    EXPECT_EQ(whole.alfas[*whole.optimum].alfa, whole.robust.AlfaOpt());

    EXPECT_FALSE(MergeShardStudies({shards[0], shards[1]}, plants.Count()));
    EXPECT_FALSE(MergeShardStudies({shards[0], shards[1], shards[2], shards[1]}, plants.Count()));
}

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
        const SweepFindings f = RobustFindings(alfas, c.rows, 10);
        EXPECT_EQ(f.improved, c.found);
        EXPECT_EQ(f.exceeded, c.exceeded);
        if (c.found) {
            EXPECT_EQ(f.alfaBest, c.alfaBest);
            EXPECT_EQ(f.AlfaOpt(), c.alfaOpt);
            EXPECT_EQ(f.EOpt(), c.eOpt);
        }
    }
}

} // namespace
