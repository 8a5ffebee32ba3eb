#pragma once

// The loop over alfa: for each alfa of the settings' range, and beyond it up
// to where the continuous loop stops being stable, the eight closed-loop
// poles, the margins, and the ideal peak control; and the stability
// boundaries, where the continuous loop and the loop as simulated (one Euler
// step's spectral radius above 1) first become unstable above alfa1. None of
// it runs the simulation: each alfa costs a few eigenvalue problems, the
// loop's frequency response and the ideal peak control.

#include <complex>
#include <optional>
#include <vector>

#include "model/core/state.h"
#include "model/loop/loop_margins.h"

namespace modal {

enum class LoopKind { Continuous, Simulated };

// Relative accuracy of the boundaries.
constexpr double kBoundaryTolerance = 1e-6;

// The smallest alfa above alfa1 (or above 0.001 when alfa1 is not positive)
// at which the loop is unstable, to kBoundaryTolerance relative; alfa1
// itself when the loop is unstable there, none when it stays stable up to
// 10^4 alfa1 or when the loop does not exist there (no coefficients: Ku zero;
// no model: a2, tay1, tay2 or, as simulated, dt zero).
std::optional<float> StabilityBoundary(const TModelParams& params, LoopKind kind);

// Whether the loop exists at the alfa the boundary's search starts from.
bool LoopExistsAtStart(const TModelParams& params, LoopKind kind);

struct AlfaPoint {
    float alfa = 0;
    TControllerCoeffs coeffs;
    std::vector<std::complex<double>> poles; // the eight continuous poles, largest real part first
    bool stable = false; // continuous
    double eulerSpectralRadius = 0;
    bool stableAsSimulated = false; // spectral radius below 1
    LoopMargins margins; // continuous
    double umaxIdeal = 0; // IdealPeakControl
};

AlfaPoint ComputeAlfaPoint(const TModelParams& params, float alfa);

struct AlfaView {
    std::optional<float> boundary; // continuous
    std::optional<float> boundaryAsSimulated;
    bool loopExists = false; // continuous, where the search starts
    bool loopExistsAsSimulated = false;
    std::vector<AlfaPoint> points; // alfa1, alfa1 + alfastep, ... as the sweep steps
};

// The points from alfa1 by alfastep while alfa stays below alfa2 or the
// continuous boundary, whichever is larger, at most maxPoints of them.
AlfaView ComputeAlfaView(const TModelParams& params, int maxPoints = 2000);

} // namespace modal
