#pragma once

// The vector run kernel: the step of model/sweep/run_kernel.h for W runs at
// once, one per lane of a vector of doubles, each lane with constants of
// its own. Included only by the files that compile it for one instruction
// set (lanes_avx512.cpp, lanes_avx2.cpp); everything here has internal
// linkage and uses nothing of the standard library, so no code compiled for
// an instruction set can stand in for code other files call.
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
// The stop rules, the peak |u| and the step count compare and take the
// maximum of floats, exactly as the x87 kernel does.

#include <cstdint>

#include "model/sweep/lane_block.h"

namespace modal {
namespace {

// Isa::Fma(a, b, c) is a*b + c rounded once (the exact error of a product);
// Isa::Bits(m) a bit per lane of a mask.
template <typename V, typename VF, typename M, int W, typename Isa> struct LaneKernel {
    static constexpr double kBound = 0x1p-50; // 8u
    static constexpr double kExtSum = 0x1p-60; // above 3v
    static constexpr double kExtToDouble = 0x1p-51; // above u + v + uv
    static constexpr double kMargin = 1.0625;
    // The bits of |D| below float precision, their midpoint, and how close
    // to it D may come, in units of D.
    static constexpr long long kBlock = 0x1fffffff;
    static constexpr long long kHalfBlock = 0x10000000;
    static constexpr long long kNear = 8;
    // The bit patterns of FLT_MIN and FLT_MAX as doubles.
    static constexpr long long kMinBits = 0x3810000000000000LL;
    static constexpr long long kMaxBits = 0x47efffffe0000000LL;

    static V Load(const double* p)
    {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    static void Save(double* p, V v) { __builtin_memcpy(p, &v, sizeof v); }
    static V Abs(V v) { return (V)((M)v & 0x7fffffffffffffffLL); }
    static V Min(V a, V b) { return a < b ? a : b; }
    static V Select(M m, V a, V b) { return (V)(((M)a & m) | ((M)b & ~m)); }
    static unsigned Bits(M m) { return Isa::Bits(m); }

    static void TwoSum(V a, V b, V& s, V& e)
    {
        s = a + b;
        const V bb = s - a;
        e = (a - (s - bb)) + (b - bb);
    }

    // Whether D is proven to round to the x87 kernel's float, with the
    // magnitude of D as a 64-bit pattern (see the top of this file): within
    // the normal float range, and at least 9 of D's units in the last place
    // from the midpoint of its 29-bit block.
    static M FarFromMidpoint(V D, M& finite)
    {
        const M mag = (M)D & 0x7fffffffffffffffLL;
        const M low = mag & kBlock;
        finite = mag <= kMaxBits;
        return (M)(mag >= kMinBits) & ((M)(low > kHalfBlock + kNear) | (M)(low < kHalfBlock - kNear));
    }

    static V ToFloat(V D) { return __builtin_convertvector(__builtin_convertvector(D, VF), V); }

    // The float nearest D, as a double, where delta <= 2^-50 |D| (less than
    // 8 units of D) or exact says D is the exact value; ok loses the lanes
    // where it is not proven to be the x87 kernel's.
    static V RoundNear(V D, M exact, M& ok)
    {
        // In AVX-512 the integer comparisons, made in mask registers and
        // widened back to vectors, cost more than the general test does.
        if constexpr (W == 8) return Round(D, kBound * Abs(D), exact, ok);
        M finite;
        const M far = FarFromMidpoint(D, finite);
        ok &= finite & (far | exact);
        return ToFloat(D);
    }

    // The same for any delta: D's distance to its block's midpoint, exact
    // (the two share a binade), or 2^-26 |D| if less, must exceed it.
    static V Round(V D, V delta, M exact, M& ok)
    {
        const M mag = (M)D & 0x7fffffffffffffffLL;
        const V absD = (V)mag;
        const V midpoint = (V)((mag & ~kBlock) | kHalfBlock);
        const V room = Min(Abs(absD - midpoint), absD * 0x1p-26);
        const M proven = (M)(room > delta) & (M)(mag >= kMinBits);
        ok &= (M)(mag <= kMaxBits) & (proven | exact);
        return ToFloat(D);
    }

    // x + y*dt, y*dt exact.
    static V AddScaled(V x, V y, V dt, M& ok)
    {
        V D, e;
        TwoSum(x, y * dt, D, e);
        return RoundNear(D, (M)(e == 0), ok);
    }

    // (a - b) / divisor, as a product by its reciprocal.
    static V DiffOver(V a, V b, V recip, M& ok)
    {
        V s, e;
        TwoSum(a, -b, s, e);
        const V D = s * recip;
        ok &= (M)(e == 0);
        return RoundNear(D, (M)(D == 0), ok);
    }

    struct State {
        V q, q1, q2, m0, m1, m2, m3, m4, mPrev1, mPrev2, u, E, t;
    };
    struct Constants {
        V Ku, a1, invA2, dt, dt2, rTay1, rTay2, rDt, rDt2, Ke, b1, b2, tfinite;
    };

    // Sub-steps 1 to 3: the plant.
    static void Plant(const State& s, const Constants& k, State& n, M& ok)
    {
        n.q = AddScaled(s.q, s.q1, k.dt, ok);
        n.q1 = AddScaled(s.q1, s.q2, k.dt, ok);
        V s1, e1, s2, e2;
        TwoSum(k.Ku * s.u, -n.q1, s1, e1);
        TwoSum(s1, -(k.a1 * s.q2), s2, e2);
        const V P = (s2 * k.invA2) * k.dt;
        const V D = s.q2 + P;
        const V nd = Abs(e1) + Abs(e2);
        const V ne = Select((M)(nd != 0), kExtSum * (Abs(s1) + Abs(s2)), V{} * 0);
        const V delta = kBound * (Abs(D) + Abs(P)) + kMargin * Abs(k.invA2 * k.dt) * (nd + ne);
        n.q2 = Round(D, delta, (M)(delta == 0), ok);
    }

    // Sub-steps 4 and 5: the measuring chain.
    static void Chain(const State& s, const Constants& k, State& n, M& ok)
    {
        const V d0 = DiffOver(n.q, s.m0, k.rTay1, ok);
        const V d1 = DiffOver(s.m0, s.m1, k.rTay1, ok);
        const V d2 = DiffOver(s.m1, s.m2, k.rTay2, ok);
        const V d3 = DiffOver(s.m2, s.m3, k.rTay2, ok);
        const V d4 = DiffOver(s.m3, s.m4, k.rTay2, ok);
        n.m0 = AddScaled(s.m0, d0, k.dt, ok);
        n.m1 = AddScaled(s.m1, d1, k.dt, ok);
        n.m2 = AddScaled(s.m2, d2, k.dt, ok);
        n.m3 = AddScaled(s.m3, d3, k.dt, ok);
        n.m4 = AddScaled(s.m4, d4, k.dt, ok);
    }

    // Sub-steps 6 to 8: the differences and the control.
    static void Control(const State& s, const Constants& k, State& n, M& ok)
    {
        const V zero = V{} * 0;
        const V dm = DiffOver(n.m4, s.mPrev1, k.rDt, ok);
        V d2m;
        {
            V s1, e1, s2, e2;
            TwoSum(n.m4, -(2 * s.mPrev1), s1, e1);
            TwoSum(s1, s.mPrev2, s2, e2);
            const V D = s2 * k.rDt2;
            ok &= (M)(e1 == 0) & (M)(e2 == 0);
            d2m = RoundNear(D, (M)(D == 0), ok);
        }
        n.mPrev2 = s.mPrev1;
        n.mPrev1 = n.m4;
        V s1, e1, s2, e2, s3, e3;
        TwoSum(zero + 1, -n.m4, s1, e1);
        TwoSum(s1, -(k.b1 * dm), s2, e2);
        TwoSum(s2, -(k.b2 * d2m), s3, e3);
        const V D = s3 * k.Ke;
        const V nd = Abs(e1) + Abs(e2) + Abs(e3);
        const V ne = Select((M)(nd != 0), kExtSum * (Abs(s1) + Abs(s2) + Abs(s3)), zero);
        const M exact = (M)(nd == 0) & (M)(Isa::Fma(s3, k.Ke, -D) == 0);
        n.u = Round(D, kBound * Abs(D) + kMargin * Abs(k.Ke) * (nd + ne), exact, ok);
    }

    // Sub-step 9, the criterion, and the time after the step.
    static void Criterion(const State& s, const Constants& k, State& n, M& ok)
    {
        const V zero = V{} * 0;
        V s1, e1;
        TwoSum(zero + 1, -n.q, s1, e1);
        const V P = Abs(s1) * k.dt;
        V D, e2;
        TwoSum(s.E, P, D, e2);
        const V nd = Abs(e1);
        const V ne = Select((M)(nd != 0), kExtToDouble * Abs(s1), zero);
        const M exact = (M)(nd == 0) & (M)(Isa::Fma(Abs(s1), k.dt, -P) == 0) & (M)(e2 == 0);
        n.E = Round(D, kBound * (Abs(D) + Abs(P)) + kMargin * Abs(k.dt) * (nd + ne), exact, ok);
        n.t = AddScaled(s.t, k.dt, zero + 1, ok);
    }

    // One step of every lane; ok keeps the lanes whose every assignment is
    // proven, and only those lanes' results are used.
    static State Step(const State& s, const Constants& k, M& ok)
    {
        State n;
        Plant(s, k, n, ok);
        Chain(s, k, n, ok);
        Control(s, k, n, ok);
        Criterion(s, k, n, ok);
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

    // Advances the live lanes; the time after the stop rules, as in the x87
    // kernel.
    static LaneEvents Advance(LaneBlock& b, unsigned active, std::int64_t maxSteps)
    {
        State s = StateOf(b);
        V umax = Load(b.umax);
        V steps = Load(b.steps);
        const Constants k = ConstantsOf(b);

        M live;
        for (int i = 0; i < W; ++i)
            live[i] = (active >> i & 1) ? -1 : 0;
        LaneEvents events;
        for (std::int64_t n = 0; n < maxSteps; ++n) {
            const M done = live & ~(M)(s.t < k.tfinite);
            if (Bits(done) != 0) {
                SetOutcome(b, done, LaneOutcome::Completed);
                events.ended = Bits(done);
                break;
            }
            M ok = live;
            const State next = Step(s, k, ok);
            const M bad = live & ~ok;
            if (Bits(bad) != 0) {
                events.needX87 = Bits(bad);
                break;
            }
            const V t = s.t;
#define MODAL_TAKE(x) s.x = Select(live, next.x, s.x);
            MODAL_LANE_FIELDS(MODAL_TAKE)
#undef MODAL_TAKE
            steps = Select(live, steps + 1, steps);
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
        PutState(b, s);
        Save(b.umax, umax);
        Save(b.steps, steps);
        return events;
    }
#undef MODAL_LANE_FIELDS
};

} // namespace
} // namespace modal
