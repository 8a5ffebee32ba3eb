// The band study's answer as a probability: the samples drawn from a
// uniform or a normal band, the failures counted over them and their 95 %
// Wilson interval, against scipy (tests/band_stats_reference.py), and the
// alfa of least mean e within [Band] max_failure.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/band/band_failure.h"
#include "model/band/band_study.h"
#include "tests/test_support.h"

namespace {

using namespace modal;

// The referee's answer to one question, as numbers.
std::vector<double> Ask(const std::string& question)
{
    modal::test::TempDir dir;
    const std::string input = dir.Write("question.txt", question + "\n");
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/band_stats_reference.py < '" + input + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<double> numbers;
    char word[64];
    while (pipe && std::fscanf(pipe.get(), "%63s", word) == 1)
        numbers.push_back(std::strtod(word, nullptr));
    return numbers;
}

// The interval against scipy's binomtest(k, n).proportion_ci(method='wilson'),
// on a table of (k, n), k = 0 and k = n included.
TEST(WilsonInterval, AgainstScipy)
{
    const std::vector<std::array<std::int64_t, 2>> table = {
        {0, 1}, {1, 1}, {0, 64}, {64, 64}, {3, 10}, {1, 1000}, {500, 1000}, {9999, 10000}};
    std::string questions;
    for (const auto& [k, n] : table)
        questions += "wilson " + std::to_string(k) + " " + std::to_string(n) + "\n";
    const std::vector<double> ci = Ask(questions);
    ASSERT_EQ(ci.size(), 2 * table.size()) << "no answer from the referee";
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto [k, n] = table[i];
        const FailureEstimate e = EstimateFailure(k, n);
        EXPECT_EQ(e.failures, k);
        EXPECT_DOUBLE_EQ(e.probability, static_cast<double>(k) / static_cast<double>(n));
        EXPECT_NEAR(e.low, ci[2 * i], 1e-13) << k << "/" << n;
        EXPECT_NEAR(e.high, ci[2 * i + 1], 1e-13) << k << "/" << n;
        EXPECT_LE(e.low, e.probability);
        EXPECT_GE(e.high, e.probability);
    }
}

// checks: each requirement check's pass, in the order of kCheckNames.
PlantResult Result(PlantStatus status, bool hasModel, bool stable, float umax, float e,
    std::optional<double> umaxIdeal = std::nullopt, std::vector<bool> checks = {})
{
    PlantResult r;
    r.status = status;
    r.hasModel = hasModel;
    r.stable = stable;
    r.umax = umax;
    r.e = e;
    r.umaxIdeal = umaxIdeal;
    r.pass = !checks.empty();
    for (const bool pass : checks) {
        r.checks.push_back({std::nullopt, pass});
        r.pass = r.pass && pass;
    }
    return r;
}

const std::vector<std::string> kCheckNames = {"pm_min", "e_max", "umax"};

