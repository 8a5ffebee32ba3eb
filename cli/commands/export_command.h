#pragma once

// The export command: the design's controller sampled every --ts seconds
// with the derivative filter --filter (and --delay), its sampled-data loop
// checked against the continuous design, and the controller written as C
// (modal_controller.h and modal_controller.c in --c DIR). The difference
// equation, the figures, the margins and the sampling period the loop
// allows go to stdout after the log (to stderr when --json writes to
// stdout); --json FILE has them all with the response on the sample grid.
// The set point's prefilter is --prefilter's, else that of the settings'
// [RealLoop] prefilter, resolved as the real loop resolves it for the design.

#include <optional>
#include <string>

#include "cli/commands/arguments.h"
#include "model/core/host.h"
#include "model/core/state.h"
#include "model/verdict/requirements.h"
#include "model/real_loop/real_loop.h"

namespace modal::cli {

// The design to export: the values, the alfa chosen and its coefficients.
struct ExportDesign {
    TModelParams params;
    double alfa = 0;
    TControllerCoeffs coeffs;
    TRealLoop realLoop; // the settings' [RealLoop], for its prefilter
    TRequirements requirements; // the Ts chosen must pass them too, when any is given
};

// The sweep, its log on the host, and state's alfa and coefficients set to
// its optimum, as the report chooses it; what went wrong (told on stderr)
// when the sweep found none.
std::optional<std::string> SweepForExport(TModelState& state, const ModelHost& host);

// Writes the outputs of the export of design; returns the exit status: 0,
// 73 or 74 when an output was not written.
int RunExportCommand(const Options& options, const ModelHost& host, const ExportDesign& design);

} // namespace modal::cli
