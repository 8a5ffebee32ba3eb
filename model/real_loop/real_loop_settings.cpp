/*
 * Reads the [RealLoop] section into a TRealLoop and records each key's ValueOrigin. Each numeric
 * row goes through Read, which falls back to the row's default when the value is absent,
 * unreadable or out of range. An out-of-range value is also reported as a finding and its origin
 * is reset to Default. The prefilter row is first tried as a word, the auto case, before it is
 * read as a number. A NaN disturbance time leaves the optional unset, so SetupOf later uses half
 * of tfinite.
 */
#include "model/real_loop/real_loop_settings.h"

#include <algorithm>
#include <cmath>

#include "model/settings/section_reader.h"

namespace modal {

namespace {

constexpr std::size_t kSaturation = SettingIndex(kRealLoopKeys, "saturation");
constexpr std::size_t kPrefilter = SettingIndex(kRealLoopKeys, "prefilter");
constexpr std::size_t kDisturbanceTime = SettingIndex(kRealLoopKeys, "disturbance_time");
constexpr std::size_t kNoiseRms = SettingIndex(kRealLoopKeys, "noise_rms");
constexpr std::size_t kNoiseSeed = SettingIndex(kRealLoopKeys, "noise_seed");
constexpr std::size_t kDerivativeFilter = SettingIndex(kRealLoopKeys, "derivative_filter");
// Checks at compile time that every index looked up lies inside kRealLoopKeys.
static_assert(std::max({kSaturation, kPrefilter, kDisturbanceTime, kNoiseRms, kNoiseSeed, kDerivativeFilter}) <
    kRealLoopKeys.size());

// Row i's value as read, or its default when it does not read or lies out of range.
double Read(const SectionReader& load, std::size_t i, ValueOrigin& origin)
{
    const SettingKey& key = kRealLoopKeys[i];
    const std::optional<double> value = load.Value(i, origin);
    if (!value) return key.defaultValue;
    if (load.InRange(i, *value)) return *value;
    // Only saturation has a 0-or-1 rule; a range failure on any other row is reported as a
    // negative value.
    const char* rule = i == kSaturation ? QT_TRANSLATE_NOOP("modal::Model", "is neither 0 nor 1")
                                        : QT_TRANSLATE_NOOP("modal::Model", "is negative");
    // A NaN default is not offered as the replacement value in the finding.
    load.OutOfRange(i, *value, rule, std::isnan(key.defaultValue) ? std::nullopt : std::optional(key.defaultValue));
    // The origin is reset so that Given does not count a rejected value as given.
    origin = ValueOrigin::Default;
    return key.defaultValue;
}

} // namespace

bool TRealLoopSettings::Given() const
{
    return std::any_of(origin.begin(), origin.end(), [](ValueOrigin o) { return o != ValueOrigin::Default; });
}

TRealLoopSettings LoadRealLoop(const ModelHost& host)
{
    const SectionReader load(host, kRealLoopKeys, QT_TRANSLATE_NOOP("modal::Model", "half of tfinite is used"));
    TRealLoopSettings read;
    TRealLoop& loop = read.loop;
    // Any value other than 0 turns saturation on.
    loop.saturation = Read(load, kSaturation, read.origin[kSaturation]) != 0;
    // When the row reads as a word, the numeric read is skipped and prefilter keeps its default;
    // prefilterAuto then makes SetupOf ignore that default.
    if (load.Word(kPrefilter, read.origin[kPrefilter])) {
        loop.prefilterAuto = true;
    } else {
        loop.prefilter = Read(load, kPrefilter, read.origin[kPrefilter]);
    }
    const double tf = Read(load, kDisturbanceTime, read.origin[kDisturbanceTime]);
    if (!std::isnan(tf)) loop.disturbanceTime = tf;
    loop.noiseRms = Read(load, kNoiseRms, read.origin[kNoiseRms]);
    // The seed is read as a double and truncated to int32.
    loop.noiseSeed = static_cast<std::int32_t>(Read(load, kNoiseSeed, read.origin[kNoiseSeed]));
    loop.derivativeFilter = Read(load, kDerivativeFilter, read.origin[kDerivativeFilter]);
    return read;
}

} // namespace modal
