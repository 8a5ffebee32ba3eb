/*
 * Runs whole sweeps through BuildChart against a RecordingHost, which keeps the log lines, series
 * clears, plotted points and event pumps. Each settings file is written into a TempDir. The tests
 * compare the exact log text and the three points plotted per alfa, and check the alfaCur left
 * after the sweep. They cover each way a sweep ends: a normal optimum, an exceedance of u0, a peak
 * above 1000, no finished run, an alfa step or time step that stops advancing, and an arithmetic
 * fault. They also check a repeated sweep and a command run from inside the event pump.
 */
#include <gtest/gtest.h>

#include "model/arith.h"
#include "model/commands.h"
#include "model/log_format.h"
#include "test_support.h"

namespace modal {
namespace {

using test::RecordingHost;
using test::TempDir;

// The four echo lines printed before any run for the default values, with u0 set to 1000 by the
// test files.
const std::vector<std::string> kDefaultEcho = {
    "Расчет будет выполнен для следующих исходных данных:",
    "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=1000.000",
    "Параметры интегрирования:",
    "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек",
};

// from is clamped to the size, so a log shorter than expected gives an empty tail instead of
// reading out of range.
std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t from)
{
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

TEST(BuildChart, WorkedExample)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n"));
    TModelState state;
    BuildChart(state, rec.host);

    std::vector<std::string> expected = kDefaultEcho;
    expected.insert(expected.end(),
        {
            "Выполняю расчет...",
            "Минимум e=0.14920 достигнут при alfa=2.000",
            "Результаты синтеза:",
            "alfa**=2.000 > alfa*=2.000, значит alfaопт=2.000",
            "Минимально возможная ошибка e(2.000)=0.14920",
            "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 "
            "b2=0.6250000000 b1=0.2500000298",
        });
    EXPECT_EQ(rec.lines, expected);

    // All three series are cleared once, in this order, before anything is plotted.
    EXPECT_EQ(rec.clears, (std::vector<SeriesId>{SeriesId::Series1, SeriesId::Series2, SeriesId::Series3}));
    // 4 alfas (0.5, 1.0, 1.5, 2.0; the next, 2.5, is past alfa2=2.1) times 3 points each. Each
    // alfa gets a blue e point in Series1, a green peak in Series2 and a red u0 point in Series3.
    ASSERT_EQ(rec.points.size(), 12u);
    const double alfas[] = {0.5, 1.0, 1.5, 2.0};
    const double es[] = {0.571, 0.299, 0.199, 0.149};
    for (int i = 0; i < 4; ++i) {
        const auto& e = rec.points[3 * i];
        const auto& u = rec.points[3 * i + 1];
        const auto& limit = rec.points[3 * i + 2];
        EXPECT_EQ(e.series, SeriesId::Series1);
        EXPECT_EQ(e.color, PointColor::Blue);
        EXPECT_EQ(e.x, alfas[i]);
        EXPECT_NEAR(e.y, es[i], 0.0005);
        EXPECT_EQ(u.series, SeriesId::Series2);
        EXPECT_EQ(u.color, PointColor::Green);
        EXPECT_EQ(u.x, alfas[i]);
        EXPECT_EQ(limit, (test::PlottedPoint{SeriesId::Series3, alfas[i], 1000.0, PointColor::Red}));
    }
    // One pump per alfa run.
    EXPECT_EQ(rec.pumps, 4);
    EXPECT_EQ(state.coeffs.b1, 0.2500000298f);
    // 2.5 is the first value past alfa2=2.1.
    EXPECT_EQ(state.alfaCur, 2.5f); // the first alfa not run
}

TEST(BuildChart, RunsWhatSinglePrecisionAccumulationGives)
{
    // The sixth value of 0.5 + 0.1 + ... comes out just above 1.
    TempDir dir;
    // Adding 0.1 in float five times from 0.5 gives a sixth value just above 1, which is past
    // alfa2=1. So only five alfas run.
    RecordingHost rec(dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=1\nalfastep=0.1\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    EXPECT_EQ(rec.pumps, 5);
    EXPECT_EQ(rec.Ys(SeriesId::Series1).size(), 5u);
    EXPECT_GT(state.alfaCur, 1.0f);
}

TEST(BuildChart, TheBundledExampleStopsAtTheFirstExceedance)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", test::kBundledExample));
    TModelState state;
    BuildChart(state, rec.host);
    // 95 runs cover alfa 0.5 to 9.9 in steps of 0.1. The sweep goes on past the exceedance at 3.7,
    // and the report then picks 3.7 because alfa** is below alfa*.
    EXPECT_EQ(rec.pumps, 95);
    EXPECT_EQ(Tail(rec.lines, 5),
        (std::vector<std::string>{
            "При alfa=3.700 max(u)=20.261 стал больше чем u0=20.000",
            "Также при alfa=3.700 e=0.803",
            "Минимум e=0.29512 достигнут при alfa=9.900",
            "Результаты синтеза:",
            "alfa**=3.700 < alfa*=9.900, значит aопт=3.700",
            "Минимально возможная ошибка e(3.700)=0.80285",
            "Для оптимальной степени устойчивости alfaопт=3.70000 Ke=20.26118 "
            "b2=0.1500405520 b1=0.7121001482",
        }));
}

// The peak control of the single run at alfa = 1 on the defaults, as the
// sweep would plot it.
float PeakAtAlfaOne(const TempDir& dir)
{
    // With alfa1=1, alfastep=1 and alfa2=1.5, only alfa 1 runs.
    RecordingHost rec(dir.Write("peak.txt", "[alfa]\nalfa1=1\nalfa2=1.5\nalfastep=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    return static_cast<float>(rec.Ys(SeriesId::Series2).at(0));
}

TEST(BuildChart, PeakEqualToTheLimitIsNoExceedance)
{
    TempDir dir;
    const float peak = PeakAtAlfaOne(dir);
    const std::string range = "[alfa]\nalfa1=1\nalfa2=1.5\nalfastep=1\n";
    RecordingHost equal(dir.Write("eq.txt", range + "[Data]\nu0=" + ShortestText(peak) + "\n"));
    TModelState state;
    BuildChart(state, equal.host);
    EXPECT_EQ(equal.lines[5], "Минимум e=0.29920 достигнут при alfa=1.000");

    RecordingHost below(
        dir.Write("below.txt", range + "[Data]\nu0=" + ShortestText(std::nextafter(peak, 0.0f)) + "\n"));
    BuildChart(state, below.host);
    EXPECT_EQ(below.lines[5].rfind("При alfa=1.000 max(u)=", 0), 0u) << below.lines[5];
    EXPECT_EQ(below.lines[6], "Также при alfa=1.000 e=0.299");
}

TEST(BuildChart, PeakAbove1000EndsTheSweepAfterItsPoint)
{
    TempDir dir;
    // Ke = alfa^3 here, so the first step's control already passes 1000 at alfa = 11.
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=9\nalfa2=20\nalfastep=2\n[Data]\nu0=1e6\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    EXPECT_EQ(rec.Ys(SeriesId::Series1).size(), 2u);
    EXPECT_GT(rec.Ys(SeriesId::Series2).back(), 1000.0);
    EXPECT_EQ(state.alfaCur, 11.0f);
}

struct NoOptimumCase {
    const char* name;
    const char* file;
    int pumps;
    // Also the number of pumps the sweep is expected to make.
    float Ke; // the coefficients are those of the last run, if any
};

class BuildChartNoOptimum : public testing::TestWithParam<NoOptimumCase> { };

TEST_P(BuildChartNoOptimum, SaysSoInsteadOfInventingOne)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", GetParam().file));
    TModelState state;
    // Preset coefficients show whether any run replaced them. With the empty file nothing runs and
    // Ke stays 5. When the first run diverges, Ke is 0.05 cubed, 0.000125.
    state.coeffs = {5, 6, 7};
    BuildChart(state, rec.host);
    EXPECT_EQ(Tail(rec.lines, 4),
        (std::vector<std::string>{"Выполняю расчет...", "Оптимум не найден: нет завершенных расчетов"}));
    EXPECT_EQ(rec.pumps, GetParam().pumps);
    // Even the run that diverged plots no point.
    EXPECT_TRUE(rec.points.empty());
    EXPECT_EQ(state.coeffs.Ke, GetParam().Ke);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildChartNoOptimum,
    testing::Values(NoOptimumCase{"NoRunWithTheDefaults", "", 0, 5.0f},
        NoOptimumCase{"FirstRunDiverges", "[alfa]\nalfa1=0.05\nalfa2=1\n[Model]\ntfinite=100\n", 1, 0.000125f}),
    [](const auto& info) { return std::string(info.param.name); });

struct StalledStepCase {
    const char* name;
    const char* file;
    const char* line;
};

class BuildChartStalledStep : public testing::TestWithParam<StalledStepCase> { };

TEST_P(BuildChartStalledStep, EndsTheLoopAndReports)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", GetParam().file));
    TModelState state;
    BuildChart(state, rec.host);
    // Alfa 1 runs once. The step then fails to move alfa, so the log has the stall line at 5
    // followed by the report of that single run.
    EXPECT_EQ(rec.pumps, 1);
    ASSERT_EQ(rec.lines.size(), 11u);
    EXPECT_EQ(rec.lines[5], GetParam().line);
    EXPECT_EQ(rec.lines[6], "Минимум e=0.29920 достигнут при alfa=1.000");
}

// 1 + 1e-8 rounds back to 1 in float, because 1e-8 is less than half a float step at 1. With five
// decimals the step prints as 0.00000.
INSTANTIATE_TEST_SUITE_P(Cases, BuildChartStalledStep,
    testing::Values(StalledStepCase{"ZeroStep", "[alfa]\nalfa1=1\nalfa2=2\nalfastep=0\n[Data]\nu0=1000\n",
                        "Шаг alfastep=0.00000 не увеличивает alfa: расчет остановлен при alfa=1.00000"},
        StalledStepCase{"NegativeStep", "[alfa]\nalfa1=1\nalfa2=2\nalfastep=-0.5\n[Data]\nu0=1000\n",
            "Шаг alfastep=-0.50000 не увеличивает alfa: расчет остановлен при alfa=0.50000"},
        StalledStepCase{"StepLostInRounding", "[alfa]\nalfa1=1\nalfa2=2\nalfastep=1e-8\n[Data]\nu0=1000\n",
            "Шаг alfastep=0.00000 не увеличивает alfa: расчет остановлен при alfa=1.00000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildChart, RunWhoseTimeStopsAdvancingEndsTheSweep)
{
    // With dt = 2^-10 s, t stops growing at 2^14 s, where t + dt rounds back
    // to t: the run can never reach tfinite.
    TempDir dir;
    // factor=1 makes dt equal tay1, 2^-10 s. tfinite 20000 is past 2^14 = 16384, where t stops
    // growing.
    RecordingHost rec(dir.Write("s.txt",
        "[alfa]\nalfa1=1\nalfa2=3\nalfastep=1\n[L2P]\ntay1=0.0009765625\n"
        "[Model]\nfactor=1\ntfinite=20000\n"));
    TModelState state;
    BuildChart(state, rec.host);
    EXPECT_EQ(state.params.dt, 1.0f / 1024);
    EXPECT_EQ(Tail(rec.lines, 4),
        (std::vector<std::string>{
            "Выполняю расчет...",
            "Шаг dt=0.0009765625 не увеличивает время t: расчет остановлен при alfa=1.00000",
            "Оптимум не найден: нет завершенных расчетов",
        }));
    EXPECT_TRUE(rec.points.empty());
}

TEST(BuildChart, FaultKeepsWhatWasProducedAndWritesNoReport)
{
    // alfa runs -1, then 0, where the coefficients divide by zero.
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=-1\nalfa2=1\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    TModelState state;
    // Alfa -1 completes. The fault at alfa 0 escapes BuildChart, leaving the log, one point and
    // alfaCur at 0 behind.
    EXPECT_THROW(BuildChart(state, rec.host), ArithmeticFault);
    EXPECT_EQ(rec.lines.size(), 5u); // the echo and "Выполняю расчет..."
    EXPECT_EQ(rec.Ys(SeriesId::Series1).size(), 1u);
    EXPECT_EQ(state.alfaCur, 0.0f);
}

TEST(BuildChart, SecondSweepClearsThePointsButNotTheLog)
{
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=1\nalfa2=2.5\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    const auto first = rec.points;
    const std::size_t lines = rec.lines.size();
    BuildChart(state, rec.host);
    // After the clears at the start of the second sweep, the recorded points equal the first
    // sweep's. The log is kept, so its line count doubles.
    EXPECT_EQ(rec.points, first);
    EXPECT_EQ(rec.lines.size(), 2 * lines);
}

TEST(BuildChart, CommandRunFromTheEventPumpWorksOnTheSameValues)
{
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=1\nalfa2=4\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    TModelState state;
    bool nested = false;
    // Runs inside the first pump only, because of the nested flag. CalcParameters logs its line
    // and sets alfaCur to 2.5 while the sweep is still in its loop.
    rec.onPump = [&] {
        if (nested) return;
        nested = true;
        CalcParameters(state, rec.host, "2.5"); // sets alfaCur, as a click on the other button would
    };
    BuildChart(state, rec.host);
    // Runs at 1, then the nested command moves alfaCur to 2.5: the sweep goes on at 3.5.
    EXPECT_EQ(rec.lines[9], "Для степени устойчивости alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000");
    const auto xs = [&] {
        std::vector<double> v;
        for (const auto& p : rec.points) {
            if (p.series == SeriesId::Series1) v.push_back(p.x);
        }
        return v;
    }();
    // The sweep adds its step of 1 to the alfaCur the nested command set, so the next point is at
    // 3.5, not 2.
    EXPECT_EQ(xs, (std::vector<double>{1.0, 3.5}));
}

} // namespace
} // namespace modal
