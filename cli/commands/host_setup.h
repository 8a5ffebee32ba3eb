#pragma once

// The command's host as the options give it, and the cores the process may use.

#include <optional>
#include <string>

#include "cli/commands/arguments.h"
#include "model/core/host.h"

namespace modal::cli {

// The cores this process may run on: fewer than the machine's under taskset
// or a container's CPU set.
int AvailableCores();

// The host of a command as the options give it, with the outputs checked
// against each other and the settings file; a usage mistake is returned.
std::optional<std::string> PrepareHost(const Options& options, modal::ModelHost& host);

} // namespace modal::cli
