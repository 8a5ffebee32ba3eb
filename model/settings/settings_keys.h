#pragma once

// The fourteen values of the settings file, in the order they are read, and
// the optional tolerance band of the band study.

#include <array>
#include <cstddef>

namespace modal {

struct SettingKey {
    const char* section;
    const char* key;
    bool integer; // factor and tfinite; the rest are reals
    double defaultValue;
};

inline constexpr std::array<SettingKey, 14> kSettingKeys{{
    {"Data", "x1", false, 0.1},
    {"Data", "f0", false, 0.1},
    {"Data", "Ku", false, 0.1},
    {"Data", "Kf", false, 0.1},
    {"Data", "u0", false, 0.1},
    {"L1P", "a2", false, 0.1},
    {"L1P", "a1", false, 0.1},
    {"L2P", "tay1", false, 0.001},
    {"L2P", "tay2", false, 0.002},
    {"alfa", "alfa1", false, 0.1},
    {"alfa", "alfa2", false, 0.1},
    {"alfa", "alfastep", false, 0.1},
    {"Model", "factor", true, 10},
    {"Model", "tfinite", true, 10},
}};

// The tolerance band: relative tolerances in percent of the plant's values
// (0 keeps a value exact), the number of plants drawn inside the box and the
// seed of their sequence. Only the band study reads them, and their absence
// is never a finding.
inline constexpr std::array<SettingKey, 7> kBandKeys{{
    {"Band", "Ku", false, 0},
    {"Band", "a1", false, 0},
    {"Band", "a2", false, 0},
    {"Band", "tay1", false, 0},
    {"Band", "tay2", false, 0},
    {"Band", "samples", true, 64},
    {"Band", "seed", true, 1},
}};

// Every key the settings file may hold: a file with [Band] reads without
// findings about it whichever command reads it.
inline constexpr std::array<SettingKey, kSettingKeys.size() + kBandKeys.size()> kKnownSettingKeys = [] {
    std::array<SettingKey, kSettingKeys.size() + kBandKeys.size()> all{};
    std::size_t n = 0;
    for (const SettingKey& k : kSettingKeys)
        all[n++] = k;
    for (const SettingKey& k : kBandKeys)
        all[n++] = k;
    return all;
}();

} // namespace modal
