// One reading of the settings for a caller that reports the findings before
// the log: the values and the findings, and no log line.

#include <gtest/gtest.h>

#include "model/core/arith.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::Bits;
using test::RecordingHost;
using test::TempDir;

TEST(ReadSettings, GivesTheValuesAndFindingsOfLoadSettingsWithoutTheLog)
{
    TempDir dir;
    RecordingHost rec(dir.Write("s.txt", "[Data]\nKu=0.25\nKuu=1\n[Model]\nfactor=4\ntfinite=0\n"));
    const SettingsRead read = ReadSettings(rec.host, TModelParams{});
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_FALSE(read.fault);

    RecordingHost loaded(rec.host.settingsPath);
    TModelState state;
    LoadSettings(state, loaded.host);
    EXPECT_EQ(std::memcmp(&read.params, &state.params, sizeof state.params), 0);
    EXPECT_EQ(read.params.Ku, 0.25f);
    EXPECT_EQ(Bits(read.params.dt), Bits(read.params.tay1 / 4));
    ASSERT_EQ(loaded.lines.size(), 4u); // the echo, which LogSettings writes alone
    RecordingHost echo(rec.host.settingsPath);
    LogSettings(read.params, echo.host);
    EXPECT_EQ(echo.lines, loaded.lines);

    // The findings without an observer, in the order one would hear them.
    std::vector<FindingKind> kinds;
    for (const SettingsFinding& finding : read.findings)
        kinds.push_back(finding.kind);
    EXPECT_EQ(
        kinds, (std::vector<FindingKind>{FindingKind::UnknownKey, FindingKind::KeysAbsent, FindingKind::Meaningless}));
}

// A fault ends the reading: the values read before it are new, the rest as
// given, and the findings so far are kept; LoadSettings throws it.
TEST(ReadSettings, KeepsAFaultWithWhatWasReadBeforeIt)
{
    TempDir dir;
    const std::string path = dir.Write("s.txt", "[Data]\nx1=2\nf0=abc\nu0=1e39\n");
    RecordingHost rec(path);
    TModelParams before{};
    before.u0 = 7;
    before.a2 = 9;
    const SettingsRead read = ReadSettings(rec.host, before);
    ASSERT_TRUE(read.fault);
    EXPECT_EQ(read.fault->kind(), FaultKind::Overflow);
    EXPECT_EQ(read.params.x1, 2.0f);
    EXPECT_EQ(read.params.u0, 7.0f);
    EXPECT_EQ(read.params.a2, 9.0f);
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].kind, FindingKind::NotANumber);
    EXPECT_TRUE(rec.lines.empty());

    TModelState state;
    state.params = before;
    EXPECT_THROW(LoadSettings(state, rec.host), ArithmeticFault);
    EXPECT_EQ(std::memcmp(&read.params, &state.params, sizeof state.params), 0);
    EXPECT_TRUE(rec.lines.empty());
}

} // namespace
} // namespace modal
