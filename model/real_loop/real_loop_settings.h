#pragma once

// Reading [RealLoop] (kRealLoopKeys) by the file's usual rules.

#include <array>

#include "model/core/host.h"
#include "model/real_loop/real_loop.h"
#include "model/settings/settings_keys.h"

namespace modal {

struct TRealLoopSettings {
    TRealLoop loop;
    // Where each key came from, in the order of kRealLoopKeys.
    std::array<ValueOrigin, kRealLoopKeys.size()> origin = [] {
        std::array<ValueOrigin, kRealLoopKeys.size()> all{};
        all.fill(ValueOrigin::Default);
        return all;
    }();

    // Whether the file or an override gives any key of the section: the
    // studies that add the real loop's figures only when asked look at it.
    bool Given() const;
};

// Findings go to host.settings: a value that does not read, and one outside
// its row's range (a negative time or RMS, a saturation neither 0 nor 1);
// either leaves the row at its default. An absent key is never a finding.
// Writes nothing to the log.
TRealLoopSettings LoadRealLoop(const ModelHost& host);

} // namespace modal
