/*
 * Tests ComputeCoefficients and CalcParameters from the sweep commands. ComputeCoefficients writes
 * Ke, b2 and b1 into the state's coeffs from Ku, a1, a2 and a stability degree alfa, so that the
 * closed loop's characteristic polynomial becomes a2 (s + alfa)^3. The tests check that identity,
 * the float rounding of each stored value, and which coefficients survive an ArithmeticFault.
 * CalcParameters reads alfa as text using the host's decimal separator and always writes four echo
 * lines first. It then either logs a fifth line with the coefficients or shows the kBadAlfa notice
 * and leaves the state as it was.
 */
#include <gtest/gtest.h>

#include "model/core/arith.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::Bits;
using test::RecordingHost;
using test::TempDir;

// CalcParameters shows this notice through the host when the alfa text does not parse; it is
// compared with RecordingHost's messages.
const char* const kBadAlfa = "Надо указать степень устойчивости";

TEST(ComputeCoefficients, PlacesAllRootsAtMinusAlfa)
{
    TModelState state;
    state.params.Ku = 0.5f;
    state.params.a1 = 0.7f;
    state.params.a2 = 0.2f;
    for (float alfa : {0.5f, 1.3f, 3.7f, 9.9f}) {
        ComputeCoefficients(state, alfa);
        // The parameters are widened from the same float literals, so the identities are checked
        // against exactly the values stored in state.params.
        const double Ku = 0.5f, a1 = 0.7f, a2 = 0.2f;
        const double Ke = state.coeffs.Ke, b2 = state.coeffs.b2, b1 = state.coeffs.b1, a = alfa;
        // a2 s^3 + (a1 + Ku Ke b2) s^2 + (1 + Ku Ke b1) s + Ku Ke == a2 (s + a)^3
        EXPECT_NEAR((a1 + Ku * Ke * b2) / a2, 3 * a, 1e-5 * a);
        // Each tolerance scales with the matching power of alfa, so the same relative error of
        // 1e-5 holds from alfa 0.5 up to 9.9.
        EXPECT_NEAR((1 + Ku * Ke * b1) / a2, 3 * a * a, 1e-5 * a * a);
        EXPECT_NEAR(Ku * Ke / a2, a * a * a, 1e-5 * a * a * a);
    }
}

TEST(ComputeCoefficients, StoresEachLineInSinglePrecision)
{
    TModelState state;
    state.params.Ku = state.params.a1 = state.params.a2 = 0.1f;
    // Worked case from the identity: Ke = a2 alfa^3 / Ku = 0.1*8/0.1 = 8, and b2 = (3 alfa a2 -
    // a1)/(Ku Ke) = 0.5/0.8 = 0.625. The exact b1 would be 0.2/0.8 = 0.25, but the stored value
    // lands one float above it, at 0.2500000298.
    ComputeCoefficients(state, 2.0f);
    EXPECT_EQ(state.coeffs.Ke, 8.0f);
    EXPECT_EQ(state.coeffs.b2, 0.625f);
    EXPECT_EQ(Bits(state.coeffs.b1), Bits(0.2500000298f));
}

struct FaultCase {
    const char* name;
    float Ku, a1, a2, alfa;
    FaultKind kind;
    bool keStored; // Ke was stored (as zero) before the fault
};

class CoefficientFault : public testing::TestWithParam<FaultCase> { };

TEST_P(CoefficientFault, LeavesTheEarlierCoefficients)
{
    const FaultCase& c = GetParam();
    TModelState state;
    state.params.Ku = c.Ku;
    state.params.a1 = c.a1;
    state.params.a2 = c.a2;
    // The sentinels 5, 6 and 7 show which of Ke, b2 and b1 a failed call overwrote.
    state.coeffs = {5, 6, 7};
    try {
        ComputeCoefficients(state, c.alfa);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), c.kind);
    }
    // Ke is the only coefficient a fault may touch: it holds zero where it was computed before the
    // fault, and otherwise keeps the sentinel 5. In every case b2 and b1 stay untouched.
    EXPECT_EQ(state.coeffs.Ke, c.keStored ? 0.0f : 5.0f);
    EXPECT_EQ(state.coeffs.b2, 6.0f);
    EXPECT_EQ(state.coeffs.b1, 7.0f);
}

