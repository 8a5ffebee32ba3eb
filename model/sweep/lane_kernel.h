#pragma once

// The vector run kernel: the step of model/sweep/run_kernel.h for W runs at
// once, one per lane of a vector of doubles, each lane with constants of
// its own. Included only by the files that compile it for one instruction
// set (lanes_avx512.cpp, lanes_avx2.cpp); everything here has internal
// linkage and uses nothing of the standard library, so no code compiled for
// an instruction set can stand in for code other files call. The full
// step's code is in lane_step.h, the screen's in lane_screen.h.
//
// The loop equations, as the x87 kernel evaluates them (E = extended,
// rounded to float when stored; every named value below is a float):
//     q    = q + q1*dt                     q1 = q1 + q2*dt
//     q2   = q2 + ((Ku*u - q1 - a1*q2) * I) * dt      I = 1/a2 in extended
//     d0   = (q - m0)/tay1    d1 = (m0 - m1)/tay1
//     d2   = (m1 - m2)/tay2   d3 = (m2 - m3)/tay2     d4 = (m3 - m4)/tay2
//     mi   = mi + di*dt                                 (i = 0..4)
//     dm   = (m4 - m')/dt     d2m = (m4 - 2*m' + m'')/dt2   dt2 = dt*dt
//     u    = (1 - m4 - b1*dm - b2*d2m) * Ke
//     E    = E + double(1 - q)|*dt      (1 - q rounded to double, absolute)
//     t    = t + dt                      (after the stop rules)
//
// WHY EACH LANE GIVES THE x87 KERNEL'S FLOAT, BIT FOR BIT
//
// Here each assignment is evaluated in double (unit roundoff u = 2^-53)
// from the same float operands, giving D; the x87 kernel evaluates it in
// extended (v = 2^-64), giving X; both are then rounded to float. Let S be
// the assignment's exact real value. For each assignment we compute, in
// double, a bound delta with |D - S| + |X - S| <= delta, so X lies in
// [D - delta, D + delta]. Rounding to nearest float is constant on any
// interval that holds no midpoint between adjacent floats. Let D be normal
// with FLT_MIN <= |D| <= FLT_MAX and 2^e <= |D| < 2^(e+1); its unit in the
// last place is w = 2^(e-52), and |D| < 2^53 w. A float keeps 23 of the 52
// fraction bits; the lower 29 (L, 0 <= L < 2^29) place |D| in a block of
// 2^29 w that starts at a float, and the block's midpoint M (L = 2^28) is
// the only midpoint between floats within 2^27 w of D (the next lie a block
// away, or at the binade below, where the gap is half as wide, 2^27 w
// below the block's start; above FLT_MAX the midpoint is where rounding
// turns to infinity), and 2^27 w > 2^-26 |D|. So X rounds to D's float
// when delta is below both ||D| - M|, exact (the two share a binade), and
// 2^-26 |D| (exact too, a power of two times |D|). Where the bound is
// 2^-50 |D| alone (less than 8 w) it is enough that L differs from 2^28 by
// 9 or more, an integer test of D's bits. Every test is exact; the roundings
// of the computed delta are covered by the slack of its constants (2^-50 is
// 8u, several times the errors it bounds, and see below).
// When delta is 0, D = S = X exactly, and D's float is X's whatever its
// size, provided |D| <= FLT_MAX. Any other case - D below FLT_MIN, zero
// with delta > 0, above FLT_MAX, NaN anywhere (a NaN's bits compare above
// FLT_MAX's, and every comparison with NaN is false) - is not
// proven, and the lane's whole step is made by the x87 kernel from the
// state before it: the same float, or the same fault at the same operation.
//
// The bounds. Products of two floats (q1*dt, Ku*u, a1*q2, b1*dm, b2*d2m,
// 2*m', dt*dt) are exact in both formats (48 significant bits), and no
// intermediate comes near either format's overflow or underflow: the
// operands are floats (magnitudes 2^-149 to 2^128) and at most four of them
// meet in a product or quotient (2^-600 to 2^600; double spans 2^-1022 to
// 2^1024). So every rounding is relative: |fl(x) - x| <= u|fl(x)|.
//
// Sums of several terms (the numerators) are computed with the error-free
// two-sum (s + e = a + b exactly): the double numerator n then differs from
// the exact one by at most Nd = sum |e_i|. When Nd = 0 the exact numerator
// and every partial sum are doubles, hence extended values, so the x87
// kernel's numerator is exact too; otherwise its error is at most
// v * sum |s_i| * (1 + tiny) <= 2^-60 * sum |s_i| = Ne. The remaining
// operations (a product or quotient P of the numerator with a factor F -
// a quotient taken here as a product by the double reciprocal, two
// roundings - and a final sum with a float) make at most three roundings
// in double and two in extended, relative to P and to D:
//     delta = 2^-50 (|D| + |P|) + 1.0625 |F| (Nd + Ne)
// covers them: 2^-50 = 8u >= (u + v) and >= (3u + 2v)(1 + tiny), and the
// factor 1.0625 covers the roundings of |F| and of the bound's own
// arithmetic. Per assignment:
//   - x + y*dt (q, q1, m0..m4, and t = t + dt): one rounding each way,
//     delta = 2^-50 |D|.
//   - the quotients d0..d4, dm, d2m: F = 1/divisor, P = D, and one term
//     2^-50 |D| suffices (two roundings in double, one in extended). They
//     are taken only where Nd = 0, which differences of neighbouring states
//     are almost always; where Nd > 0 the lane's step goes to the x87
//     kernel, so delta is 2^-50 |D| alone. The exact case is D = 0.
//   - q2: F = I*dt (I rounded to double: one more rounding, counted above).
//   - u: F = Ke, P = D, one term 2^-50 |D| (one rounding each way).
//   - E: the x87 kernel rounds 1 - q to extended, then to double; with
//     Nd = 0 that is exact, else its error is at most 2^-51 |1 - q|, which
//     stands in for Ne; F = dt.
// Where every operation of an assignment is found exact - the two-sum's
// error and the fused multiply-add's a*b - fl(a*b) all zero - delta is 0:
// D is the exact value, which is a double and so an extended value, and
// the x87 kernel's evaluation is exact too, zeros' signs included (the
// operations are the same IEEE operations in the same order). This is
// checked for x + y*dt, t, u and E, where exact results are common
// (settled runs: a state that no longer moves, a value on a midpoint
// between floats, which both round alike, to even).
//
// THE SCREENED STEP. A step first goes the cheap way (ScreenedStep): the
// ten sums x + y*dt and t + dt, whose D is one fused multiply-add (y*dt is
// exact, so it is the two-sum's s, and the two-sum's error is not needed),
// and the seven quotients, whose numerators' two-sum errors are or-ed
// together, pass D through the integer screen of model/sweep/lane_screen.h:
// every lane's D at least 9 units from its block's midpoint, FLT_MIN <= |D|
// < FLT_MAX, or D = 0, and every numerator exact. D = 0 is the exact value:
// a sum of floats and products of floats that is not 0 is at least 2^-298
// in magnitude, and a quotient's numerator, a nonzero difference of floats
// (2^-149 or more) times a reciprocal of a float (2^-128 or more), is no
// smaller than 2^-277; for the same reason no D is a subnormal double,
// whose high 32 bits would be those of 0. A passing D rounds to the float
// that adding 2^28 to its bits and clearing the low 29 gives, as no tie is
// near. Where the screen passes in every live lane and q2, u and E pass
// their full tests, the step is taken; else the step is made again by Step,
// whose tests pass a superset of what the screen passes (the same D, the
// same distance of 9 units, the exact cases besides), and that decides.
// The screen fails in about 1 step in 11 000 of the bundled workload.
//
// The stop rules, the peak |u| and the step count compare and take the
// maximum of floats, exactly as the x87 kernel does.

