#pragma once

// The real loop of one design, studied: the loop simulated with its
// settings (model/real_loop/real_loop.h), its figures and the sensitivity
// functions of the realised controller. The set-point part of the run ends
// where the disturbance starts (tf), or with the run when there is none; the
// disturbance part runs from tf to the end. With noise, the same loop is
// also simulated without it, and the noise's part of q and u is the
// difference of the two.

#include <cstdint>
#include <optional>
#include <string>

#include "model/core/state.h"
#include "model/real_loop/real_loop.h"
#include "model/real_loop/sensitivity.h"

namespace modal {

struct RealLoopSetpoint {
    double end = 0; // s, where the part ends
    // x1 times the integral of |1 - q / x1| (q's set point is x1), summed on
    // the grid as the run sums e: the run's e where the loop is the run's.
    double e = 0;
    double umaxApplied = 0; // the largest |sat(u)|
    double umaxUnsaturated = 0; // the largest |u| the controller asked for
    double saturatedTime = 0; // s, on the grid: the intervals that start with |u| > u0
    double overshootPct = 0; // 100 (max q / x1 - 1), 0 when q never passes x1
    std::optional<double> settlingTime; // s, q within 2 % of x1 from then to the part's end
};

struct RealLoopDisturbance {
    // q - x1 from tf on: its largest magnitude, its integral of |.|, where it
    // ends (at the run's end) and where theory puts it without saturation.
    double peakDeviation = 0;
    double iae = 0;
    double offset = 0;
    double offsetExpected = 0; // Kf f0 / (Ku Ke)
    // s after tf, from when q - x1 stays within 2 % of the expected offset of
    // it; none when it does not settle there before the run ends.
    std::optional<double> recoveryTime;
};

struct RealLoopNoise {
    double uRms = 0; // of the controller's u, the noisy run less the clean one
    double qRms = 0;
};

struct RealLoopStudy {
    TRealLoop settings;
    std::optional<std::string> problem; // the settings give no loop: nothing else is filled
    // With prefilter "auto", none when no Tp keeps u0 (the loop is then simulated without a prefilter).
    bool prefilterFound = true;
    RealLoopSetup setup;
    int substeps = 0;
    RealLoopTrace trace;
    RealLoopSetpoint setpoint;
    std::optional<RealLoopDisturbance> disturbance; // when Kf f0 is not zero
    std::optional<RealLoopNoise> noise; // when sigma is above zero
    SensitivityCurves sensitivity;
};

// The real loop of the design coeffs on params, on the run's grid of steps.
RealLoopStudy StudyRealLoop(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps);

// The prefilter the real loop of a design runs with, resolved as
// StudyRealLoop resolves it: the settings' Tp, or with "auto" AutoPrefilter's
// on the run's grid of steps (0 when it finds none); no Tp when the settings
// give no loop at all (problem says why).
struct PrefilterChoice {
    std::optional<std::string> problem;
    bool found = true; // with "auto": whether a Tp keeps u0
    double tp = 0; // s; 0: none
};
PrefilterChoice ResolvePrefilter(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps);

// The set-point figures alone, as StudyRealLoop finds them (the prefilter
// chosen the same way, the noise and the load in the loop), without the
// noise-free twin, the other parts or the sensitivity curves: what a point
// of the sweep shows. None when the settings give no loop.
std::optional<RealLoopSetpoint> RealLoopSetpointOf(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps);

} // namespace modal
