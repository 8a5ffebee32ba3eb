#pragma once

// The runs the vector kernel advances together, one per lane, laid out for
// it: every value a double (the state's floats held exactly), one array per
// quantity. Kept free of the standard library's inline code, since the
// kernel is compiled for instruction sets the machine may not have
// (model/sweep/lane_kernel.h) and must share no out-of-line copies of it.

#include <cstdint>

namespace modal {

constexpr int kMaxLanes = 8;

enum class LaneOutcome : std::int32_t { Running, Completed, Diverged, TimeStalled };

struct LaneBlock {
    // The state of each lane's run: floats, held as doubles.
    double q[kMaxLanes], q1[kMaxLanes], q2[kMaxLanes];
    double m0[kMaxLanes], m1[kMaxLanes], m2[kMaxLanes], m3[kMaxLanes], m4[kMaxLanes];
    double mPrev1[kMaxLanes], mPrev2[kMaxLanes];
    double u[kMaxLanes], E[kMaxLanes], t[kMaxLanes], umax[kMaxLanes];
    double steps[kMaxLanes]; // whole numbers, exact far past any run's length

    // Each lane's constants. invA2 is the 80-bit 1/a2 rounded to double;
    // the r* are reciprocals of the divisors' magnitudes, for the bounds.
    double Ku[kMaxLanes], a1[kMaxLanes], invA2[kMaxLanes];
    double tay1[kMaxLanes], tay2[kMaxLanes], dt[kMaxLanes], dt2[kMaxLanes];
    double rTay1[kMaxLanes], rTay2[kMaxLanes], rDt[kMaxLanes], rDt2[kMaxLanes];
    double Ke[kMaxLanes], b1[kMaxLanes], b2[kMaxLanes], tfinite[kMaxLanes];

    LaneOutcome outcome[kMaxLanes];
};

// What a call of the kernel leaves for its caller: the lanes whose next
// step it could not prove exact (they are stepped by the x87 kernel, from
// the state before that step) and the lanes whose runs ended.
struct LaneEvents {
    unsigned needX87 = 0;
    unsigned ended = 0;
};

// Advances the lanes in active (a bit per lane) by up to maxSteps steps,
// stopping early at the first step some active lane cannot take exactly or
// at which some lane's run ends. Defined once per instruction set, for 8
// lanes of AVX-512 and 4 of AVX2; call only where the CPU has it.
LaneEvents AdvanceLanesAvx512(LaneBlock& b, unsigned active, std::int64_t maxSteps);
LaneEvents AdvanceLanesAvx2(LaneBlock& b, unsigned active, std::int64_t maxSteps);

} // namespace modal
