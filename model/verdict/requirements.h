#pragma once

// What the engineer requires of a design: the [Requirements] section of the
// settings file (kRequirementKeys), each key optional.

#include <array>
#include <cstddef>
#include <optional>

#include "model/core/host.h"
#include "model/settings/settings_keys.h"

namespace modal {

struct TRequirements {
    std::optional<double> pmMin; // degrees, continuous phase margin
    std::optional<double> gmMinDb; // dB, continuous gain margin (and gain-reduction margin)
    std::optional<double> dmMin; // s, delay margin
    std::optional<double> msMax; // peak sensitivity
    std::optional<double> dampingMin; // of the dominant closed-loop pole
    std::optional<double> overshootMax; // %, of the ideal response
    std::optional<double> settlingMax; // s, ±2 %, of the ideal response
    std::optional<double> eMax; // the run's integral error
    // Where each key came from, in the order of kRequirementKeys.
    std::array<ValueOrigin, kRequirementKeys.size()> origin = [] {
        std::array<ValueOrigin, kRequirementKeys.size()> all{};
        all.fill(ValueOrigin::Default);
        return all;
    }();

    // Whether any requirement is given.
    bool Any() const;
    // The requirement of row i of kRequirementKeys.
    const std::optional<double>& At(std::size_t i) const;
    std::optional<double>& At(std::size_t i);
};

// Reads [Requirements] from the settings file and the overrides of the host,
// by the file's usual rules. Findings go to host.settings: a value that does
// not read and a value outside its row's range (a negative margin, a
// damping above 1, a peak sensitivity below 1 ...); either leaves the key
// not required. An absent key is never a finding. Writes nothing to the log.
TRequirements LoadRequirements(const ModelHost& host);

} // namespace modal
