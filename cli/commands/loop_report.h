#pragma once

// The loop beside the run, for the command line: the design check's margins
// and ideal response as JSON keys, the sweep's refined limit and ideal peak
// controls, and the alfa view of the locus command as JSON, CSV and lines.

#include <optional>
#include <string>
#include <vector>

#include "cli/json/json_report.h"
#include "cli/json/json_text.h"
#include "model/core/host.h"
#include "model/core/state.h"
#include "model/loop/alfa_view.h"
#include "model/loop/loop_check.h"
#include "model/sweep/refined_optimum.h"

namespace modal::cli {

// gm, gm_db, w_gm, gm_reduction, gm_reduction_db, w_gm_reduction, pm, w_pm,
// dm, w_dm, ms, w_ms, stable, w_max, all (every crossover); null for a
// margin that does not exist.
void WriteMargins(JsonText& json, const LoopMargins& margins);

// margins, margins_as_simulated, ideal, u_noise_rms, u_noise_peak,
// u_noise_sets_peak; null when the design check was not computed.
void WriteLoopCheckResult(JsonText& json, const LoopCheck* check);

// report.alfa_refined, e_refined, Ke_refined, b2_refined, b1_refined,
// umax_refined, alfa_refined_above, umax_refined_above (null when u0 was
// never passed), and umax_ideal for each point.
SweepExtraKeys SweepRefinementWriter(const TModelParams& params, const std::optional<RefinedLimit>& refined);

// The locus command's keys: boundary_alfa, boundary_alfa_as_simulated, points.
void WriteAlfaViewResult(JsonText& json, const AlfaView& view);
// One row per alfa.
std::string AlfaViewCsv(const AlfaView& view);
// The lines the locus command writes after the settings.
std::vector<std::string> DescribeAlfaView(const AlfaView& view);

} // namespace modal::cli
