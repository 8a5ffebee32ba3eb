#pragma once

// Runs advanced several at a time by the vector kernel
// (model/sweep/lane_kernel.h), each with the outcome, e, peak |u|, step
// count and fault the x87 kernel gives it (model/sweep/run_kernel.h).
//
// The kernel is chosen for the process: by default the one the environment
// variable MODAL_SYNTH_KERNEL names (avx512, avx2 or x87), else the widest
// the CPU has (AVX-512, 8 lanes; AVX2 with FMA, 4 lanes; else the x87 kernel
// alone); SelectRunKernel changes it. Never one the CPU lacks.

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "model/core/state.h"
#include "model/sweep/commands.h"

namespace modal {

enum class RunKernel { X87, Avx2, Avx512 };

const char* RunKernelName(RunKernel kernel);
std::optional<RunKernel> RunKernelNamed(std::string_view name);

// The widest kernel this CPU can run.
RunKernel BestRunKernel();
// Selects the kernel for the runs that follow (the best one the CPU has
// when it lacks the one asked for) and gives the one selected.
RunKernel SelectRunKernel(RunKernel kernel);
RunKernel SelectedRunKernel();
// Runs one call advances at once: 1 for the x87 kernel.
int RunKernelLanes(RunKernel kernel);
// Its name, with its lanes when it has several: "avx512 (8 lanes)", "x87".
std::string DescribeRunKernel(RunKernel kernel);

struct LaneRun {
    TModelParams params; // the plant, dt, tfinite and x1 of the run
    TControllerCoeffs coeffs;
};

enum class LaneEnd {
    Ended, // outcome and result hold the run's
    Faulted, // the run raises an ArithmeticFault: running it again meets it
    Stopped, // stop was requested before the run ended
};

struct LaneResult {
    LaneEnd end = LaneEnd::Stopped;
    RunOutcome outcome = RunOutcome::Completed;
    TRunResult result;
};

// Each run from rest, with the given kernel; results[i] is runs[i]'s.
void RunLanes(std::span<const LaneRun> runs, std::span<LaneResult> results, std::stop_token stop = {},
    RunKernel kernel = SelectedRunKernel());

// Lane steps, since the process began, that the vector kernel could not
// prove exact and the x87 kernel made instead.
std::int64_t X87StepsInLanes();
// Runs, since the process began, that the vector kernel took into a lane.
std::int64_t RunsInLanes();

} // namespace modal