// A table of results of every kind, counted by the referee from the same
// rows: only the samples count, each check on its own and any of them, and
// the mean e of the samples that completed.
TEST(BandFailures, CountsAndIntervalsAgainstAnIndependentCount)
{
    constexpr float u0 = 20;
    struct Row {
        PlantKind kind;
        PlantResult result;
    };
    const std::vector<Row> table = {
        {PlantKind::Nominal, Result(PlantStatus::Diverged, true, false, 0, 0)}, // not drawn: not counted
        {PlantKind::Corner, Result(PlantStatus::Completed, true, false, 30, 9, 25, {false, true, false})}, // nor this
        {PlantKind::Sample, Result(PlantStatus::Completed, true, true, 10, 0.5f, 9.5, {true, true, true})},
        // u0 itself is kept; the simulated peak above it is the run's noise
        {PlantKind::Sample, Result(PlantStatus::Completed, true, true, 20.5f, 0.75f, 20, {true, true, true})},
        {PlantKind::Sample, Result(PlantStatus::Completed, true, true, 20.5f, 1.25f, 20.25, {true, false, false})},
        {PlantKind::Sample, Result(PlantStatus::Diverged, true, false, 0, 0, 12, {false, false, true})},
        {PlantKind::Sample, Result(PlantStatus::TimeStalled, true, true, 0, 0, 12)}, // no checks: fails each
        {PlantKind::Sample, Result(PlantStatus::Fault, false, false, 0, 0)},
        {PlantKind::Sample, Result(PlantStatus::Completed, true, false, 5, 2, 5, {false, true, true})}, // unstable
        {PlantKind::Sample, Result(PlantStatus::Completed, false, false, 5, 3)}, // no model: not known stable
        {PlantKind::Sample, Result(PlantStatus::Completed, true, true, 1, 0.125f, 1, {true, true, true})},
    };
    std::vector<BandPlant> plants;
    std::vector<PlantResult> results;
    std::ostringstream question;
    question << "failures " << u0 << " pm_min,e_max,umax";
    for (std::size_t i = 0; i < table.size(); ++i) {
        plants.push_back(BandPlant{static_cast<std::int64_t>(i), table[i].kind, {}});
        results.push_back(table[i].result);
        const PlantResult& r = table[i].result;
        question << ' ' << PlantKindName(table[i].kind) << ',' << (r.Completed() ? "completed" : "other") << ','
                 << r.hasModel << ',' << r.stable << ',' << r.umax << ',' << r.e << ','
                 << (r.umaxIdeal ? std::to_string(*r.umaxIdeal) : std::string("none")) << ',' << r.pass;
        for (const PlantResult::Check& c : r.checks)
            question << ',' << c.pass;
    }
    const std::vector<double> expected = Ask(question.str());
    // Each check, any, the two requirements but the peak, and the mean e.
    ASSERT_EQ(expected.size(), 4 * (kBandChecks.size() + 1 + 2) + 1) << "no answer from the referee";

    const BandFailures f = CountFailures(plants, results, u0, kCheckNames);
    EXPECT_EQ(f.drawn, 9);
    for (std::size_t c = 0; c <= kBandChecks.size(); ++c) {
        const std::optional<FailureEstimate>& e = c < kBandChecks.size() ? f.checks[c] : f.any;
        const char* name = c < kBandChecks.size() ? kBandChecks[c].name : "any";
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(e->failures, static_cast<std::int64_t>(expected[4 * c])) << name;
        EXPECT_DOUBLE_EQ(e->probability, expected[4 * c + 1]) << name;
        EXPECT_NEAR(e->low, expected[4 * c + 2], 1e-13) << name;
        EXPECT_NEAR(e->high, expected[4 * c + 3], 1e-13) << name;
    }
    ASSERT_EQ(f.requirements.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t c = kBandChecks.size() + 1 + k;
        const BandFailures::Requirement& r = f.requirements[k];
        EXPECT_EQ(r.name, kCheckNames[k]);
        EXPECT_EQ(r.estimate.failures, static_cast<std::int64_t>(expected[4 * c])) << r.name;
        EXPECT_DOUBLE_EQ(r.estimate.probability, expected[4 * c + 1]) << r.name;
        EXPECT_NEAR(r.estimate.low, expected[4 * c + 2], 1e-13) << r.name;
        EXPECT_NEAR(r.estimate.high, expected[4 * c + 3], 1e-13) << r.name;
    }
    ASSERT_TRUE(f.meanE);
    EXPECT_DOUBLE_EQ(*f.meanE, expected.back());

    // Without a drawn plant there is no estimate.
    const BandFailures none = CountFailures({plants[0], plants[1]}, {results[0], results[1]}, u0);
    EXPECT_EQ(none.drawn, 0);
    EXPECT_FALSE(none.any);
    EXPECT_FALSE(none.meanE);
}

BandFailures Failing(std::int64_t failures, std::int64_t drawn, std::optional<double> meanE)
{
    BandFailures f;
    f.drawn = drawn;
    f.any = EstimateFailure(failures, drawn);
    f.meanE = meanE;
    return f;
}

// The least mean e among the alfas whose estimate is strictly below P; of
// equal ones the first; none when every alfa fails too often.
TEST(BandFailures, LeastMeanEWithinMaxFailure)
{
    const std::vector<BandFailures> alfas = {
        Failing(0, 100, 3.0),
        Failing(1, 100, 2.0), // 0.01 is not below 0.01
        Failing(0, 100, 2.5),
        Failing(0, 100, 2.5), // equal: the first stays
        Failing(0, 100, std::nullopt), // no sample completed
        BandFailures{}, // no drawn plant
        Failing(50, 100, 0.5),
    };
    EXPECT_EQ(LeastMeanEWithin(alfas, 0.01), std::optional<std::size_t>(2));
    EXPECT_EQ(LeastMeanEWithin(alfas, 0.011), std::optional<std::size_t>(1));
    EXPECT_EQ(LeastMeanEWithin(alfas, 0.6), std::optional<std::size_t>(6));
    EXPECT_EQ(LeastMeanEWithin({Failing(5, 100, 1.0)}, 0.01), std::nullopt);
}

TBand Drawn(BandDistribution distribution, std::int32_t samples, std::int32_t seed = 5)
{
    TBand band;
    band.tolerance = {20, 10, 30, 40, 25};
    band.samples = samples;
    band.seed = seed;
    band.distribution = distribution;
    return band;
}

// Where a sample's value lies across its band, -1 .. 1.
double Unit(const TModelParams& nominal, const TBand& band, const BandPlant& p, std::size_t j)
{
    const double v = static_cast<double>(nominal.*kBandKeys[j].real);
    return (static_cast<double>(p.values[j]) / v - 1) * 100 / static_cast<double>(band.tolerance[j]);
}

class DrawnSamples : public ::testing::TestWithParam<BandDistribution> { };

