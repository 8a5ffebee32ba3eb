#pragma once

// The tolerance band of the plant and the plants of the band study.
//
// [Band] gives relative tolerances in percent for Ku, a1, a2, tay1 and tay2
// (0: the value is exact). The k values with a tolerance span a box; the
// plants studied are, by number:
//     0             the nominal plant of the settings,
//     1 .. 2^k      the corners of the box: bit j of (number - 1) puts the
//                   j-th varying value at its upper end (1 + t/100) times
//                   nominal, else at its lower end (1 - t/100) times nominal,
//     2^k + 1 ..    `samples` points inside the box.
// With no value varying (k = 0) every plant would be the nominal one: the
// study is then the nominal plant alone, with neither corner nor sample.
// With distribution = corners a point inside takes value
// v = nominal (1 + (2 h - 1) t / 100), with h the Halton sequence of index m + 1 (m = 0, 1, ... the point's place among the
// samples) in base 2, 3, 5, 7, 11 for Ku, a1, a2, tay1, tay2, shifted modulo 1
// by a constant per value drawn from the seed (a Cranley-Patterson shift:
// splitmix64 of the seed and the value's place). So a plant's values depend
// only on the nominal plant, the band and its number: any subset of the
// plants computed anywhere gives the same numbers. With uniform, h is
// instead drawn for each value, and with normal v = nominal (1 + z t / 300)
// with z a standard normal draw clipped to [-3, 3] (the tolerance is 3
// sigma): both draws are splitmix64 of the seed, the plant's number and the
// value's place (counter-based, so again any subset gives the same numbers;
// the normal by Box-Muller from two such draws). The products are taken in
// double precision and stored as floats.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/settings/settings_keys.h"

namespace modal {

// The plant values a band may vary (kBandValues of them), named in the order of [Band].
inline constexpr std::array<const char*, kBandValues> kBandValueNames = [] {
    std::array<const char*, kBandValues> names{};
    for (std::size_t i = 0; i < kBandValues; ++i)
        names[i] = kBandKeys[i].key;
    return names;
}();

// How the samples spread over the tolerance box.
enum class BandDistribution {
    Corners, // the Halton points of the box, shifted by the seed
    Uniform, // each value drawn uniform over its tolerance
    Normal, // each value drawn normal, the tolerance 3 sigma, clipped at it
};

struct TBand {
    std::array<float, kBandValues> tolerance{}; // percent, 0 <= t < 100
    std::int32_t samples = static_cast<std::int32_t>(kBandKeys[SettingIndex(kBandKeys, "samples")].defaultValue);
    std::int32_t seed = static_cast<std::int32_t>(kBandKeys[SettingIndex(kBandKeys, "seed")].defaultValue);
    BandDistribution distribution = static_cast<BandDistribution>(
        static_cast<int>(kBandKeys[SettingIndex(kBandKeys, "distribution")].defaultValue));
    // The probability of failing a check the robust choice tolerates, 0 < P < 1.
    double maxFailure = kBandKeys[SettingIndex(kBandKeys, "max_failure")].defaultValue;
    // Where each key came from, in the order of kBandKeys.
    std::array<ValueOrigin, kBandKeys.size()> origin = [] {
        std::array<ValueOrigin, kBandKeys.size()> all{};
        all.fill(ValueOrigin::Default);
        return all;
    }();
};

// Reads [Band] from the settings file and the overrides of the host, by the
// file's usual rules. Findings go to host.settings: a value that does not
// read, a tolerance outside [0, 100) and a count of samples outside
// [0, kMaxBandSamples] (the value used is named). An absent key is never a
// finding. Writes nothing to the log.
TBand LoadBand(const ModelHost& host);

enum class PlantKind { Nominal, Corner, Sample };

struct BandPlant {
    std::int64_t index = 0;
    PlantKind kind = PlantKind::Nominal;
    std::array<float, kBandValues> values{}; // Ku, a1, a2, tay1, tay2
};

class BandPlants {
public:
    BandPlants(const TModelParams& nominal, const TBand& band);

    // The number of the plants: 1 + Corners() + Samples().
    std::int64_t Count() const;
    // The values that vary (tolerance above 0), in the order of kBandValueNames.
    int Varying() const { return m_varying; }
    // The corners of the box, 2^k, and the points inside it, as the band
    // asks; both 0 when no value varies.
    std::int64_t Corners() const { return m_varying > 0 ? std::int64_t{1} << m_varying : 0; }
    std::int64_t Samples() const { return m_samples; }
    // Plant number i, 0 <= i < Count().
    BandPlant At(std::int64_t i) const;
    // The nominal parameters with plant i's values; dt stays the nominal one.
    static TModelParams Apply(const TModelParams& nominal, const BandPlant& plant);

private:
    std::array<double, kBandValues> m_nominal{};
    std::array<double, kBandValues> m_tolerance{};
    std::array<double, kBandValues> m_shift{};
    std::array<int, kBandValues> m_varyingIndex{}; // the k varying values' places
    BandDistribution m_distribution = BandDistribution::Corners;
    std::uint64_t m_drawKey = 0; // the seed's key of the drawn samples
    int m_varying = 0;
    std::int64_t m_samples = 0;
};

const char* PlantKindName(PlantKind kind);
// "corners", "uniform" or "normal", as [Band] distribution names it.
std::string_view BandDistributionName(BandDistribution distribution);

} // namespace modal
