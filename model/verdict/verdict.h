#pragma once

// The verdict on a design: the one judgement of a controller against the
// requirements, so that the same alfa gets the same verdict in the design
// check, the sweep, the band study, the report and the window.
//
// Each requirement given is a check, in the order of kRequirementKeys, and
// the peak control is always checked last, as "umax":
//   pm_min       the continuous phase margin of least magnitude (LoopMargins.pm);
//   gm_min_db    20 log10 gm and, for a conditionally stable loop, also
//                -20 log10 gmReduction: the value is the smaller; with no
//                phase crossover the margin is infinite: pass, no value;
//   dm_min       the continuous delay margin (LoopMargins.dm);
//   ms_max       the peak sensitivity (LoopMargins.ms);
//                a closed loop that is not stable fails each of these four,
//                whatever its value, and its note says "unstable";
//   damping_min  the damping -re/|p| of the dominant closed-loop pole;
//   overshoot_max, settling_max (±2 %)
//                of the ideal response on IdealPeakControl's grid
//                (model/loop/ideal_response.h); a response that has not
//                settled by tfinite has no settling time and fails;
//   e_max        the run's e;
//   umax         limit u0, value the ideal (double-precision, noise-free)
//                peak |u|, valueSimulated the run's peak beside it; pass
//                iff the ideal peak is at most u0.
// slack is value - limit for a minimum and limit - value for a maximum; a
// check passes iff its slack is at least 0 (and, for a margin, the loop is
// stable). A check with no value (the model does not exist, a run that did
// not complete) has no slack and fails, but for an infinite gain margin.
// The verdict passes iff every check does.

#include <optional>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/loop/loop_margins.h"
#include "model/verdict/requirements.h"

namespace modal {

struct RequirementCheck {
    std::string name; // "pm_min", ..., "umax"
    double limit = 0;
    std::optional<double> value;
    bool pass = false;
    std::optional<double> slack;
    std::optional<double> valueSimulated; // umax only: the simulated peak
    // Why the check came out as it did beyond its value: "unstable" (a
    // margin of a loop that is not stable), "infinite" (no phase
    // crossover), "not_settled", "no_model"; empty otherwise.
    std::string note;
};

struct Verdict {
    bool pass = false;
    std::vector<RequirementCheck> checks;
};

// The names of the checks JudgeDesign makes for req, in its order (umax last).
std::vector<std::string> CheckNames(const TRequirements& req);
// The limit of a check of that name (u0 for umax), and whether it bounds
// the value from above; the slack of a value against it.
double CheckLimit(const TRequirements& req, float u0, const std::string& name);
bool CheckIsMaximum(const std::string& name);

// The verdict on coeffs for the plant of params against req. e is the
// run's error and umaxSimulated its peak |u| (NaN when the run did not
// complete or was not made).
// The names of the checks of a verdict that fail, in its order.
std::vector<std::string> FailedChecks(const Verdict& verdict);

Verdict JudgeDesign(const TModelParams& params, const TControllerCoeffs& coeffs, const TRequirements& req, float e,
    float umaxSimulated);

// The figures of the set-point response of the design in another loop than
// the run's (its controller sampled for a target, ...).
struct LoopRunFigures {
    double e = 0;
    double overshootPct = 0;
    std::optional<double> settlingTime; // s, none when it does not settle
    double umaxApplied = 0; // the peak |u| the plant received
    double umax = 0; // the peak |u| the controller asked for
};

// The verdict on the design in that loop: the margin checks of its own
// margins (a loop that is not stable fails them), overshoot_max,
// settling_max and e_max of its response, umax its applied peak beside the
// peak asked for (valueSimulated); damping_min stays the linear design's.
// The checks, their order and limits are linear's.
Verdict JudgeLoopRun(const Verdict& linear, const TRequirements& req, const LoopMargins& margins,
    const LoopRunFigures& run);

} // namespace modal
