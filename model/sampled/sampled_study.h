#pragma once

// Everything the implementation of a design at one sampling setup is checked
// by, computed once for every place that shows it (the export command, the
// design check's implementation dialog, the report): the sampled controller,
// its loop's response and figures beside the continuous design's, both
// loops' margins, and the sampling period the loop allows with its table.

#include <optional>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/loop/loop_margins.h"
#include "model/sampled/c_export.h"
#include "model/sampled/sampled_controller.h"
#include "model/sampled/sampled_loop.h"
#include "model/sampled/sampling_period.h"

namespace modal {

struct SampledStudy {
    // The design and its controller; the settings' digest and the version
    // are the caller's to fill in when it exports.
    ControllerExport code;
    SampledResponse response;
    SampledFigures continuous;
    LoopMargins sampledMargins, continuousMargins;
    PeriodChoice period;
    std::vector<PeriodRow> table;
    // The sampled loop's verdict against the requirements, when any is
    // given (model/sampled/sampling_period.h, JudgeSampledLoop).
    std::optional<Verdict> verdict;
};

// Why the setup gives no study of these values (none when it does): the
// setup's own problem (model/sampled/sampled_controller.h), or more than
// kMaxSamples samples over tfinite. In English, a sentence without its stop.
std::optional<std::string> SampledStudyProblem(const TModelParams& params, const SampledSetup& setup);

// The study; the setup must have no problem. With requirements, the period
// chosen and the table's must pass them too, and the study has the verdict.
SampledStudy StudySampled(const TModelParams& params, double alfa, const TControllerCoeffs& coeffs,
    const SampledSetup& setup, const TRequirements* req = nullptr);

} // namespace modal
