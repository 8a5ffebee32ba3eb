#pragma once

// The commands of the program and the steps they are made of. Each command
// works on the caller's TModelState and reaches the outside only through the
// ModelHost. Arithmetic faults propagate as ArithmeticFault and leave the
// state as assigned up to the faulting operation.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/arith.h"
#include "model/host.h"
#include "model/state.h"

namespace modal {

// Reads the settings file afresh into state.params, derives dt and writes
// the four echo lines: ReadSettings, then LogSettings.
void LoadSettings(TModelState& state, const ModelHost& host);

// What one reading of the settings gave.
struct SettingsRead {
    // The values as stored, dt derived; after a fault, those read before it
    // and the rest as they were given.
    TModelParams params;
    // Everything the reading noticed, in the order host.settings heard it.
    std::vector<SettingsFinding> findings;
    // The fault that ended the reading, if one did.
    std::optional<ArithmeticFault> fault;
};

// Reads the settings (host.settingsFile, or the file at host.settingsPath,
// and host.overrides) over previous and derives dt, telling host.settings
// what it finds. Writes nothing to the log.
SettingsRead ReadSettings(const ModelHost& host, const TModelParams& previous);

// The four lines that echo the values a command computes with.
void LogSettings(const TModelParams& params, const ModelHost& host);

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

// One closed-loop run for alfa; see model/run_kernel.h for the equations.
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
