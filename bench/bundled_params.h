#pragma once

// The bundled settings' values, as the benchmarks start from them
// (MODAL_BUNDLED_SETTINGS is the bundled file's path, set by bench/CMakeLists.txt).

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/settings/load_settings.h"

namespace modal::bench {

inline TModelParams BundledParams()
{
    TModelState state;
    ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    LoadSettings(state, host);
    return state.params;
}

} // namespace modal::bench
