#pragma once

// The verdict on a design in its real loop. The checks the real loop
// changes are taken from its set-point part (model/real_loop/real_loop_study.h),
// the rest stay those of the linear design (model/verdict/verdict.h):
//   overshoot_max, settling_max, e_max   the real loop's set-point figures;
//   umax     value the applied peak |sat(u)|, valueSimulated the peak the
//            controller asked for: with saturation the actuator keeps u0
//            by construction, without it the check is the unsaturated peak's;
//   ms_max   the peak of |S| with the realised controller (derivative filter
//            Td; with Td = 0 the linear design's Ms);
//   pm_min, gm_min_db, dm_min, damping_min   as the linear design's.
// Without a real loop (the settings give none) each of the checks taken
// from it fails with the note "no_real_loop".

#include <optional>

#include "model/real_loop/real_loop_study.h"
#include "model/verdict/verdict.h"

namespace modal {

Verdict JudgeRealLoop(const TModelParams& params, const TControllerCoeffs& coeffs, const TRequirements& req,
    const Verdict& linear, const std::optional<RealLoopSetpoint>& setpoint, double derivativeFilter);

} // namespace modal
