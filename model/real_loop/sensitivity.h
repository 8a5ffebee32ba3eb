#pragma once

// The sensitivity functions of the realised loop, broken at the plant's
// input: with the plant G = Ku / (s (a2 s^2 + a1 s + 1)), the chain
// H = 1 / ((tay1 s + 1)^2 (tay2 s + 1)^3) and the controller acting on the
// measured y,
//     C = Ke (1 + (b1 s + b2 s^2) / (Td s + 1)^2),   L = C H G,
//     S = 1 / (1 + L)    output disturbance to the error
//     T = L / (1 + L)    set point (and noise) to the output
//     CS = C / (1 + L)   measurement noise to the control: the noise gain
//     PS = G / (1 + L)   load at the plant's input to q
// With Td = 0, L is the loop of the margins (model/loop/loop_margins.h), and
// the peak of |S| is their Ms. Each peak is the largest point of a
// logarithmic grid refined by a golden-section search, as Ms is.

#include <vector>

#include "model/core/state.h"

namespace modal {

struct SensitivityPeak {
    double value = 0; // the largest magnitude
    double w = 0; // rad/s, where
};

struct SensitivityCurves {
    bool valid = false; // the model exists (a2, tay1, tay2 non-zero, finite values)
    std::vector<double> w; // rad/s, logarithmic
    std::vector<double> s, t, cs, ps; // magnitudes at w
    SensitivityPeak ms, mt, csPeak, psPeak;
};

// The curves over count frequencies (at least 2) and the peaks, for the
// derivative filter Td (0: the ideal controller).
SensitivityCurves ComputeSensitivity(
    const TModelParams& params, const TControllerCoeffs& coeffs, double derivativeFilter, int count);

} // namespace modal
