#pragma once

// The ideal response: the loop of the design check computed exactly, in
// double precision, from its continuous-time model (model/loop/loop_model.h),
//     x' = A x + b,  q = x[0],  u = Ke + c x,  x(0) = 0,
// stepped with the matrix exponential of the augmented system over a grid of
// equal steps h: x(t + h) = exp(A h) x(t) + integral of exp(A s) b over h.
// On the run's grid (h = dt) its i-th value is the loop at (i + 1) dt, the
// time the run's i-th step stands for.
//
// Beside the simulated response it is the yardstick for what the run's
// single-precision steps add: the backward differences of m4 multiply the
// rounding of m4 by b2 Ke / dt^2, a noise in u that grows as dt shrinks.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/loop/response.h"

namespace modal {

struct IdealResponse {
    bool valid = false; // false when the model does not exist (a2, tay1 or tay2 zero)
    std::vector<double> t; // s
    std::vector<double> q;
    std::vector<double> u;
    double umax = 0; // largest |u|, including u(0) = Ke
    double umaxTime = 0; // s, the first time |u| reached it
    double overshootPct = 0; // 100 (max q - 1), 0 when q never passes 1
    std::optional<double> riseTime; // s, 10 % to 90 %
    std::optional<double> settlingTime; // s, from when |1 - q| stays within 0.02
};

// The ideal response at (i + 1) dt for i below steps, the run's grid.
IdealResponse ComputeIdealResponse(const TModelParams& params, const TControllerCoeffs& coeffs, std::size_t steps);

// The ideal peak |u| over [0, tfinite] alone, on a grid of its own fine
// enough for the measuring lags (at most 8000 steps): what the alfa view
// and the sweep's points show beside the simulated peak. NaN when the model
// does not exist.
double IdealPeakControl(const TModelParams& params, const TControllerCoeffs& coeffs);

// The ideal response on IdealPeakControl's grid with its step figures:
// what the verdict judges the peak, the overshoot and the settling time on,
// the same whichever front end asks. valid false (umax NaN) when the model
// does not exist; with tfinite not above 0 the grid is empty, umax is |Ke|
// and the response never settles.
struct IdealPeakFigures {
    bool valid = false;
    double umax = std::numeric_limits<double>::quiet_NaN();
    double overshootPct = 0; // 100 (max q - 1), 0 when q never passes 1
    std::optional<double> settlingTime; // s, from when |1 - q| stays within 0.02
};
IdealPeakFigures IdealFiguresOnPeakGrid(const TModelParams& params, const TControllerCoeffs& coeffs);

// The simulated control against the ideal one after the first kNoiseFrom
// seconds, where the loop's own transient has faded from the difference.
constexpr double kNoiseFrom = 0.1;
// The simulated peak is said to be set by the noise when it exceeds the
// ideal peak by more than this factor: the controller's own action gives the
// ideal peak, Euler's error moves it far less than 1 %, and whatever lies
// above is the noise, wherever in the run it comes (late peaks of a settled
// loop are noise alone).
constexpr double kNoiseSetsPeak = 1.01;

struct ControlNoise {
    bool measured = false; // some step lies after kNoiseFrom
    double rms = 0; // of u - u_ideal after kNoiseFrom
    double peak = 0; // largest |u - u_ideal| after kNoiseFrom
    bool setsPeak = false; // simulated peak > kNoiseSetsPeak x ideal peak
    double ratio = 0; // simulated peak over ideal peak
};

ControlNoise MeasureControlNoise(const TResponse& response, const IdealResponse& ideal);

// The ideal figures and the noise as lines of text in the program's
// language, numbers with '.' as decimal point, for the design check.
std::vector<std::string> DescribeIdeal(
    const TResponse& response, const IdealResponse& ideal, const ControlNoise& noise);
// The same lines as templates, for the window's language.
std::vector<ShownLine> DescribeIdealLines(
    const TResponse& response, const IdealResponse& ideal, const ControlNoise& noise);

} // namespace modal
