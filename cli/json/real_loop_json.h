#pragma once

// The real loop's keys in the JSON report and its columns in the response's
// CSV (model/real_loop/real_loop_study.h computes them).

#include <optional>
#include <string>
#include <vector>

#include "cli/json/json_report.h"
#include "cli/json/json_text.h"
#include "model/real_loop/real_loop_study.h"

namespace modal::cli {

// "real_loop": the settings as simulated (given, problem, saturation,
// prefilter, prefilter_auto, prefilter_found, disturbance_time, load (Kf f0),
// noise_rms, noise_seed, derivative_filter, substeps), then "setpoint",
// "disturbance", "noise" and "sensitivity", each null where that part does
// not exist; null as a whole when the command did not reach the study.
void WriteRealLoop(JsonText& json, const RealLoopStudy* study, bool given);

// The response's CSV with the columns q_real,u_real,u_applied added to each
// line: row i (t = (i + 1) dt) takes the trace's point i + 1. A row the
// trace lacks (a loop the settings do not give) has the three left empty.
std::string WithRealLoopColumns(const std::string& csv, const RealLoopTrace& trace);

// base with each point's "e_real" and "umax_real" (the applied peak) added:
// figures[i] belongs to rows[i]; null for a point whose loop does not exist.
// With passReal (one per row), also "pass_real": the run completed and its
// verdict on the real loop passes.
SweepExtraKeys WithRealLoopPoints(SweepExtraKeys base, const std::vector<SweepRunResult>& rows,
    const std::vector<std::optional<RealLoopSetpoint>>& figures, const std::vector<bool>& passReal = {});

} // namespace modal::cli
