#pragma once

// The real loop of each alfa of a sweep: its set-point figures, computed on
// worker threads, each alfa once, for the sweep's points.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/core/state.h"
#include "model/real_loop/real_loop_study.h"

namespace modal {

// The steps of a run that completes on these parameters: t accumulated in
// float from 0 by dt while it is below tfinite, as the run does (99937 for
// dt = 0.0001 and tfinite = 10). -1 when t stops moving or the count passes cap.
std::int64_t RunGridSteps(const TModelParams& params, std::int64_t cap);

// For each alfa, the set-point figures of the real loop of the design for
// it (coefficients as ComputeCoefficients gives them) on the run's grid of
// steps; none for an alfa whose loop the settings do not give. With jobs
// above 1 the alfas are shared among that many threads; each result is that
// of its alfa alone, whichever thread computes it.
std::vector<std::optional<RealLoopSetpoint>> RealLoopOverAlfas(const TModelParams& params,
    const std::vector<float>& alfas, const TRealLoop& settings, std::int64_t steps, int jobs);

} // namespace modal
