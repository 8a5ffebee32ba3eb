#pragma once

// The real loop where the command line shows it: beside the design check of
// `response`, and in the sweep's JSON points when the settings give [RealLoop].

#include <vector>

#include "cli/json/json_report.h"
#include "model/core/host.h"
#include "model/loop/design_check.h"
#include "model/real_loop/real_loop_settings.h"
#include "model/real_loop/real_loop_study.h"
#include "model/verdict/verdict.h"

namespace modal::cli {

// The real loop of the design checked, on the run's grid (one point per
// step it made): its lines go to log after the verdict's; a loop the
// settings do not give, or an automatic prefilter that finds no Tp, is also
// said on stderr as a note.
RealLoopStudy RespondWithRealLoop(
    const TModelParams& params, const DesignCheck& design, const TRealLoop& settings, LogSink& log);

// base with each point's e_real, umax_real and pass_real (the verdict on the
// real loop, from the linear verdicts, one per row) when [RealLoop] is given
// (computed on host.jobs threads); base itself otherwise.
SweepExtraKeys WithSweepRealLoop(SweepExtraKeys base, const ModelHost& host, const TModelParams& params,
    const std::vector<SweepRunResult>& rows, const TRealLoopSettings& settings, const TRequirements& req,
    const std::vector<Verdict>& verdicts);

// "verdict_real": the linear verdict with the checks the real loop changes
// taken from study (model/verdict/real_loop_verdict.h); null when the command
// did not reach the verdict or the study.
void WriteRealLoopVerdict(JsonText& json, const TModelParams& params, const TRequirements& req,
    const DesignCheck* design, const Verdict* linear, const RealLoopStudy* study);

} // namespace modal::cli
