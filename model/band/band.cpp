/*
 * Reads the [Band] section into a TBand and numbers the plants of a band study, turning a plant
 * number into concrete plant values. LoadBand goes through SectionReader: each value that reads is
 * range-checked, reported through OutOfRange when it fails, and then dropped or clamped.
 * BandPlants keeps the nominal values, the tolerances, the per-value Halton shifts and a draw key,
 * all fixed at construction. At then derives any plant from its number alone, and Apply copies
 * that plant's values into a parameter set.
 */
#include "model/band/band.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "model/core/split_mix.h"
#include "model/settings/section_reader.h"
#include "model/settings/settings_keys.h"

namespace modal {

namespace {

constexpr std::size_t kSamplesKey = SettingIndex(kBandKeys, "samples");
constexpr std::size_t kSeedKey = SettingIndex(kBandKeys, "seed");
constexpr std::size_t kDistributionKey = SettingIndex(kBandKeys, "distribution");
constexpr std::size_t kMaxFailureKey = SettingIndex(kBandKeys, "max_failure");
static_assert(kSamplesKey < kBandKeys.size() && kSeedKey < kBandKeys.size() &&
    kDistributionKey < kBandKeys.size() && kMaxFailureKey < kBandKeys.size());

// The radical inverse of n in base b: n's digits mirrored behind the point.
double RadicalInverse(std::uint64_t n, unsigned base)
{
    // Digits are taken low first, each one scale smaller, so for n = 6 in base 2 (110) the result
    // is 0 * 0.5 + 1 * 0.25 + 1 * 0.125 = 0.375; n = 0 gives 0.
    double inverse = 0;
    double scale = 1.0 / base;
    while (n > 0) {
        inverse += static_cast<double>(n % base) * scale;
        n /= base;
        scale /= base;
    }
    return inverse;
}

constexpr std::array<unsigned, kBandValues> kHaltonBase{2, 3, 5, 7, 11};

// A uniform draw in (0, 1] from the 53 high bits of a 64-bit word.
double UnitDraw(std::uint64_t bits)
{
    // (bits >> 11) lies in 0 .. 2^53 - 1, so adding 1 gives 1 .. 2^53 and the draw is never 0,
    // which keeps the log in the Box-Muller step finite.
    return static_cast<double>((bits >> 11) + 1) * 0x1p-53;
}

// -1 .. 1 across each value's band for a drawn sample: uniform, or a normal
// of sigma 1/3 clipped at 1. Draw d of value j of plant n is splitmix64 of
// the key, n and 2 j + d, so it depends on nothing else.
std::array<double, kBandValues> DrawnUnit(std::uint64_t key, std::uint64_t n, BandDistribution distribution)
{
    // The plant key mixes the draw key with the plant number, and value j then uses counters 2 j
    // and 2 j + 1, so no two values of one plant share a draw.
    const std::uint64_t plant = SplitMix(key ^ SplitMix(n));
    std::array<double, kBandValues> unit{};
    for (std::size_t j = 0; j < kBandValues; ++j) {
        const double u1 = UnitDraw(SplitMix(plant + 2 * j));
        if (distribution == BandDistribution::Uniform) {
            unit[j] = 2 * u1 - 1;
            continue;
        }
        const double u2 = UnitDraw(SplitMix(plant + 2 * j + 1));
        const double z = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
        // Clamping z to [-3, 3] and dividing by 3 keeps a normal draw in the same -1 .. 1 range as
        // a uniform one.
        unit[j] = std::clamp(z, -3.0, 3.0) / 3;
    }
    return unit;
}

} // namespace

TBand LoadBand(const ModelHost& host)
{
    const SectionReader load(host, kBandKeys);
    TBand band;
    // The first kBandValues keys of kBandKeys are the tolerances, in the order of the plant
    // values.
    for (std::size_t i = 0; i < kBandValues; ++i) {
        const std::optional<double> value = load.Value(i, band.origin[i]);
        if (!value) continue;
        // At 100 % or more a value could reach zero or change its sign: no longer a tolerance.
        if (!load.InRange(i, *value)) {
            load.OutOfRange(i, *value,
                QT_TRANSLATE_NOOP("modal::Model", "is not a tolerance in percent from 0 up to below 100"), 0);
            // A rejected tolerance leaves band.tolerance[i] at 0, so that value stays exact, and
            // its origin goes back to Default.
            band.origin[i] = ValueOrigin::Default;
            continue;
        }
        band.tolerance[i] = static_cast<float>(*value);
    }
    if (const auto samples = load.Value(kSamplesKey, band.origin[kSamplesKey])) {
        const SettingKey& key = kBandKeys[kSamplesKey];
        // A count outside [low, high] is clamped to the nearer end rather than dropped, and that
        // end is the value named in the finding.
        if (*samples < key.low) {
            load.OutOfRange(kSamplesKey, *samples, QT_TRANSLATE_NOOP("modal::Model", "is negative"), key.low);
            band.samples = static_cast<std::int32_t>(key.low);
        } else if (*samples > key.high) {
            load.OutOfRange(
                kSamplesKey, *samples, QT_TRANSLATE_NOOP("modal::Model", "is more than the band allows"), key.high);
            band.samples = static_cast<std::int32_t>(key.high);
        } else {
            band.samples = static_cast<std::int32_t>(*samples);
        }
    }
    if (const auto seed = load.Value(kSeedKey, band.origin[kSeedKey])) band.seed = static_cast<std::int32_t>(*seed);
    if (const auto distribution = load.Value(kDistributionKey, band.origin[kDistributionKey])) {
        band.distribution = static_cast<BandDistribution>(static_cast<int>(*distribution));
    }
    if (const auto p = load.Value(kMaxFailureKey, band.origin[kMaxFailureKey])) {
        // A NaN fails both comparisons and is rejected like 0 or 1; maxFailure then keeps its
        // default.
        if (*p > 0 && *p < 1) {
            band.maxFailure = *p;
        } else {
            load.OutOfRange(kMaxFailureKey, *p, QT_TRANSLATE_NOOP("modal::Model", "is not a probability above 0 and below 1"),
                band.maxFailure);
            band.origin[kMaxFailureKey] = ValueOrigin::Default;
        }
    }
    return band;
}

BandPlants::BandPlants(const TModelParams& nominal, const TBand& band)
{
    // Going through int64 sign-extends a negative seed, so seed -1 becomes all ones rather than
    // 2^32 - 1.
    const std::uint64_t seed = static_cast<std::uint64_t>(static_cast<std::int64_t>(band.seed));
    for (std::size_t j = 0; j < kBandValues; ++j) {
        m_nominal[j] = nominal.*kBandKeys[j].real;
        m_tolerance[j] = band.tolerance[j];
        // Each shift lies in [0, 1) and comes from the seed's key plus the value's place.
        m_shift[j] = static_cast<double>(SplitMix(SplitMix(seed) + j) >> 11) * 0x1p-53;
        // m_varyingIndex lists the varying values in kBandKeys order, so corner bit b always
        // belongs to the same value.
        if (band.tolerance[j] > 0) m_varyingIndex[static_cast<std::size_t>(m_varying++)] = static_cast<int>(j);
    }
    // With nothing varying, the samples are dropped, Corners() is 0 and Count() is 1.
    m_samples = m_varying > 0 ? band.samples : 0;
    m_distribution = band.distribution;
    // XORing with a fixed constant keeps the draw key apart from the shift keys SplitMix(seed) +
    // j.
    m_drawKey = SplitMix(SplitMix(seed) ^ 0x6472617773ULL); // apart from the Halton shifts' keys
}

std::int64_t BandPlants::Count() const
{
    return 1 + Corners() + m_samples;
}

BandPlant BandPlants::At(std::int64_t i) const
{
    BandPlant plant;
    plant.index = i;
    std::array<double, kBandValues> unit{}; // -1 .. 1 across each value's band
    const std::int64_t corners = Corners();
    if (i == 0) {
        plant.kind = PlantKind::Nominal;
    } else if (i <= corners) {
        plant.kind = PlantKind::Corner;
        for (int b = 0; b < m_varying; ++b) {
            // With k = 2 and i = 3, i - 1 = 0b10 puts the first varying value at its lower end and
            // the second at its upper end.
            unit[static_cast<std::size_t>(m_varyingIndex[static_cast<std::size_t>(b)])] = ((i - 1) >> b) & 1 ? 1 : -1;
        }
    } else {
        plant.kind = PlantKind::Sample;
        const auto n = static_cast<std::uint64_t>(i - corners); // the sample's place m plus 1
        if (m_distribution != BandDistribution::Corners) unit = DrawnUnit(m_drawKey, n, m_distribution);
        for (std::size_t j = 0; m_distribution == BandDistribution::Corners && j < kBandValues; ++j) {
            double h = RadicalInverse(n, kHaltonBase[j]) + m_shift[j];
            // Adding the shift can pass 1, so the point is wrapped back into [0, 1).
            if (h >= 1) h -= 1;
            unit[j] = 2 * h - 1;
        }
    }
    for (std::size_t j = 0; j < kBandValues; ++j) {
        // Example: nominal 2 with tolerance 10 and unit 0.5 gives 2 * (1 + 0.05) = 2.1; values
        // with tolerance 0 keep the nominal exactly.
        plant.values[j] = m_tolerance[j] > 0 ? static_cast<float>(m_nominal[j] * (1 + unit[j] * m_tolerance[j] / 100))
                                             : static_cast<float>(m_nominal[j]);
    }
    return plant;
}

TModelParams BandPlants::Apply(const TModelParams& nominal, const BandPlant& plant)
{
    TModelParams p = nominal;
    for (std::size_t j = 0; j < kBandValues; ++j)
        p.*kBandKeys[j].real = plant.values[j];
    return p;
}

std::string_view BandDistributionName(BandDistribution distribution)
{
    return SettingWord(kBandKeys[kDistributionKey], static_cast<std::size_t>(distribution));
}

const char* PlantKindName(PlantKind kind)
{
    switch (kind) {
    case PlantKind::Nominal:
        return "nominal";
    case PlantKind::Corner:
        return "corner";
    case PlantKind::Sample:
        return "sample";
    }
    // Reached only for a kind outside the three enumerators.
    return "sample";
}

} // namespace modal
