#pragma once

// Stability margins of the loop broken at the plant input u.
//
// Continuous time, with the five measuring lags:
//     L(s) = Ke Ku (1 + b1 s + b2 s^2) / (s (a2 s^2 + a1 s + 1) (tay1 s + 1)^2 (tay2 s + 1)^3)
// As simulated: one Euler step of the run (plant, lags, the backward
// differences of m4, and the control that the plant sees one step late) is
// the linear map of model/loop/loop_model.h. Taking its control u as the loop's
// input v, the rest of the map gives x+ = A x + B v and the step's new
// control y = C x + D v (D is zero), and the loop closes with v = y one step
// later, so
//     L_sim(z) = -z^-1 (C (zI - A)^-1 B + D),   z = exp(j w dt),  0 < w <= pi/dt,
// and det(zI - step matrix) = z det(zI - A) (1 + L_sim(z)). Written with the
// blocks of the step in delta = (z - 1) / dt (model/loop/loop_model.h),
//     L_sim(z) = Ke Ku (z + b1 delta + b2 delta^2 / z)
//                / (delta (a2 delta^2 + (a1 + dt) delta + 1) (tay1 delta + 1)^2 (tay2 delta + 1)^3),
// which keeps its accuracy where w dt is small and zI - A nearly singular.
//
// Margins, for either: at each phase crossover (L real and negative) the gain
// margin -1/L, above 1 the gain that may be added, below 1 the gain that may
// be taken away before the loop goes unstable (a conditionally stable loop
// has both); at each gain crossover (|L| = 1) the phase margin 180 + arg L
// and the delay margin, the phase margin (taken in [0, 360) degrees) over the
// crossover frequency; the peak sensitivity Ms = max |1 / (1 + L)|. The
// crossovers are found on a logarithmic grid of frequencies and refined by
// bisection to double precision; everything is double precision.

#include <complex>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/core/state.h"

namespace modal {

enum class CrossoverKind {
    Phase, // L is real and negative: a gain margin
    Gain, // |L| = 1: a phase margin and a delay margin
};

struct Crossover {
    CrossoverKind kind;
    double w = 0; // rad/s
    double gm = 0; // Phase: the gain margin -1/L (ratio)
    double pm = 0; // Gain: the phase margin, degrees in (-180, 180]
    double dm = 0; // Gain: the delay margin, s
    bool smallest = false; // the margin reported for its kind
};

struct LoopMargins {
    bool valid = false; // false when the model does not exist (a2, tay1, tay2 or dt zero, or not finite)
    bool closedLoopStable = false; // all poles inside the left half-plane / the unit circle
    // The smallest gain increase that destabilises (gm > 1), and the
    // smallest gain reduction that does (gmReduction < 1); none when the
    // phase never crosses -180 degrees on that side.
    std::optional<double> gm, wGm;
    std::optional<double> gmReduction, wGmReduction;
    std::optional<double> pm, wPm; // the phase margin of least magnitude
    std::optional<double> dm, wDm; // the least delay margin
    double ms = 0, wMs = 0; // peak sensitivity and where
    std::vector<Crossover> all; // every crossover, in order of frequency
    double wMax = 0; // rad/s, the highest frequency looked at: pi/dt as simulated
};

// The loop broken at u as a function of frequency.
class LoopResponse {
public:
    enum class Kind { Continuous, Simulated };
    LoopResponse(Kind kind, const TModelParams& params, const TControllerCoeffs& coeffs);
    ~LoopResponse();

    bool Valid() const;
    Kind kind() const;
    // The closed loop's poles in the left half-plane (continuous), or the
    // step's eigenvalues inside the unit circle (as simulated).
    bool ClosedLoopStable() const;
    std::complex<double> At(double w) const; // L(jw) or L_sim(exp(j w dt))
    // The frequency range worth drawing, rad/s: three decades either side of
    // the corners of L; as simulated it ends at the Nyquist frequency pi/dt.
    double WMin() const;
    double WMax() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A loop known by its frequency response alone, for loops modelled
// elsewhere (the sampled-data loop): L(w) over [wMin, wMax], and whether the
// loop ends at a Nyquist frequency wMax, where a discrete L is real.
struct FrequencyResponse {
    std::function<std::complex<double>(double)> at;
    double wMin = 0, wMax = 0;
    bool closedLoopStable = false;
    bool endsAtNyquist = false;
};

LoopMargins ComputeMargins(const FrequencyResponse& loop);
LoopMargins ComputeMargins(const LoopResponse& loop);
LoopMargins ContinuousMargins(const TModelParams& params, const TControllerCoeffs& coeffs);
LoopMargins SimulatedMargins(const TModelParams& params, const TControllerCoeffs& coeffs);

// L over frequency for the Bode and Nyquist views: count points spaced
// logarithmically over [WMin, WMax], with the phase unwrapped from the
// lowest frequency (degrees).
struct LoopCurve {
    std::vector<double> w; // rad/s
    std::vector<std::complex<double>> L;
    std::vector<double> magnitudeDb;
    std::vector<double> phaseDeg;
};
LoopCurve ComputeLoopCurve(const LoopResponse& loop, int count);
// The curve's unwrapped phase at w, interpolated in log w between its
// points (its end's outside them); the curve must have a point.
double PhaseAt(const LoopCurve& curve, double w);

} // namespace modal
