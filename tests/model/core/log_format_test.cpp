/*
 * Checks the text functions behind the program's log and progress display. FormatLogLine fills a
 * printf-style pattern (%i, %.Nf, %%) from a list of values, rounding from each value's exact
 * binary form and keeping a negative zero's sign. It ignores the process locale and keeps a line
 * past 255 characters whole. ShortestText gives the shortest decimal that reads back to the same
 * float, and ClockText prints seconds as m:ss or h:mm:ss.
 */
#include "model/core/log_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace modal {
namespace {

TEST(LogFormat, ConversionsOfTheProgram)
{
    EXPECT_EQ(FormatLogLine("Кратность dt=%i dt=%.4f сек tfinite=%.2f сек", {10, 0.0001f, 10.0f}),
        "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек");
    EXPECT_EQ(FormatLogLine("b1=%.10f b1=%.5f", {0.2500000298f, 0.2500000298f}), "b1=0.2500000298 b1=0.25000");
    EXPECT_EQ(FormatLogLine("%.3f|%.3f|%.5f", {-0.0f, -0.0001, 2.0}), "-0.000|-0.000|2.00000");
    EXPECT_EQ(FormatLogLine("%.3f", {0.0005}), "0.001"); // exact binary value just above the tie
    EXPECT_EQ(FormatLogLine("%.2f", {0.125}), "0.12"); // a true tie goes to even
    EXPECT_EQ(FormatLogLine("100%%", {}), "100%");
}

TEST(LogFormat, IgnoresTheProcessLocale)
{
    // The Russian locale must be installed. "C" is restored before asserting, so a failure cannot
    // leave the comma locale for later tests.
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "ru_RU.UTF-8 must be generated";
    const std::string line = FormatLogLine("x1=%.3f", {1.5f});
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(line, "x1=1.500");
}

TEST(LogFormat, KeepsLongLinesWhole)
{
    // Nine values of 1e38 printed with %.3f make a line far past 255 characters.
    const float big = 1e38f;
    const std::string line =
        FormatLogLine("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f", {big, big, big, big, big, big, big, big, big});
    EXPECT_GT(line.size(), 255u);
    EXPECT_EQ(line.substr(0, 44), "99999996802856924650656260769173209088.000 9");
    EXPECT_EQ(line.substr(line.size() - 4), ".000");
}

TEST(LogFormat, ShortestTextReadsBack)
{
    // The list includes the smallest subnormal float and the largest finite float.
    for (float f : {0.1f, 9.900002f, 0.29512069f, 1e-45f, 3.4028235e38f, -2.5f}) {
        EXPECT_EQ(std::strtof(ShortestText(f).c_str(), nullptr), f);
    }
    EXPECT_EQ(ShortestText(0.5f), "0.5");
    EXPECT_EQ(ShortestText(1000.0f), "1000");
}

// The progress displays' clock: minutes unpadded under an hour, padded above.
TEST(LogFormat, ClockTextAroundTheHour)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(ClockText(seconds), text) << seconds;
    }
}

} // namespace
} // namespace modal
