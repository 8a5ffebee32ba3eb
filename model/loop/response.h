#pragma once

// The design check of one alfa: the step response of the closed-loop run,
// recorded step by step, its figures of merit, and the poles of the loop the
// coefficients actually build.
//
// The coefficients put the plant's three roots at -alfa as if the output
// were measured directly. The loop also holds the measuring chain (the
// equations of model/sweep/run_kernel.h), so its continuous-time closed loop has
// eight states, and its eigenvalues are the actual poles; they leave -alfa
// as alfa grows. The simulation is a different loop again: one Euler step,
// with its backward differences and the control that acts one step late, is
// a linear map (model/loop/loop_model.h). The spectral radius of that map tells a
// loop that is unstable (a pole in the right half-plane) from a step dt that
// is too coarse (radius above 1 with stable poles).
//
// The trajectory is computed with the run's own step and arithmetic, so e
// and the peak |u| are those of RunModel bit for bit; the poles and the
// figures drawn from the trajectory are computed in double precision, as a
// check beside the exact output.

#include <complex>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/core/shown_text.h"
#include "model/core/state.h"
#include "model/sweep/commands.h"

namespace modal {

// The run's values after each step, one entry per step.
struct TTrajectory {
    std::vector<float> t; // s, time at the end of the step
    std::vector<float> q; // plant output
    std::vector<float> u; // control computed in the step
    std::vector<float> m4; // measured output

    std::size_t size() const { return t.size(); }
};

struct TResponse {
    float alfa = 0;
    TControllerCoeffs coeffs;
    RunOutcome outcome = RunOutcome::Completed;
    bool completed = false; // outcome == Completed: e is the run's result
    TTrajectory trajectory; // up to the step where the run ended
    std::int64_t steps = 0;

    // Figures of merit.
    float e = 0; // x1 times the error integral, as RunModel gives it; 0 unless completed
    float errorIntegral = 0; // the integral of |1 - q| where the run ended
    float umax = 0; // largest |u|, as RunModel gives it
    double umaxTime = 0; // s, the first time |u| reached umax
    float u0 = 0; // the control limit of the settings
    bool umaxExceedsU0 = false; // umax > u0, the sweep's comparison
    double overshootPct = 0; // 100 (max q - 1), 0 when q never passes 1
    std::optional<double> riseTime; // s, q from 10 % to 90 % of the set point; none if it never gets there
    std::optional<double> settlingTime; // s, from when |1 - q| stays within 0.02; none if not settled
    double qFinal = 0; // q at the last step

    // Poles.
    std::vector<std::complex<double>> polesDesigned; // -alfa three times
    // The eight closed-loop poles, largest real part first; empty when a
    // divisor of the model (a2, tay1, tay2) is zero or a value is not finite.
    std::vector<std::complex<double>> poles;
    bool stable = false; // every pole has a negative real part
    std::complex<double> dominant; // the pole of largest real part (imaginary part >= 0)
    double damping = 0; // of the dominant pole: -re / |pole|
    // Largest |eigenvalue| of one Euler step; NaN when dt or a divisor is 0.
    double eulerSpectralRadius = 0;
    // Every eigenvalue of the step inside the unit circle (model/loop/loop_model.h
    // decides it where the radius rounds to 1).
    bool stableAsSimulated = false;
};

// The design check of alfa on the parameters: computes the coefficients
// (as ComputeCoefficients), runs the loop recording every step, and finds
// the poles. Throws ArithmeticFault where RunModel would, with the same
// kind; a diverged run keeps its trajectory up to the step that ended it.
TResponse ComputeResponse(const TModelParams& params, float alfa);

// The same for coefficients given rather than designed for alfa (alfa is
// kept only as the designed poles): the band study's frozen controller on
// one plant of the band, for its family of responses.
TResponse ComputeResponseWithCoefficients(const TModelParams& params, const TControllerCoeffs& coeffs, float alfa);

// The closed-loop poles and the Euler step's spectral radius alone, for the
// coefficients given; fills the pole fields of response.
void ComputePoles(const TModelParams& params, const TControllerCoeffs& coeffs, TResponse& response);

// The dominant pole of a loop (of largest real part: the first of poles
// sorted so, of a conjugate pair the upper one), its damping -re / |pole|
// (0 at the origin), and whether it, and so every pole, lies in the left
// half-plane. None when there are no poles.
struct DominantPole {
    std::complex<double> pole;
    double damping = 0;
    bool stable = false;
};
std::optional<DominantPole> DominantOf(const std::vector<std::complex<double>>& poles);

struct IdealResponse;

// The trajectory as CSV: the header t,q,u,m4, then one row per step, each
// value as the shortest text that reads back to the same float. With the
// ideal response two more columns, q_ideal,u_ideal, each value the shortest
// text that reads back to the same double. The caller checks the stream.
void WriteResponseCsv(std::ostream& out, const TResponse& response, const IdealResponse* ideal = nullptr);

// A line of the description and whether it raises an alarm: the control
// passing u0, an unstable loop. The window shows alarms in red.
struct ResponseLine {
    std::string text;
    bool alarm = false;
    ShownLine shown{}; // the same text as templates, for the window's language

    bool operator==(const ResponseLine& other) const { return text == other.text && alarm == other.alarm; }
};

// The figures of merit, the poles and the verdict as lines of text in the
// program's language, numbers with '.' as decimal point.
std::vector<ResponseLine> DescribeResponse(const TResponse& response);

} // namespace modal
