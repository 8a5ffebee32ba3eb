#pragma once

// The values the program keeps between commands. Each front end owns one
// TModelState and hands it to every command; commands overwrite it.

#include <cstdint>

namespace modal {

// Inputs of the model and of the sweep, as read from the settings file.
struct TModelParams {
    float x1 = 0; // scale of the error integral: e is the error for a set-point step of x1
    float f0 = 0; // echoed only
    float Ku = 0; // plant gain
    float Kf = 0; // echoed only
    float u0 = 0; // control limit the sweep compares the peak control with
    float a2 = 0; // plant coefficient of the third derivative
    float a1 = 0; // plant coefficient of the second derivative
    float tay1 = 0; // s, time constant of the first two measuring lags
    float tay2 = 0; // s, time constant of the last three measuring lags
    float alfa1 = 0; // first alfa of the sweep
    float alfa2 = 0; // the sweep runs while alfa < alfa2
    float alfastep = 0; // increment of alfa between runs
    std::int32_t factor = 0; // integration steps per tay1
    float tfinite = 0; // s, simulated time of one run (read as an integer)
    float dt = 0; // s, Euler step: tay1 / factor
};

// Controller coefficients last computed.
struct TControllerCoeffs {
    float Ke = 0; // gain on the control error
    float b2 = 0; // coefficient of the second derivative of the measured output
    float b1 = 0; // coefficient of the first derivative of the measured output
};

// Results of one completed closed-loop run.
struct TRunResult {
    float e = 0; // x1 times the integral of |1 - q|
    float umax = 0; // largest |u| over the run's steps; 0 when no step is made
    std::int64_t steps = 0; // Euler steps made
};

struct TModelState {
    TModelParams params;
    TControllerCoeffs coeffs;
    float alfaCur = 0; // current alfa: the sweep variable, or the alfa last typed
};

} // namespace modal