#include <cstdint>

#include "model/sweep/lane_screen.h"
#include "model/sweep/lane_step.h"

namespace modal {
namespace {

template <typename V, typename VF, typename M, int W, typename Isa> struct LaneKernel : LaneStep<V, VF, M, W, Isa> {
    using Base = LaneStep<V, VF, M, W, Isa>;
    using Base::Abs;
    using Base::Bits;
    using Base::ControlU;
    using Base::CriterionE;
    using Base::Load;
    using Base::PlantQ2;
    using Base::Save;
    using Base::Select;
    using Base::Step;
    using Base::TwoSum;
    using typename Base::Constants;
    using typename Base::State;

    using Screen = LaneScreen<V, M, typename Isa::Halves, W>;

    // x + y*dt (y*dt exact: one rounding, as in the two-sum's s), screened.
    static V Scaled(V x, V y, V dt, Screen& screen)
    {
        const V D = Isa::Fma(y, dt, x);
        screen.Take(D);
        return Screen::Nearest(D);
    }

    // (a - b) / divisor, screened; the difference must be exact.
    static V Over(V a, V b, V recip, Screen& screen)
    {
        V s, e;
        TwoSum(a, -b, s, e);
        screen.TakeError(e);
        const V D = s * recip;
        screen.Take(D);
        return Screen::Nearest(D);
    }

    // The step with the screen for the assignments whose bound is 2^-50 |D|
    // and the full tests for q2, u and E; the same values as Step's.
    static State ScreenedStep(const State& s, const Constants& k, Screen& screen, M& ok)
    {
        State n;
        n.q = Scaled(s.q, s.q1, k.dt, screen);
        n.q1 = Scaled(s.q1, s.q2, k.dt, screen);
        n.q2 = PlantQ2(s, k, n.q1, ok);
        const V d0 = Over(n.q, s.m0, k.rTay1, screen);
        const V d1 = Over(s.m0, s.m1, k.rTay1, screen);
        const V d2 = Over(s.m1, s.m2, k.rTay2, screen);
        const V d3 = Over(s.m2, s.m3, k.rTay2, screen);
        const V d4 = Over(s.m3, s.m4, k.rTay2, screen);
        n.m0 = Scaled(s.m0, d0, k.dt, screen);
        n.m1 = Scaled(s.m1, d1, k.dt, screen);
        n.m2 = Scaled(s.m2, d2, k.dt, screen);
        n.m3 = Scaled(s.m3, d3, k.dt, screen);
        n.m4 = Scaled(s.m4, d4, k.dt, screen);
        const V dm = Over(n.m4, s.mPrev1, k.rDt, screen);
        V s1, e1, s2, e2;
        TwoSum(n.m4, -(2 * s.mPrev1), s1, e1);
        TwoSum(s1, s.mPrev2, s2, e2);
        screen.TakeError(e1);
        screen.TakeError(e2);
        const V d2mD = s2 * k.rDt2;
        screen.Take(d2mD);
        const V d2m = Screen::Nearest(d2mD);
        n.mPrev2 = s.mPrev1;
        n.mPrev1 = n.m4;
        n.u = ControlU(k, n.m4, dm, d2m, ok);
        n.E = CriterionE(s, k, n.q, ok);
        n.t = Scaled(s.t, k.dt, V{} * 0 + 1, screen);
        return n;
    }

    static Constants ConstantsOf(const LaneBlock& b)
    {
        Constants k;
        k.Ku = Load(b.Ku);
        k.a1 = Load(b.a1);
        k.invA2 = Load(b.invA2);
        k.dt = Load(b.dt);
        k.dt2 = Load(b.dt2);
        k.rTay1 = 1 / Load(b.tay1);
        k.rTay2 = 1 / Load(b.tay2);
        k.rDt = 1 / k.dt;
        k.rDt2 = 1 / k.dt2;
        k.Ke = Load(b.Ke);
        k.b1 = Load(b.b1);
        k.b2 = Load(b.b2);
        k.tfinite = Load(b.tfinite);
        return k;
    }

    static void SetOutcome(LaneBlock& b, M lanes, LaneOutcome outcome)
    {
        for (int i = 0; i < W; ++i) {
            if (lanes[i] != 0) b.outcome[i] = outcome;
        }
    }

#define MODAL_LANE_FIELDS(F) F(q) F(q1) F(q2) F(m0) F(m1) F(m2) F(m3) F(m4) F(mPrev1) F(mPrev2) F(u) F(E) F(t)

    static State StateOf(const LaneBlock& b)
    {
        State s;
#define MODAL_LOAD(x) s.x = Load(b.x);
        MODAL_LANE_FIELDS(MODAL_LOAD)
#undef MODAL_LOAD
        return s;
    }

    static void PutState(LaneBlock& b, const State& s)
    {
#define MODAL_SAVE(x) Save(b.x, s.x);
        MODAL_LANE_FIELDS(MODAL_SAVE)
#undef MODAL_SAVE
    }

    // One step of the live lanes: the screened step, or where its screen
    // fails, the full one; false, with the lanes in bad, when some live lane
    // is still not proven.
    static bool Next(const State& s, const Constants& k, M live, State& next, M& bad)
    {
        Screen screen;
        M ok = live;
        next = ScreenedStep(s, k, screen, ok);
        if (Bits(live & (~ok | screen.Failed())) == 0) return true;
        ok = live;
        next = Step(s, k, ok);
        bad = live & ~ok;
        return Bits(bad) == 0;
    }

    // Advances the live lanes; the time after the stop rules, as in the x87
    // kernel. With every lane live, the next state is taken whole.
    template <bool AllLive>
    static LaneEvents Steps(LaneBlock& b, const Constants& k, State& s, M live, std::int64_t maxSteps)
    {
        V umax = Load(b.umax);
        V steps = Load(b.steps);
        LaneEvents events;
        for (std::int64_t n = 0; n < maxSteps; ++n) {
            const M done = live & ~(M)(s.t < k.tfinite);
            if (Bits(done) != 0) {
                SetOutcome(b, done, LaneOutcome::Completed);
                events.ended = Bits(done);
                break;
            }
            State next;
            M bad;
            if (!Next(s, k, live, next, bad)) {
                events.needX87 = Bits(bad);
                break;
            }
            const V t = s.t;
            if constexpr (AllLive) {
                s = next;
                steps += 1;
            } else {
#define MODAL_TAKE(x) s.x = Select(live, next.x, s.x);
                MODAL_LANE_FIELDS(MODAL_TAKE)
#undef MODAL_TAKE
                steps = Select(live, steps + 1, steps);
            }
            const V au = Abs(s.u);
            umax = Select(live & (M)(umax < au), au, umax);
            const M diverged = live & (M)(s.E > 10);
            const M stalled = live & ~diverged & (M)(next.t == t);
            s.t = Select(live & ~diverged & ~stalled, next.t, t);
            if (Bits(diverged | stalled) != 0) {
                SetOutcome(b, diverged, LaneOutcome::Diverged);
                SetOutcome(b, stalled, LaneOutcome::TimeStalled);
                events.ended = Bits(diverged | stalled);
                break;
            }
        }
        Save(b.umax, umax);
        Save(b.steps, steps);
        return events;
    }

    static LaneEvents Advance(LaneBlock& b, unsigned active, std::int64_t maxSteps)
    {
        State s = StateOf(b);
        const Constants k = ConstantsOf(b);
        M live;
        for (int i = 0; i < W; ++i)
            live[i] = (active >> i & 1) ? -1 : 0;
        const LaneEvents events =
            active == (1u << W) - 1 ? Steps<true>(b, k, s, live, maxSteps) : Steps<false>(b, k, s, live, maxSteps);
        PutState(b, s);
        return events;
    }
#undef MODAL_LANE_FIELDS
};

} // namespace
} // namespace modal
