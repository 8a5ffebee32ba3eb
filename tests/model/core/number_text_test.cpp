/*
 * Table-driven checks of the number readers. ParseReal reads a long double only with the separator
 * it is given, optionally between spaces. It rejects hex, inf, nan and values beyond the extended
 * range, but accepts values beyond float's range. ParseInteger reads a 32-bit integer from
 * decimal, or from hex marked by $ or 0x, taking up to eight hex digits as raw bits.
 * SystemDecimalSeparator gives the separator of the locale named by the environment.
 */
#include "model/core/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace modal {
namespace {

// An empty expected value means the text must be rejected.
struct RealCase {
    const char* name;
    const char* text;
    const char* separator;
    bool allowSpaces;
    std::optional<long double> expected;
};

class ParseRealTest : public testing::TestWithParam<RealCase> { };

// Equality is exact: each expected value is a long double literal, so the reader must land on the
// same value the literal does.
TEST_P(ParseRealTest, Reads)
{
    const RealCase& c = GetParam();
    const auto value = ParseReal(c.text, c.separator, c.allowSpaces);
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
    if (value) {
        EXPECT_EQ(*value, *c.expected) << c.text;
    }
}

// A lone separator, signed or not, reads as zero with its sign, while a lone sign or an exponent
// without digits is rejected. The separator may be more than one byte.
INSTANTIATE_TEST_SUITE_P(Cases, ParseRealTest,
    testing::Values(RealCase{"Integer", "20", ".", false, 20.0L}, RealCase{"Fraction", "0.7", ".", false, 0.7L},
        RealCase{"CommaFraction", "0,7", ",", false, 0.7L},
        RealCase{"PointUnderComma", "0.7", ",", false, std::nullopt},
        RealCase{"CommaUnderPoint", "0,7", ".", false, std::nullopt}, RealCase{"Signs", "-1.5", ".", false, -1.5L},
        RealCase{"Plus", "+2", ".", false, 2.0L}, RealCase{"Exponent", "1e1", ".", false, 10.0L},
        RealCase{"ExponentSigned", "25E-1", ".", false, 2.5L}, RealCase{"LeadingSeparator", ".5", ".", false, 0.5L},
        RealCase{"TrailingSeparator", "5.", ".", false, 5.0L}, RealCase{"LoneSeparator", ".", ".", false, 0.0L},
        RealCase{"LoneSeparatorSigned", "-,", ",", false, -0.0L}, RealCase{"Empty", "", ".", true, std::nullopt},
        RealCase{"OnlySpaces", "   ", ".", true, std::nullopt}, RealCase{"Spaces", "  2  ", ".", true, 2.0L},
        RealCase{"SpacesNotAllowed", " 2", ".", false, std::nullopt},
        RealCase{"TwoSeparators", "1.2.3", ".", false, std::nullopt},
        RealCase{"TrailingLetters", "2abc", ".", true, std::nullopt},
        RealCase{"ExponentWithoutDigits", "1e", ".", false, std::nullopt},
        RealCase{"SignOnly", "-", ".", false, std::nullopt}, RealCase{"Hex", "0x10", ".", false, std::nullopt},
        RealCase{"Inf", "inf", ".", false, std::nullopt}, RealCase{"Nan", "nan", ".", false, std::nullopt},
        RealCase{"BeyondFloatStillANumber", "1e39", ".", false, 1e39L},
        RealCase{"BeyondExtended", "1e5000", ".", false, std::nullopt},
        RealCase{"MultiByteSeparator", "1\u066B5", "\u066B", false, 1.5L}),
    [](const testing::TestParamInfo<RealCase>& info) { return std::string(info.param.name); });

struct IntegerCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected;
};

class ParseIntegerTest : public testing::TestWithParam<IntegerCase> { };

TEST_P(ParseIntegerTest, Reads)
{
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().expected);
}

// Eight hex digits are taken as raw bits: $FFFFFFFF is -1, negating it gives 1, and -0x80000000 is
// INT32_MIN. A ninth hex digit, or a decimal past 2147483647, is rejected.
INSTANTIATE_TEST_SUITE_P(Cases, ParseIntegerTest,
    testing::Values(IntegerCase{"Decimal", "10", 10}, IntegerCase{"Negative", "-7", -7},
        IntegerCase{"Dollar", "$14", 20}, IntegerCase{"ZeroX", "0x14", 20}, IntegerCase{"UpperX", "0XfF", 255},
        IntegerCase{"HexAllBits", "$FFFFFFFF", -1}, IntegerCase{"NegatedHexAllBits", "-$FFFFFFFF", 1},
        IntegerCase{"NegatedHexMin", "-0x80000000", INT32_MIN}, IntegerCase{"Max", "2147483647", 2147483647},
        IntegerCase{"TooLarge", "2147483648", std::nullopt}, IntegerCase{"HexTooLong", "$100000000", std::nullopt},
        IntegerCase{"Fraction", "2.5", std::nullopt}, IntegerCase{"Empty", "", std::nullopt},
        IntegerCase{"DollarOnly", "$", std::nullopt}, IntegerCase{"Letters", "ten", std::nullopt},
        IntegerCase{"BadHexDigit", "0x1g", std::nullopt}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// The separator is looked up from LC_ALL at each call. The test restores the variable, or its
// absence, for later tests.
TEST(SystemDecimalSeparator, FollowsTheEnvironmentLocale)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string restore = saved ? saved : "";
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(SystemDecimalSeparator(), ",");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(SystemDecimalSeparator(), ".");
    if (saved) {
        setenv("LC_ALL", restore.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

} // namespace
} // namespace modal
