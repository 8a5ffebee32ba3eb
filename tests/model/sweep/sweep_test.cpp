/*
 * Tests BuildChart, the sweep that runs the model at alfa1, alfa1 + alfastep and so on while alfa
 * stays within alfa2. Each test writes a settings file into a TempDir, drives BuildChart through a
 * RecordingHost that keeps the log lines, the runs, the pumps and the progress calls, and then
 * checks those against the TModelState left behind. The cases cover a normal finish, float
 * accumulation of alfa, exceedance of u0, a peak above 1000, alfa and time steps that stall,
 * arithmetic faults and commands run from the event pump. RecordSweep then captures whole sweeps
 * so that sweeps with 2, 3 or 4 jobs must equal the single-job sweep field for field, including
 * what a command run at a pump finds.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::Bits;
using test::RecordingHost;
using test::TempDir;

// The four echo lines BuildChart logs before "Выполняю расчет...", for a file that sets only the
// [alfa] range and u0=1000; Tail(lines, 4) and Tail(lines, 5) skip these lines, and the start line
// as well for 5.
const std::vector<std::string> kDefaultEcho = {
    "Расчет будет выполнен для следующих исходных данных:",
    "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 u0=1000.000",
    "Параметры интегрирования:",
    "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек",
};

std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t from)
{
    // The start is clamped to the size, so a from past the end gives an empty vector instead of an
    // iterator beyond end().
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

// alfa1=0.5 and alfastep=0.5 give runs at 0.5, 1, 1.5 and 2; the next value, 2.5, is past
// alfa2=2.1, so there are exactly four runs and alfaCur is left at 2.5.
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
    // The whole log is compared line for line, so any change to number formatting or to the order
    // of the report lines shows up here.
    EXPECT_EQ(rec.lines, expected);

    EXPECT_EQ(rec.sweepsBegun, 1);
    ASSERT_EQ(rec.runs.size(), 4u);
    const float alfas[] = {0.5f, 1.0f, 1.5f, 2.0f};
    const double es[] = {0.571, 0.299, 0.199, 0.149};
    for (int i = 0; i < 4; ++i) {
        const SweepRunResult& run = rec.runs[i];
        EXPECT_TRUE(run.completed);
        EXPECT_EQ(run.alfa, alfas[i]);
        EXPECT_NEAR(run.e, es[i], 0.0005);
        EXPECT_GT(run.umax, 0.0f);
        EXPECT_EQ(run.u0, 1000.0f);
        // The run as RunModel computes it on the settings loaded.
        TModelState alone;
        alone.params = state.params;
        TRunResult direct;
        ASSERT_EQ(RunModel(alone, alfas[i], direct), RunOutcome::Completed);
        EXPECT_EQ(Bits(run.e), Bits(direct.e));
        EXPECT_EQ(Bits(run.umax), Bits(direct.umax));
    }
    // One pump per run: the sweep yields to the event pump once after each alfa.
    EXPECT_EQ(rec.pumps, 4);
    // The coefficients left in state are those of the optimum alfa=2 that the last log line
    // prints, not those of some other run.
    EXPECT_EQ(state.coeffs.b1, 0.2500000298f);
    EXPECT_EQ(state.alfaCur, 2.5f); // the first alfa not run
}

TEST(BuildChart, RunsWhatSinglePrecisionAccumulationGives)
{
    // The sixth value of 0.5 + 0.1 + ... comes out just above 1.
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=1\nalfastep=0.1\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    // In float, 0.5 plus 0.1 five times comes out just above 1, so only 0.5 through 0.9 run, five
    // in all; a loop in exact decimals would take six.
    EXPECT_EQ(rec.pumps, 5);
    EXPECT_EQ(rec.Completed().size(), 5u);
    EXPECT_GT(state.alfaCur, 1.0f);
}

TEST(BuildChart, TheBundledExampleStopsAtTheFirstExceedance)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", test::kBundledExample));
    TModelState state;
    BuildChart(state, rec.host);
    // 95 is the full count of the range (the Bundled case of CountSweepRunsTest), so the
    // exceedance at 3.7 is reported without cutting the loop short; the optimum is then the
    // smaller of alfa** (first exceedance) and alfa* (minimum e).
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
    // alfa2=1.5 with alfastep=1 allows only the run at 1, since 2 is past alfa2.
    RecordingHost rec(dir.Write("peak.txt", "[alfa]\nalfa1=1\nalfa2=1.5\nalfastep=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    return rec.Completed().at(0).umax;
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
    // The same state is reused; BuildChart loads the settings again from the new file, so nothing
    // of the earlier sweep affects this one.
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
    EXPECT_EQ(rec.Completed().size(), 2u);
    EXPECT_GT(rec.Completed().back().umax, 1000.0f);
    // alfaCur stays at the alfa of the run that passed 1000 and is not advanced to 13.
    EXPECT_EQ(state.alfaCur, 11.0f);
}

struct NoOptimumCase {
    const char* name;
    const char* file;
    int pumps;
    float Ke; // the coefficients are those of the last run, if any
};

class BuildChartNoOptimum : public testing::TestWithParam<NoOptimumCase> { };

TEST_P(BuildChartNoOptimum, SaysSoInsteadOfInventingOne)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", GetParam().file));
    TModelState state;
    // Seeded coefficients show whether BuildChart overwrites them: with no run they stay at Ke=5,
    // and after one run that did not complete Ke is 0.05^3 = 0.000125.
    state.coeffs = {5, 6, 7};
    BuildChart(state, rec.host);
    EXPECT_EQ(Tail(rec.lines, 4),
        (std::vector<std::string>{"Выполняю расчет...", "Оптимум не найден: нет завершенных расчетов"}));
    EXPECT_EQ(rec.pumps, GetParam().pumps);
    // Every run taken is reported, and none completed.
    EXPECT_EQ(rec.runs.size(), static_cast<std::size_t>(GetParam().pumps));
    EXPECT_TRUE(rec.Completed().empty());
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
    EXPECT_EQ(rec.pumps, 1);
    // 11 lines: the 4 echo lines, the start line, the stall line at 5, the minimum line, and the
    // four report lines built on the one completed run at alfa1.
    ASSERT_EQ(rec.lines.size(), 11u);
    EXPECT_EQ(rec.lines[5], GetParam().line);
    EXPECT_EQ(rec.lines[6], "Минимум e=0.29920 достигнут при alfa=1.000");
}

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
    ASSERT_EQ(rec.runs.size(), 1u);
    // The run is recorded as not completed, with e and umax zero; u0 is taken from the record
    // itself, so only the other fields are checked.
    EXPECT_EQ(rec.runs[0], (SweepRunResult{1.0f, 0, 0, rec.runs[0].u0, false}));
}

TEST(BuildChart, FaultKeepsWhatWasProducedAndWritesNoReport)
{
    // alfa runs -1, then 0, where the coefficients divide by zero.
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=-1\nalfa2=1\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    TModelState state;
    EXPECT_THROW(BuildChart(state, rec.host), ArithmeticFault);
    EXPECT_EQ(rec.lines.size(), 5u); // the echo and "Выполняю расчет..."
    EXPECT_EQ(rec.Completed().size(), 1u);
    EXPECT_EQ(state.alfaCur, 0.0f);
}

TEST(BuildChart, SecondSweepClearsThePointsButNotTheLog)
{
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=1\nalfa2=2.5\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    const auto first = rec.runs;
    const std::size_t lines = rec.lines.size();
    BuildChart(state, rec.host);
    EXPECT_EQ(rec.sweepsBegun, 2);
    // The runs of the second sweep equal the first instead of being appended, so each sweep starts
    // with an empty set of points, while rec.lines keeps both logs.
    EXPECT_EQ(rec.runs, first);
    EXPECT_EQ(rec.lines.size(), 2 * lines);
}

TEST(BuildChart, CommandRunFromTheEventPumpWorksOnTheSameValues)
{
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[alfa]\nalfa1=1\nalfa2=4\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n"));
    TModelState state;
    bool nested = false;
    rec.onPump = [&] {
        // The guard stops CalcParameters, which may pump again, from nesting a second time.
        if (nested) return;
        nested = true;
        CalcParameters(state, rec.host, "2.5"); // sets alfaCur, as a click on the other button would
    };
    BuildChart(state, rec.host);
    // Runs at 1, then the nested command moves alfaCur to 2.5: the sweep goes on at 3.5.
    EXPECT_EQ(rec.lines[9], "Для степени устойчивости alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000");
    const auto xs = [&] {
        std::vector<double> v;
        for (const auto& run : rec.runs)
            v.push_back(run.alfa);
        return v;
    }();
    EXPECT_EQ(xs, (std::vector<double>{1.0, 3.5}));
}

TEST(BuildChart, OfEqualErrorsTheEarliestAlfaStays)
{
    // With x1 = 0 every run's e is 0: the first run improves on the start
    // value and no later one improves on it.
    TempDir dir;
    RecordingHost rec(
        dir.Write("s.txt", "[Data]\nx1=0\nu0=1000\n[alfa]\nalfa1=1\nalfa2=3.5\nalfastep=1\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    ASSERT_EQ(rec.Completed().size(), 3u);
    for (const SweepRunResult& run : rec.runs)
        EXPECT_EQ(run.e, 0.0f);
    EXPECT_EQ(Tail(rec.lines, 5),
        (std::vector<std::string>{
            "Минимум e=0.00000 достигнут при alfa=1.000",
            "Результаты синтеза:",
            "alfa**=1.000 > alfa*=1.000, значит alfaопт=1.000",
            "Минимально возможная ошибка e(1.000)=0.00000",
            "Для оптимальной степени устойчивости alfaопт=1.00000 Ke=1.00000 b2=2.0000000000 b1=-7.0000000000",
        }));
}

TEST(BuildChart, ReportsProgressBeforePumpingEachRun)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=1\nalfastep=0.1\n[Model]\ntfinite=1\n"));
    TModelState state;
    BuildChart(state, rec.host);
    TRunResult run;
    // This run at 0.5 on the loaded params supplies the step count that the started call must
    // report.
    ASSERT_EQ(RunModel(state, 0.5f, run), RunOutcome::Completed);
    ASSERT_EQ(rec.progress.size(), 6u);
    // The first call marks the start with the run count 5 and the steps of one run; each later
    // call i carries count i and the alfa of run i-1.
    EXPECT_EQ(rec.progress[0], (test::ProgressCall{true, 5, run.steps, 0}));
    for (std::size_t i = 1; i < rec.progress.size(); ++i) {
        EXPECT_FALSE(rec.progress[i].started);
        EXPECT_EQ(rec.progress[i].count, static_cast<std::int64_t>(i));
        EXPECT_EQ(rec.progress[i].alfa, rec.runs[i - 1].alfa);
    }
    // Pumps done when each RunDone is reported: 0 for the first run, so progress is reported
    // before the pump that follows each run.
    EXPECT_EQ(rec.pumpsAtRunDone, (std::vector<int>{0, 1, 2, 3, 4}));
}

struct CountCase {
    const char* name;
    const char* alfas; // the [alfa] section
    // cap is the largest count allowed; runs is -1 when the range needs more than cap runs or when
    // alfastep cannot raise alfa.
    std::int64_t cap;
    std::int64_t runs;
};

class CountSweepRunsTest : public testing::TestWithParam<CountCase> { };

TEST_P(CountSweepRunsTest, CountsTheAlfasTheSweepSteps)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", std::string("[alfa]\n") + GetParam().alfas));
    TModelState state;
    LoadSettings(state, rec.host);
    EXPECT_EQ(CountSweepRuns(state.params, GetParam().cap), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountSweepRunsTest,
    testing::Values(CountCase{"Bundled", "alfa1=0.5\nalfa2=10\nalfastep=0.1\n", 1000, 95},
        CountCase{"SixthValueJustAboveAlfa2", "alfa1=0.5\nalfa2=1\nalfastep=0.1\n", 1000, 5},
        CountCase{"NoRun", "alfa1=1\nalfa2=1\n", 1000, 0},
        CountCase{"ExactlyTheCap", "alfa1=0.5\nalfa2=10\nalfastep=0.1\n", 95, 95},
        CountCase{"PastTheCap", "alfa1=0.5\nalfa2=10\nalfastep=0.1\n", 94, -1},
        CountCase{"ZeroStep", "alfa1=1\nalfa2=2\nalfastep=0\n", 1000, -1},
        CountCase{"StepLostInRounding", "alfa1=1\nalfa2=2\nalfastep=1e-8\n", 1000, -1},
        CountCase{"NegativeStep", "alfa1=1\nalfa2=2\nalfastep=-1\n", 1000, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Everything a sweep shows and leaves, for comparing sweeps made with
// different numbers of threads.
struct SweepRecord {
    std::vector<std::string> lines;
    std::vector<SweepRunResult> runs;
    int pumps = 0;
    std::vector<test::ProgressCall> progress;
    std::vector<SweepEnding> endings;
    std::optional<FaultKind> fault;
    // One entry per pump, taken before any action at that pump runs, so the parallel sweep must
    // have stored the same alfaCur and coefficients as the sequential one at every pump.
    std::vector<std::array<std::uint32_t, 4>> stateAtPumps; // what a command run from the pump finds
    std::array<std::uint32_t, 4> state{}; // at the end
    TModelParams params{};
    // params is compared byte for byte with memcmp, so every float field must match in bits, not
    // merely compare equal.
    bool operator==(const SweepRecord& o) const
    {
        return lines == o.lines && runs == o.runs && pumps == o.pumps && progress == o.progress &&
            endings == o.endings && fault == o.fault && stateAtPumps == o.stateAtPumps && state == o.state &&
            std::memcmp(&params, &o.params, sizeof params) == 0;
    }
};

// googletest prints a SweepRecord through this when a comparison fails; it gives a summary, with
// alfaCur in hex.
void PrintTo(const SweepRecord& r, std::ostream* os)
{
    *os << r.lines.size() << " lines, " << r.runs.size() << " runs, " << r.pumps << " pumps, fault "
        << (r.fault ? static_cast<int>(*r.fault) : -1) << ", alfaCur " << std::hex << r.state[0] << std::dec;
}

using PumpAction = std::function<void(RecordingHost&, TModelState&, int pump)>;

// alfaCur, Ke, b2, b1 as bits.
std::array<std::uint32_t, 4> StateBits(const TModelState& state)
{
    // Bit patterns make equality exact: float == would treat 0 and -0 as equal and would never
    // equate a NaN with itself.
    return {Bits(state.alfaCur), Bits(state.coeffs.Ke), Bits(state.coeffs.b2), Bits(state.coeffs.b1)};
}

SweepRecord RecordSweep(const TempDir& dir, const std::string& settings, int jobs, const PumpAction& onPump = {})
{
    RecordingHost rec(dir.Write("s.txt", settings));
    rec.host.jobs = jobs;
    TModelState state;
    state.coeffs = {5, 6, 7};
    SweepRecord r;
    rec.onPump = [&] {
        // The snapshot comes before the action, and the action gets rec.pumps, the number of pumps
        // counted so far, so actions can pick a pump by number.
        r.stateAtPumps.push_back(StateBits(state));
        if (onPump) onPump(rec, state, rec.pumps);
    };
    try {
        BuildChart(state, rec.host);
    } catch (const ArithmeticFault& fault) {
        r.fault = fault.kind();
    }
    r.lines = rec.lines;
    r.runs = rec.runs;
    r.pumps = rec.pumps;
    r.progress = rec.progress;
    r.endings = rec.endings;
    r.state = StateBits(state);
    r.params = state.params;
    return r;
}

struct ParallelCase {
    const char* name;
    const char* settings;
    const char* lastLine; // the sweep's own last line, to show how it ended
    std::optional<FaultKind> fault;
    std::optional<SweepEnding> ending; // as the sweep tells its progress; none after a fault
};

class ParallelSweep : public testing::TestWithParam<ParallelCase> { };

TEST_P(ParallelSweep, IsTheSequentialSweep)
{
    const ParallelCase& c = GetParam();
    TempDir dir;
    const SweepRecord sequential = RecordSweep(dir, c.settings, 1);
    ASSERT_FALSE(sequential.lines.empty());
    EXPECT_EQ(sequential.lines.back(), c.lastLine);
    EXPECT_EQ(sequential.fault, c.fault);
    // The ending must be reported exactly once, or not at all when the case expects a fault.
    const std::vector<SweepEnding> ending = c.ending ? std::vector{*c.ending} : std::vector<SweepEnding>{};
    EXPECT_EQ(sequential.endings, ending);
    // The same TempDir is reused; each RecordSweep rewrites s.txt with the same settings.
    for (int jobs : {2, 3}) {
        EXPECT_EQ(RecordSweep(dir, c.settings, jobs), sequential) << jobs << " jobs";
    }
}

// 0.5 + 0.25k is exact in float, so the runs are 0.5 through 2.0, seven in all, and 2.25 passes
// alfa2=2.1.
const char* const kReachesAlfa2 = "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.25\n[Data]\nu0=1000\n[Model]\ntfinite=1\n";

INSTANTIATE_TEST_SUITE_P(EndingsOfTheSweep, ParallelSweep,
    testing::Values(
        ParallelCase{"NoRun", "", "Оптимум не найден: нет завершенных расчетов", std::nullopt, SweepEnding::RangeDone},
        ParallelCase{"ReachesAlfa2", kReachesAlfa2,
            "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 b2=0.6250000000 b1=0.2500000298",
            std::nullopt, SweepEnding::RangeDone},
        ParallelCase{"BundledStopsAtTheFirstExceedance", test::kBundledExample,
            "Для оптимальной степени устойчивости alfaопт=3.70000 Ke=20.26118 b2=0.1500405520 b1=0.7121001482",
            std::nullopt, SweepEnding::RangeDone},
        ParallelCase{"FirstRunDiverges", "[alfa]\nalfa1=0.05\nalfa2=1\n[Model]\ntfinite=100\n",
            "Оптимум не найден: нет завершенных расчетов", std::nullopt, SweepEnding::Diverged},
        ParallelCase{"PeakAbove1000", "[alfa]\nalfa1=9\nalfa2=20\nalfastep=2\n[Data]\nu0=1e6\n[Model]\ntfinite=1\n",
            "Для оптимальной степени устойчивости alfaопт=11.00000 Ke=1331.00000 b2=0.0240420736 b1=0.2652141154",
            std::nullopt, SweepEnding::PeakAbove1000},
        ParallelCase{"TimeStalls",
            "[alfa]\nalfa1=1\nalfa2=3\nalfastep=1\n[L2P]\ntay1=0.0009765625\n[Model]\nfactor=1\ntfinite=20000\n",
            "Оптимум не найден: нет завершенных расчетов", std::nullopt, SweepEnding::TimeStalled},
        ParallelCase{"AlfastepStalls", "[alfa]\nalfa1=1\nalfa2=2\nalfastep=0\n[Data]\nu0=1000\n[Model]\ntfinite=1\n",
            "Для оптимальной степени устойчивости alfaопт=1.00000 Ke=1.00000 b2=2.0000000000 b1=-7.0000000000",
            std::nullopt, SweepEnding::AlfaStalled},
        // The coefficients of alfa = 0 divide by zero: a fault met ahead,
        // raised only when the sweep reaches it, with Ke already stored.
        ParallelCase{"FaultAheadInTheCoefficients",
            "[alfa]\nalfa1=-1\nalfa2=1\nalfastep=1\n[Data]\nu0=1000\n[Model]\ntfinite=1\n", "Выполняю расчет...",
            FaultKind::DivisionByZero, std::nullopt},
        // The last lags' Euler updates are unstable (dt = 10 tay2): the chain
        // overflows within a few dozen steps.
        ParallelCase{"FaultInTheRuns",
            "[L2P]\ntay1=1e-11\ntay2=1e-12\n[alfa]\nalfa1=1\nalfa2=3\nalfastep=0.5\n[Model]\nfactor=1\n",
            "Выполняю расчет...", FaultKind::Overflow, std::nullopt},
        ParallelCase{"EqualErrors",
            "[Data]\nx1=0\nu0=1000\n[alfa]\nalfa1=1\nalfa2=3.5\nalfastep=0.5\n[Model]\ntfinite=1\n",
            "Для оптимальной степени устойчивости alfaопт=1.00000 Ke=1.00000 b2=2.0000000000 b1=-7.0000000000",
            std::nullopt, SweepEnding::RangeDone}),
    [](const auto& info) { return std::string(info.param.name); });

struct PumpCommandCase {
    const char* name;
    PumpAction action;
};

class ParallelSweepWithCommands : public testing::TestWithParam<PumpCommandCase> { };

TEST_P(ParallelSweepWithCommands, CarriesOnAsTheSequentialSweep)
{
    TempDir dir;
    // The same action at the same pumps for every job count; with 2 and 4 jobs the runs computed
    // ahead belong to the settings and alfa from before the command, and the record must still
    // equal the sequential one.
    const SweepRecord sequential = RecordSweep(dir, kReachesAlfa2, 1, GetParam().action);
    for (int jobs : {2, 4}) {
        EXPECT_EQ(RecordSweep(dir, kReachesAlfa2, jobs, GetParam().action), sequential) << jobs << " jobs";
    }
}

// Other settings, with a finer step and another tfinite, so that every run
// ahead was computed for what is no longer there.
const char* const kOtherSettings =
    "[alfa]\nalfa1=0.5\nalfa2=3\nalfastep=0.125\n[Data]\nu0=1000\nx1=2\n[Model]\ntfinite=2\n";

INSTANTIATE_TEST_SUITE_P(Cases, ParallelSweepWithCommands,
    testing::Values(PumpCommandCase{"ReloadOtherSettingsAndMoveAlfa",
                        [](RecordingHost& rec, TModelState& state, int pump) {
                            // At pump 2 the file is replaced by kOtherSettings and alfaCur is
                            // moved to 1.3, both while the sweep is between runs.
                            if (pump != 2) return;
                            std::ofstream(rec.host.settingsPath, std::ios::trunc) << kOtherSettings;
                            CalcParameters(state, rec.host, "1.3");
                        }},
        // Same alfas, other runs: only the parameter set tells the results apart.
        PumpCommandCase{"ReloadOtherSettingsOnly",
            [](RecordingHost& rec, TModelState& state, int pump) {
                if (pump != 2) return;
                std::ofstream(rec.host.settingsPath, std::ios::trunc)
                    << "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.25\n[Data]\nu0=1000\nx1=2\n[Model]\ntfinite=2\n";
                CalcParameters(state, rec.host, "not a number");
            }},
        PumpCommandCase{"MoveAlfaOnly",
            [](RecordingHost& rec, TModelState& state, int pump) {
                // alfaCur is moved twice, to 0.55 at pump 1 and to 1.05 at pump 3, with the
                // settings file unchanged.
                if (pump == 1 || pump == 3) CalcParameters(state, rec.host, pump == 1 ? "0.55" : "1.05");
            }},
        PumpCommandCase{"NestedSweepOnOtherSettings",
            [](RecordingHost& rec, TModelState& state, int pump) {
                if (pump != 2) return;
                std::ofstream(rec.host.settingsPath, std::ios::trunc) << kOtherSettings;
                // A whole sweep run inside a pump of the outer sweep, on the rewritten file; the
                // outer sweep then carries on.
                BuildChart(state, rec.host);
            }}),
    [](const auto& info) { return std::string(info.param.name); });

std::size_t ThreadsOfThisProcess()
{
    // Each entry under /proc/self/task is one thread of this process, so the count holds only on
    // Linux.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(BuildChart, StoppedFromTheEventPumpLeavesNoWorkRunning)
{
    struct Stop { };
    TempDir dir;
    // Long runs (a million steps each): work ahead that was not cancelled
    // would keep its threads for seconds.
    RecordingHost rec(dir.Write("s.txt", "[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\ntfinite=100\n"));
    rec.host.jobs = 4;
    rec.onPump = [&] {
        // Thrown from the second pump, so two runs have finished and the other workers may still
        // be busy with runs ahead.
        if (rec.pumps == 2) throw Stop{};
    };
    TModelState state;
    // A runtime may start threads of its own with the first thread (the
    // thread sanitizer does): let it, before counting.
    std::thread([] {}).join();
    const std::size_t before = ThreadsOfThisProcess();
    EXPECT_THROW(BuildChart(state, rec.host), Stop);
    EXPECT_EQ(rec.pumps, 2);
    // Three progress calls: the start and one RunDone for each of the two runs before the throw.
    EXPECT_EQ(rec.progress.size(), 3u);
    // The threads are joined before the command returns; the system may take
    // a moment to drop the entries of threads that have ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The count is polled for up to two seconds rather than read once, because the system may
    // still list threads that have already ended.
    while (ThreadsOfThisProcess() != before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

} // namespace
} // namespace modal