// A zero alfa, a zero a2, or an alfa of 1e-20 makes Ke zero, and that zero is stored before the
// fault. A zero Ku, or a Ke too large for a float, faults before Ke is written.
INSTANTIATE_TEST_SUITE_P(Faults, CoefficientFault,
    testing::Values(FaultCase{"AlfaZero", 0.1f, 0.1f, 0.1f, 0.0f, FaultKind::DivisionByZero, true},
        FaultCase{"AlfaZeroA1Zero", 0.1f, 0.0f, 0.1f, 0.0f, FaultKind::DivisionByZero, true},
        FaultCase{"A2Zero", 0.1f, 0.1f, 0.0f, 1.0f, FaultKind::DivisionByZero, true},
        FaultCase{"A2ZeroA1Zero", 0.1f, 0.0f, 0.0f, 1.0f, FaultKind::InvalidOperation, true},
        FaultCase{"KeUnderflowsToZero", 0.1f, 0.1f, 0.1f, 1e-20f, FaultKind::DivisionByZero, true},
        FaultCase{"KuZero", 0.0f, 0.1f, 0.1f, 1.0f, FaultKind::DivisionByZero, false},
        FaultCase{"KuZeroA2Zero", 0.0f, 0.1f, 0.0f, 1.0f, FaultKind::InvalidOperation, false},
        FaultCase{"KeBeyondFloat", 1e-30f, 0.1f, 1e10f, 1e3f, FaultKind::Overflow, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlfaTextCase {
    const char* name;
    const char* text;
    const char* line; // nullptr: the notice instead
};

class CalcParametersText : public testing::TestWithParam<AlfaTextCase> { };

TEST_P(CalcParametersText, LogsTheCoefficientsOrShowsTheNotice)
{
    TempDir dir;
    RecordingHost rec((dir.path() / "absent.txt").string());
    TModelState state;
    // The markers 77, 5, 6 and 7 show that a rejected text leaves alfaCur and the coefficients as
    // they were.
    state.alfaCur = 77;
    state.coeffs = {5, 6, 7};
    CalcParameters(state, rec.host, GetParam().text);
    // The four echo lines come before any parsing, so they appear for both good and rejected
    // texts.
    ASSERT_GE(rec.lines.size(), 4u) << "the echo lines come whatever the text";
    if (GetParam().line != nullptr) {
        ASSERT_EQ(rec.lines.size(), 5u);
        EXPECT_EQ(rec.lines[4], GetParam().line);
        EXPECT_TRUE(rec.messages.empty());
    } else {
        EXPECT_EQ(rec.lines.size(), 4u);
        EXPECT_EQ(rec.messages, std::vector<std::string>{kBadAlfa});
        EXPECT_EQ(state.alfaCur, 77.0f);
        EXPECT_EQ(state.coeffs.b1, 7.0f);
    }
}

// The text is trimmed of spaces and may carry an exponent or a minus sign. A word, trailing
// letters, a second separator, or a separator other than the host's rejects it. Both "2" cases log
// the worked coefficients 8, 0.625 and 0.25.
INSTANTIATE_TEST_SUITE_P(Texts, CalcParametersText,
    testing::Values(AlfaTextCase{"One", "1", "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000"},
        AlfaTextCase{"Two", "2", "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000"},
        AlfaTextCase{"Spaces", "  2  ", "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000"},
        AlfaTextCase{"Exponent", "1e0", "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000"},
        AlfaTextCase{"Negative", "-1", "Для степени устойчивости alfa=-1.00000 Ke=-1.00000 b2=4.00000 b1=7.00000"},
        AlfaTextCase{"Empty", "", nullptr}, AlfaTextCase{"Word", "abc", nullptr},
        AlfaTextCase{"OtherSeparator", "1,5", nullptr}, AlfaTextCase{"TwoSeparators", "1.5.", nullptr},
        AlfaTextCase{"LettersAfter", "2x", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcParameters, CommaLocaleReadsACommaText)
{
    TempDir dir;
    // The second argument sets the host's decimal separator to a comma; under it, "0.5" no longer
    // parses and shows the notice.
    RecordingHost rec((dir.path() / "absent.txt").string(), ",");
    TModelState state;
    CalcParameters(state, rec.host, "0,5");
    ASSERT_EQ(rec.lines.size(), 5u);
    EXPECT_EQ(rec.lines[4], "Для степени устойчивости alfa=0.50000 Ke=0.12500 b2=4.00000 b1=-74.00000");
    CalcParameters(state, rec.host, "0.5");
    EXPECT_EQ(rec.messages, std::vector<std::string>{kBadAlfa});
}

struct CommandFaultCase {
    const char* name;
    const char* text;
    FaultKind kind;
    bool alfaStored;
};

class CalcParametersFault : public testing::TestWithParam<CommandFaultCase> { };

TEST_P(CalcParametersFault, EndsAfterTheEchoLines)
{
    TempDir dir;
    RecordingHost rec((dir.path() / "absent.txt").string());
    TModelState state;
    state.alfaCur = 77;
    try {
        CalcParameters(state, rec.host, GetParam().text);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), GetParam().kind);
    }
    EXPECT_EQ(rec.lines.size(), 4u);
    EXPECT_TRUE(rec.messages.empty());
    // "0" and a lone separator both read as alfa 0, which is stored before the division faults.
    // 1e39 is beyond float range, so the overflow comes before alfaCur is written.
    EXPECT_EQ(state.alfaCur, GetParam().alfaStored ? 0.0f : 77.0f);
}

INSTANTIATE_TEST_SUITE_P(Faults, CalcParametersFault,
    testing::Values(CommandFaultCase{"Zero", "0", FaultKind::DivisionByZero, true},
        CommandFaultCase{"LoneSeparator", ".", FaultKind::DivisionByZero, true},
        CommandFaultCase{"BeyondFloat", "1e39", FaultKind::Overflow, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace modal