// A drawn plant depends on its number and the seed alone: built again, taken
// by shard or in another order it is the same; the nominal plant and the
// corners are those of the corners study; another seed moves the samples.
TEST_P(DrawnSamples, AreReproduciblePerPlantNumber)
{
    const TModelParams nominal = test::BundledParams();
    const TBand band = Drawn(GetParam(), 40);
    const BandPlants plants(nominal, band);
    const BandPlants again(nominal, band);
    const BandPlants corners(nominal, Drawn(BandDistribution::Corners, 40));
    const BandPlants reseeded(nominal, Drawn(GetParam(), 40, 6));
    std::vector<BandPlant> sharded;
    for (std::int64_t k = 2; k >= 0; --k) {
        for (const BandPlant& p : ShardPlants(plants, k, 3))
            sharded.push_back(p);
    }
    ASSERT_EQ(static_cast<std::int64_t>(sharded.size()), plants.Count());
    std::size_t moved = 0;
    for (const BandPlant& s : sharded) {
        const BandPlant p = plants.At(s.index);
        EXPECT_EQ(s.values, p.values) << s.index;
        EXPECT_EQ(again.At(s.index).values, p.values) << s.index;
        if (p.kind != PlantKind::Sample) {
            EXPECT_EQ(corners.At(s.index).values, p.values) << s.index;
        } else {
            EXPECT_NE(corners.At(s.index).values, p.values) << s.index;
            moved += reseeded.At(s.index).values != p.values ? 1 : 0;
            for (std::size_t j = 0; j < kBandValues; ++j) {
                EXPECT_LE(std::fabs(Unit(nominal, band, p, j)), 1 + 1e-6) << s.index;
            }
        }
    }
    EXPECT_EQ(static_cast<std::int64_t>(moved), plants.Samples());
}

INSTANTIATE_TEST_SUITE_P(Distributions, DrawnSamples,
    ::testing::Values(BandDistribution::Uniform, BandDistribution::Normal),
    [](const auto& info) { return std::string(BandDistributionName(info.param)); });

// The moments of 200 000 draws of each value (seed 5) against scipy's:
// uniform over the band (mean 0, variance 1/3 across -1 .. 1), and normal
// with the tolerance 3 sigma clipped at it (in sigmas: mean 0, the clipped
// variance, a share 2 Phi(-3) at the ends). Each within 5 standard errors;
// the values pairwise uncorrelated within 5 / sqrt(n).
TEST(DrawnSamples, MomentsAgainstScipy)
{
    constexpr std::int32_t n = 200'000;
    const TModelParams nominal = test::BundledParams();
    for (const BandDistribution distribution : {BandDistribution::Uniform, BandDistribution::Normal}) {
        const bool normal = distribution == BandDistribution::Normal;
        const std::vector<double> reference = Ask(normal ? "clipped_normal 3" : "uniform");
        ASSERT_GE(reference.size(), 2u) << "no answer from the referee";
        const TBand band = Drawn(distribution, n);
        const BandPlants plants(nominal, band);
        const double scale = normal ? 3 : 1; // in sigmas for the normal
        std::array<double, kBandValues> sum{}, sum2{}, sum4{};
        std::array<std::int64_t, kBandValues> clipped{};
        double cross = 0; // Ku with tay1
        for (std::int64_t i = plants.Count() - n; i < plants.Count(); ++i) {
            const BandPlant p = plants.At(i);
            ASSERT_EQ(p.kind, PlantKind::Sample);
            std::array<double, kBandValues> x{};
            for (std::size_t j = 0; j < kBandValues; ++j) {
                x[j] = scale * Unit(nominal, band, p, j);
                ASSERT_LE(std::fabs(x[j]), scale * (1 + 1e-5));
                sum[j] += x[j];
                sum2[j] += x[j] * x[j];
                sum4[j] += x[j] * x[j] * x[j] * x[j];
                clipped[j] += std::fabs(x[j]) > scale * (1 - 1e-5) ? 1 : 0;
            }
            cross += x[0] * x[3];
        }
        const double mean = reference[0], variance = reference[1];
        for (std::size_t j = 0; j < kBandValues; ++j) {
            const double m = sum[j] / n, m2 = sum2[j] / n, m4 = sum4[j] / n;
            EXPECT_NEAR(m, mean, 5 * std::sqrt(variance / n)) << kBandValueNames[j];
            EXPECT_NEAR(m2, variance, 5 * std::sqrt((m4 - m2 * m2) / n)) << kBandValueNames[j];
            if (normal) {
                const double p = reference[2];
                EXPECT_NEAR(static_cast<double>(clipped[j]) / n, p, 5 * std::sqrt(p * (1 - p) / n))
                    << kBandValueNames[j];
            } else {
                EXPECT_LT(clipped[j], 10) << kBandValueNames[j];
            }
        }
        EXPECT_NEAR(cross / n / variance, 0, 5 / std::sqrt(static_cast<double>(n)));
    }
}

} // namespace
