// [RealLoop] read by the settings file's rules: overrides win, a value that
// does not read or lies out of range is a finding and leaves the default.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/real_loop/real_loop_settings.h"
#include "model/settings/settings.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal {
namespace {

using test::CollectedFindings;
using test::RecordingHost;
using test::TempDir;

// Each case appends a [RealLoop] text to the bundled example and checks the values read, the
// findings heard and that the ordinary load stays silent.
TEST(RealLoopSettings, ReadByTheFilesRulesWithFindings)
{
    // overrides are "Section.key=value" texts; findings are expected in order; tf empty means no
    // disturbance time was given.
    struct Case {
        const char* section;
        std::vector<std::string> overrides;
        std::vector<std::string> findings;
        bool given, saturation, prefilterAuto;
        double prefilter;
        std::optional<double> tf;
        double sigma;
        int seed;
        double td;
    };
    // Cases: nothing given keeps the defaults; section and key names match regardless of case; an
    // override beats the file's auto; an override alone counts as given; out-of-range and
    // unreadable values each give one finding, keep the default and leave Given false.
    const Case cases[] = {
        {"", {}, {}, false, true, false, 0, {}, 0, 1, 0},
        {"[RealLoop]\nsaturation=0\nprefilter=0.1\ndisturbance_time=4\nnoise_rms=0.001\nnoise_seed=7\n"
         "derivative_filter=0.002\n",
            {}, {}, true, false, false, 0.1, 4, 0.001, 7, 0.002},
        {"[realloop]\nPrefilter=AUTO\n", {}, {}, true, true, true, 0, {}, 0, 1, 0},
        {"[RealLoop]\nprefilter=auto\n", {"RealLoop.prefilter=0.25", "RealLoop.noise_rms=0.001"}, {}, true, true,
            false, 0.25, {}, 0.001, 1, 0},
        {"", {"RealLoop.derivative_filter=0.001"}, {}, true, true, false, 0, {}, 0, 1, 0.001},
        {"[RealLoop]\nsaturation=2\nprefilter=-1\ndisturbance_time=-3\nnoise_rms=-0.1\n", {},
            {"RealLoop.saturation: 2 is neither 0 nor 1; 1 is used", "RealLoop.prefilter: -1 is negative; 0 is used",
                "RealLoop.disturbance_time: -3 is negative; half of tfinite is used",
                "RealLoop.noise_rms: -0.1 is negative; 0 is used"},
            false, true, false, 0, {}, 0, 1, 0},
        {"[RealLoop]\nprefilter=soon\ndisturbance_time=x\nsaturation=yes\n", {},
            {"RealLoop.saturation: \"yes\" is not a number; the default 1 is used",
                "RealLoop.prefilter: \"soon\" is neither a number in this system's format (decimal separator \".\") "
                "nor auto; the default 0 is used",
                "RealLoop.disturbance_time: \"x\" is not a number in this system's format (decimal separator \".\"); "
                "half of tfinite is used"},
            false, true, false, 0, {}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        TempDir dir;
        CollectedFindings heard;
        RecordingHost host(dir.Write("s.txt", std::string(test::kBundledExample) + c.section));
        host.host.settings = &heard;
        for (const std::string& text : c.overrides) {
            std::string error;
            // "." is the decimal separator, the one the findings' texts name.
            const auto given = ParseOverride(text, ".", error);
            ASSERT_TRUE(given) << error;
            host.host.overrides.push_back(*given);
        }
        // LoadRealLoop reports its findings to the sink set just above.
        const TRealLoopSettings read = LoadRealLoop(host.host);
        EXPECT_EQ(heard.texts, c.findings);
        EXPECT_EQ(read.Given(), c.given);
        EXPECT_EQ(read.loop.saturation, c.saturation);
        EXPECT_EQ(read.loop.prefilterAuto, c.prefilterAuto);
        EXPECT_EQ(read.loop.prefilter, c.prefilter);
        EXPECT_EQ(read.loop.disturbanceTime, c.tf);
        EXPECT_EQ(read.loop.noiseRms, c.sigma);
        EXPECT_EQ(read.loop.noiseSeed, c.seed);
        EXPECT_EQ(read.loop.derivativeFilter, c.td);
        // The ordinary load knows [RealLoop] and its overrides: it says nothing of them.
        CollectedFindings loaded;
        host.host.settings = &loaded;
        TModelState state;
        // A fresh sink for the ordinary load: it must report nothing even for the values the
        // [RealLoop] reading rejected.
        LoadSettings(state, host.host);
        EXPECT_TRUE(loaded.texts.empty()) << (loaded.texts.empty() ? "" : loaded.texts.front());
    }
}

} // namespace
} // namespace modal
