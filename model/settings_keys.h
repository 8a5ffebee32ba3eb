#pragma once

// The fourteen values of the settings file, in the order they are read.

#include <array>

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

} // namespace modal
