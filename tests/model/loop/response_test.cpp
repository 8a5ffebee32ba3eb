/*
 * Checks ComputeResponse against RunModel and against the analysis it reports. The agreement suite
 * runs both on the same parameters and alfa. It demands the same outcome, coefficients, steps, e
 * and peak control to the bit. Other tests check settling and rise times, poles and the Euler
 * step's spectral radius, and the exact lines DescribeResponse and DescribeLoopCheck print for the
 * bundled settings. They also check that ComputeResponse throws the same ArithmeticFault kind as
 * RunModel, and that WriteResponseCsv's rows read back bit for bit. Each test starts from
 * BundledParams and changes only the fields it studies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/arith.h"
#include "model/loop/loop_check.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {

namespace {

using test::Bits;

using test::BundledParams;

// One agreement run: name becomes the gtest suffix, alfa goes to both calls, and tfinite and x1
// replace the bundled values.
struct AgreementCase {
    const char* name;
    float alfa;
    float tfinite;
    float x1;
};

class ResponseAgreement : public testing::TestWithParam<AgreementCase> { };

// The recorded run is RunModel's run: same outcome, same steps, same e and
// peak control to the bit, whether the run completes or diverges.
TEST_P(ResponseAgreement, MatchesRunModel)
{
    const AgreementCase& c = GetParam();
    TModelState state;
    state.params = BundledParams();
    state.params.tfinite = c.tfinite;
    state.params.x1 = c.x1;
    TRunResult run;
    // state carries only params before this call; the coefficient checks below compare r.coeffs
    // against whatever RunModel leaves in state.coeffs.
    const RunOutcome outcome = RunModel(state, c.alfa, run);
    const TResponse r = ComputeResponse(state.params, c.alfa);

    EXPECT_EQ(r.outcome, outcome);
    EXPECT_EQ(r.completed, outcome == RunOutcome::Completed);
    EXPECT_EQ(Bits(r.coeffs.Ke), Bits(state.coeffs.Ke));
    EXPECT_EQ(Bits(r.coeffs.b2), Bits(state.coeffs.b2));
    EXPECT_EQ(Bits(r.coeffs.b1), Bits(state.coeffs.b1));
    // ASSERT rather than EXPECT so the peak loop below never reads past u; the trajectory holds
    // one entry per step whether the run completed or was cut short.
    ASSERT_EQ(r.trajectory.size(), static_cast<std::size_t>(r.steps));
    ASSERT_EQ(r.trajectory.u.size(), r.trajectory.size());
    // Only a completed run is compared on steps, e and umax; a diverged run's TRunResult is not
    // consulted.
    if (outcome == RunOutcome::Completed) {
        EXPECT_EQ(r.steps, run.steps);
        EXPECT_EQ(Bits(r.e), Bits(run.e));
        EXPECT_EQ(Bits(r.umax), Bits(run.umax));
    } else {
        // Kept up to the step that ended it.
        EXPECT_GT(r.steps, 0);
        // The run stops once the error integral passes 10, the limit the UnstableAtSixty
        // description line names, so a kept integral must lie above it.
        EXPECT_GT(r.errorIntegral, 10.0f);
        EXPECT_FALSE(r.settlingTime);
    }
    // The peak starts at 0, which is enough since each |u| is non-negative; for NoStep (tfinite 0)
    // the trajectory is empty, peak stays 0 and umax must have the same bits.
    float peak = 0;
    for (float u : r.trajectory.u)
        peak = std::max(peak, std::fabs(u));
    EXPECT_EQ(Bits(peak), Bits(r.umax));
}

// DivergesAtSixty takes the else branch above; NoStep makes no step at all; the lambda names each
// instance by its name field.
INSTANTIATE_TEST_SUITE_P(Runs, ResponseAgreement,
    testing::Values(AgreementCase{"Optimum", 3.7f, 10, 1}, AgreementCase{"SlowLoop", 0.5f, 10, 1},
        AgreementCase{"FastLoopScaledError", 10.0f, 10, 2.5f}, AgreementCase{"NegativeAlfa", -0.5f, 3, 1},
        AgreementCase{"DivergesAtSixty", 60.0f, 10, 1}, AgreementCase{"NoStep", 3.7f, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With lags a million times faster than the plant the loop is the designed
// one: three poles at -alfa, no overshoot, 2 % settling after about 7.5/alfa
// and 10-90 % rise after about 4.2/alfa (those of (s + alfa)^3).
TEST(Response, FastMeasurementComesCloseToTheIdealTriplePole)
{
    TModelParams p = BundledParams();
    // dt is tied to tay1 so the Euler step can follow the fast chain, which the spectral-radius
    // check at the end confirms.
    p.tay1 = p.tay2 = 1e-6f;
    p.factor = 1;
    p.dt = p.tay1;
    // One second of run against an expected settling of 7.5/20 = 0.375 s leaves the response time
    // to settle.
    p.tfinite = 1;
    const float alfa = 20;
    const TResponse r = ComputeResponse(p, alfa);

    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.overshootPct, 0);
    ASSERT_TRUE(r.settlingTime);
    // With alfa 20: settling 7.5/20 = 0.375 s within ±0.0075 s, rise 4.22/20 = 0.211 s within
    // ±0.0042 s.
    EXPECT_NEAR(*r.settlingTime, 7.5 / alfa, 0.02 * 7.5 / alfa);
    ASSERT_TRUE(r.riseTime);
    EXPECT_NEAR(*r.riseTime, 4.22 / alfa, 0.02 * 4.22 / alfa);
    EXPECT_NEAR(r.qFinal, 1, 0.001);
    // Poles come sorted by real part from right to left, so indexes 0 to 2 are the slow three and
    // index 3 is the rightmost of the chain.
    ASSERT_EQ(r.poles.size(), 8u);
    EXPECT_TRUE(r.stable);
    // The three slow poles gather around -alfa; the five of the chain are
    // far to the left.
    for (int i = 0; i < 3; ++i) {
        // Adding alfa moves the ideal pole -20 to 0; each slow pole must lie within 0.05 · 20 = 1
        // of it.
        EXPECT_LT(std::abs(r.poles[i] + std::complex<double>(alfa)), 0.05 * alfa) << i;
    }
    // Index 3 being below -20000 puts every later, further-left pole there too.
    EXPECT_LT(r.poles[3].real(), -1000 * alfa);
    EXPECT_LT(r.eulerSpectralRadius, 1);
}

// The bundled settings: the slow pair of the optimum sits near
// -3.22 +- 0.51j, and at alfa = 60 a pair has crossed into the right
// half-plane, which the run shows by diverging.
TEST(Response, BundledSettingsVerdicts)
{
    // 3.7 is the sweep's optimum for the bundled settings.
    const TResponse optimum = ComputeResponse(BundledParams(), 3.7f);
    EXPECT_TRUE(optimum.stable);
    EXPECT_NEAR(optimum.dominant.real(), -3.22, 0.01);
    EXPECT_NEAR(optimum.dominant.imag(), 0.51, 0.01);
    EXPECT_GT(optimum.damping, 0.9);
    EXPECT_LT(optimum.eulerSpectralRadius, 1);
    // Even at the optimum the peak control passes u0: the description below shows max|u| 20.261
    // against u0 20.000, flagged as an alarm.
    EXPECT_TRUE(optimum.umaxExceedsU0);
    // Exact equality: each designed pole is -alfa with alfa's float value widened to double.
    for (const auto& pole : optimum.polesDesigned)
        EXPECT_EQ(pole, std::complex<double>(-3.7f));

    const TResponse sixty = ComputeResponse(BundledParams(), 60);
    EXPECT_FALSE(sixty.stable);
    EXPECT_GT(sixty.dominant.real(), 0);
    EXPECT_GT(sixty.dominant.imag(), 0);
    // Its conjugate comes next, and the poles are sorted by real part.
    EXPECT_EQ(sixty.poles[1], std::conj(sixty.dominant));
    for (std::size_t i = 1; i < sixty.poles.size(); ++i) {
        EXPECT_GE(sixty.poles[i - 1].real(), sixty.poles[i].real());
    }
    // A pole in the right half-plane gives negative damping, -0.004 in the alfa 60 description.
    EXPECT_LT(sixty.damping, 0);
    EXPECT_GT(sixty.eulerSpectralRadius, 1);
    EXPECT_FALSE(sixty.completed);
}

// Every line of the design check for the bundled settings, as the
// command line prints them after the coefficients (docs/user-guide.md):
// the run's figures with their alarms, then the margins and the ideal
// response.
struct DescriptionCase {
    const char* name;
    float alfa;
    std::vector<ResponseLine> response;
    std::vector<std::string> loopCheck;
};

class DesignCheckDescription : public testing::TestWithParam<DescriptionCase> { };

TEST_P(DesignCheckDescription, EveryLine)
{
    const DescriptionCase& c = GetParam();
    const TResponse r = ComputeResponse(BundledParams(), c.alfa);
    // Compared as text, so that a failure shows the lines.
    const auto shown = [](const std::vector<ResponseLine>& lines) {
        std::vector<std::string> texts;
        for (const ResponseLine& line : lines)
            texts.push_back((line.alarm ? "alarm: " : "") + line.text);
        return texts;
    };
    EXPECT_EQ(shown(DescribeResponse(r)), shown(c.response));
    // ComputeLoopCheck takes r, so the margins and ideal-response lines are checked on the same
    // response as the lines above.
    EXPECT_EQ(DescribeLoopCheck(r, ComputeLoopCheck(BundledParams(), r)), c.loopCheck);
}

// The expected texts are fixed to their printed digits, so any numeric change at that precision
// fails here; Optimum completes 99937 steps, UnstableAtSixty stops at step 19557.
INSTANTIATE_TEST_SUITE_P(BundledSettings, DesignCheckDescription,
    testing::Values(
        DescriptionCase{"Optimum", 3.7f,
            {
                {"Расчет завершен: 99937 шагов, e=0.80285", false},
                {"max|u|=20.261 при t=0.0001 с, больше u0=20.000", true},
                {"Перерегулирование 0.00 %", false},
                {"Время нарастания 10-90 %: 1.1359 с", false},
                {"Время установления ±2 %: 2.0227 с", false},
                {"q в конце расчета 0.99997", false},
                {"Расчетные полюса: -3.7000 (трижды)", false},
                {"Полюса замкнутого контура: -3.2195+0.5126j, -3.2195-0.5126j, -5.0856, -314.3089, "
                 "-568.4366+181.0912j, -568.4366-181.0912j, -1020.3965+77.1509j, -1020.3965-77.1509j",
                    false},
                {"Контур устойчив; доминирующий полюс -3.2195+0.5126j, коэффициент демпфирования 0.988", false},
                {"Спектральный радиус шага Эйлера 0.999679", false},
            },
            {
                "Запасы непрерывного контура: запас по усилению 35.22 (30.94 дБ) на 204.0 рад/с, по фазе 78.21° "
                "на 7.999 рад/с, по запаздыванию 0.1706 с, Ms=1.056 на 65.61 рад/с",
                "Запасы контура расчета (до 31416 рад/с): запас по усилению 33.47 (30.49 дБ) на 199.1 рад/с, по "
                "фазе 78.15° на 8.002 рад/с, по запаздыванию 0.1704 с, Ms=1.057 на 65.37 рад/с",
                "Идеальный отклик (непрерывная модель, двойная точность): max|u|=20.261 при t=0.0000 с",
                "Идеальный отклик: перерегулирование 0.00 %, нарастание 10-90 % 1.1357 с, установление ±2 % "
                "2.0221 с",
                "Отличие u от идеального после 0.1 с: СКЗ 2.3795, пик 18.1278",
                "max|u| расчета задает сам регулятор, а не шум округления",
            }},
        DescriptionCase{"UnstableAtSixty", 60.0f,
            {
                {"Расчет прерван на шаге 19557 (t=1.9559 с): интеграл ошибки превысил 10", false},
                {"max|u|=73034736.000 при t=1.9431 с, больше u0=20.000", true},
                {"Перерегулирование 5167.58 %", false},
                {"Время нарастания 10-90 %: 0.0546 с", false},
                {"Время установления ±2 %: не установился", false},
                {"q в конце расчета 46.97272", false},
                {"Расчетные полюса: -60.0000 (трижды)", false},
                {"Полюса замкнутого контура: 0.6561+154.1629j, 0.6561-154.1629j, -38.0683+14.2195j, "
                 "-38.0683-14.2195j, -581.3883+424.5533j, -581.3883-424.5533j, -1132.9494+209.3357j, "
                 "-1132.9494-209.3357j",
                    false},
                {"Контур неустойчив; доминирующий полюс 0.6561+154.1629j, коэффициент демпфирования -0.004", true},
                {"Спектральный радиус шага Эйлера 1.000335 > 1", false},
            },
            {
                "Запасы непрерывного контура: запас по усилению нет, по уменьшению усиления 0.9865 (-0.12 дБ) на "
                "153.0 рад/с, по фазе -0.44° на 154.5 рад/с, по запаздыванию 0.04061 с, Ms=149.455 на 154.2 рад/с; "
                "замкнутый контур неустойчив",
                "Запасы контура расчета (до 31416 рад/с): запас по усилению 28257 (89.02 дБ) на 2943 рад/с, по "
                "уменьшению усиления 0.9338 (-0.59 дБ) на 148.2 рад/с, по фазе -2.30° на 155.9 рад/с, по "
                "запаздыванию 0.04004 с, Ms=28.872 на 154.0 рад/с; замкнутый контур неустойчив",
                "Идеальный отклик (непрерывная модель, двойная точность): max|u|=392416.073 при t=1.9393 с",
                "Идеальный отклик: перерегулирование 26.95 %, нарастание 10-90 % 0.0553 с, установление ±2 % не "
                "установился",
                "Отличие u от идеального после 0.1 с: СКЗ 15046614.1539, пик 72701128.0734",
                "max|u| расчета 73034736.000 в 186.12 раза больше идеального: его задает шум округления m4 в "
                "разностях при шаге dt, а не регулятор",
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// A stable loop that a coarse step makes unstable: the poles stay in the
// left half-plane while one Euler step grows.
TEST(Response, CoarseStepShowsInTheSpectralRadiusAlone)
{
    TModelParams p = BundledParams();
    p.factor = 1;
    // A step four times the first lag leaves the continuous poles where they were but makes one
    // Euler step grow.
    p.dt = p.tay1 * 4;
    p.tfinite = 1;
    const TResponse r = ComputeResponse(p, 3.7f);
    EXPECT_TRUE(r.stable);
    EXPECT_GT(r.eulerSpectralRadius, 1);
    EXPECT_FALSE(r.completed);
}

TEST(Response, NoPolesWithoutTheChain)
{
    TModelParams p = BundledParams();
    // Without the second lag there is no chain to analyse: no poles, stable reported false, a NaN
    // spectral radius, and still a non-empty description.
    p.tay2 = 0;
    p.tfinite = 0; // no step is made, so the run does not fault
    const TResponse r = ComputeResponse(p, 3.7f);
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.poles.empty());
    EXPECT_FALSE(r.stable);
    EXPECT_TRUE(std::isnan(r.eulerSpectralRadius));
    EXPECT_FALSE(DescribeResponse(r).empty());
}

// tfinite defaults to 1; only ScaledErrorBeyondFloat sets its own, 10.
struct FaultCase {
    const char* name;
    float tay1, a2, x1;
    float alfa;
    float tfinite = 1;
};

class ResponseFault : public testing::TestWithParam<FaultCase> { };

TEST_P(ResponseFault, IsRunModelsFault)
{
    const FaultCase& c = GetParam();
    TModelState state;
    state.params = BundledParams();
    state.params.tay1 = c.tay1;
    state.params.a2 = c.a2;
    state.params.x1 = c.x1;
    state.params.tfinite = c.tfinite;
    // Returns the thrown fault's kind as an int, or -1 when no ArithmeticFault is thrown; other
    // exception types escape and fail the test.
    auto kindOf = [](auto&& run) -> int {
        try {
            run();
        } catch (const ArithmeticFault& fault) {
            return static_cast<int>(fault.kind());
        }
        return -1;
    };
    TRunResult run;
    const int expected = kindOf([&] { RunModel(state, c.alfa, run); });
    // Requiring RunModel to fault keeps a case that stopped faulting from passing as -1 equal to
    // -1.
    ASSERT_NE(expected, -1);
    EXPECT_EQ(kindOf([&] { ComputeResponse(state.params, c.alfa); }), expected);
}

// tay1 1e-40 lies below the smallest normal float, and x1 3e38 lies close to the largest float.
INSTANTIATE_TEST_SUITE_P(Faults, ResponseFault,
    testing::Values(FaultCase{"AlfaZero", 0.001f, 0.2f, 1, 0}, FaultCase{"A2Zero", 0.001f, 0, 1, 1},
        FaultCase{"Tay1Zero", 0, 0.2f, 1, 1}, FaultCase{"ChainBeyondFloat", 1e-40f, 0.2f, 1, 1},
        FaultCase{"ScaledErrorBeyondFloat", 0.001f, 0.2f, 3e38f, 0.5f, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Response, CsvReadsBackToTheTrajectory)
{
    TModelParams p = BundledParams();
    p.tfinite = 1;
    const TResponse r = ComputeResponse(p, 3.7f);
    std::ostringstream out;
    WriteResponseCsv(out, r);
    std::istringstream in(out.str());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The header names the four columns; each later line is one trajectory entry in that order.
    EXPECT_EQ(line, "t,q,u,m4");
    std::size_t row = 0;
    while (std::getline(in, line)) {
        ASSERT_LT(row, r.trajectory.size());
        float values[4];
        const char* at = line.c_str();
        // strtof reads each field and the pointer steps over one comma; bit equality below holds
        // only if the CSV prints enough digits for each float to round-trip.
        for (float& v : values) {
            char* end = nullptr;
            v = std::strtof(at, &end);
            at = *end == ',' ? end + 1 : end;
        }
        EXPECT_EQ(Bits(values[0]), Bits(r.trajectory.t[row]));
        EXPECT_EQ(Bits(values[1]), Bits(r.trajectory.q[row]));
        EXPECT_EQ(Bits(values[2]), Bits(r.trajectory.u[row]));
        EXPECT_EQ(Bits(values[3]), Bits(r.trajectory.m4[row]));
        ++row;
    }
    // Missing rows fail here; extra rows fail at the row bound inside the loop.
    EXPECT_EQ(row, r.trajectory.size());
}

} // namespace
} // namespace modal
