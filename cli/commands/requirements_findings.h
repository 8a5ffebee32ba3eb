#pragma once

// The requirements and the real loop's settings as the command line reads them: their findings said on
// stderr as the settings' are, or quietly for a command that has said them.

#include <optional>

#include "cli/commands/arguments.h"
#include "model/core/host.h"
#include "model/real_loop/real_loop_settings.h"
#include "model/verdict/requirements.h"

namespace modal::cli {

// Reads [Requirements], saying each finding ("warning: " or, under
// --strict, "error: "); none when --strict refuses them.
std::optional<TRequirements> ReadRequirements(const Options& options, const ModelHost& host);

// Reads [RealLoop] the same way.
std::optional<TRealLoopSettings> ReadRealLoopSettings(const Options& options, const ModelHost& host);

// Reads [Requirements] without a word of its findings.
TRequirements QuietRequirements(const ModelHost& host);

} // namespace modal::cli
