#pragma once

// The commands of the program and the steps they are made of. Each command
// works on the caller's TModelState and reaches the outside only through the
// ModelHost. Arithmetic faults propagate as ArithmeticFault and leave the
// state as assigned up to the faulting operation.

#include <cstdint>
#include <string_view>

#include "model/core/arith.h"
#include "model/core/host.h"
#include "model/core/state.h"
#include "model/settings/load_settings.h"

namespace modal {

// Sets Ke, b2, b1 so that the closed loop has all three roots at -alfa.
void ComputeCoefficients(TModelState& state, float alfa);
// The same coefficients for values of their own, touching no state.
TControllerCoeffs CoefficientsAt(const TModelParams& params, float alfa);

// The single-alfa command: load, parse alfaText, compute and log the
// coefficients. Text that is not a number shows a notice and ends quietly.
void CalcParameters(TModelState& state, const ModelHost& host, std::string_view alfaText);

// CalcParameters after its load, on the values in state.params.
void CoefficientsForText(TModelState& state, const ModelHost& host, std::string_view alfaText);

enum class RunOutcome {
    Completed, // result holds e and umax
    Diverged, // the error integral passed 10
    TimeStalled, // t + dt no longer moves t forward in single precision
};

// One closed-loop run for alfa; see model/sweep/run_kernel.h for the equations.
RunOutcome RunModel(TModelState& state, float alfa, TRunResult& result);

// The sweep over alfa and the synthesis report. With host.jobs above 1 the
// runs of the alfas ahead are computed on other threads; everything the
// sweep does that can be seen stays on the caller's thread and is the same
// as with one. Each run reaches host.results as it is taken; the findings
// are those the report was written from.
SweepFindings BuildChart(TModelState& state, const ModelHost& host);

// BuildChart after its load, on the values in state.params.
SweepFindings SweepOverAlfa(TModelState& state, const ModelHost& host);

// The number of alfas the sweep steps through with these parameters (a run
// that ends the sweep early aside), or -1 when the step never reaches alfa2
// or the count passes cap.
std::int64_t CountSweepRuns(const TModelParams& params, std::int64_t cap);

} // namespace modal
