#pragma once

// The example command ("example FILE"): the example settings written for a
// user to start from, in the decimal separator of the locale it runs in, so
// that the programs under the same locale read them as written.

#include "cli/commands/arguments.h"

namespace modal::cli {

// Writes the example to the FILE of options ("-": stdout), never over a
// file that is there; returns the exit status.
int RunExampleCommand(const Options& options);

} // namespace modal::cli
