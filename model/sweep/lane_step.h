#pragma once

// The vector kernel's full step: every assignment of the loop evaluated in
// double for W lanes, each tested by the bound that model/sweep/lane_kernel.h
// argues, beside the loop equations; the lanes whose every assignment is
// proven keep their step. Included only by lane_kernel.h, with its
// constraints: internal linkage, no standard library.

#include "model/sweep/lane_block.h"

namespace modal {
namespace {

// Isa::Fma(a, b, c) is a*b + c rounded once (the exact error of a product);
// Isa::Bits(m) a bit per lane of a mask; Isa::Halves the vector of 32-bit
// unsigned integers as wide as V.
template <typename V, typename VF, typename M, int W, typename Isa> struct LaneStep {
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

    // Sub-step 3: q2 from the new q1 and the last step's u.
    static V PlantQ2(const State& s, const Constants& k, V q1, M& ok)
    {
        V s1, e1, s2, e2;
        TwoSum(k.Ku * s.u, -q1, s1, e1);
        TwoSum(s1, -(k.a1 * s.q2), s2, e2);
        const V P = (s2 * k.invA2) * k.dt;
        const V D = s.q2 + P;
        const V nd = Abs(e1) + Abs(e2);
        const V ne = Select((M)(nd != 0), kExtSum * (Abs(s1) + Abs(s2)), V{} * 0);
        const V delta = kBound * (Abs(D) + Abs(P)) + kMargin * Abs(k.invA2 * k.dt) * (nd + ne);
        return Round(D, delta, (M)(delta == 0), ok);
    }

    // Sub-steps 1 to 3: the plant.
    static void Plant(const State& s, const Constants& k, State& n, M& ok)
    {
        n.q = AddScaled(s.q, s.q1, k.dt, ok);
        n.q1 = AddScaled(s.q1, s.q2, k.dt, ok);
        n.q2 = PlantQ2(s, k, n.q1, ok);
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
        n.u = ControlU(k, n.m4, dm, d2m, ok);
    }

    // Sub-step 8: the control.
    static V ControlU(const Constants& k, V m4, V dm, V d2m, M& ok)
    {
        const V zero = V{} * 0;
        V s1, e1, s2, e2, s3, e3;
        TwoSum(zero + 1, -m4, s1, e1);
        TwoSum(s1, -(k.b1 * dm), s2, e2);
        TwoSum(s2, -(k.b2 * d2m), s3, e3);
        const V D = s3 * k.Ke;
        const V nd = Abs(e1) + Abs(e2) + Abs(e3);
        const V ne = Select((M)(nd != 0), kExtSum * (Abs(s1) + Abs(s2) + Abs(s3)), zero);
        const M exact = (M)(nd == 0) & (M)(Isa::Fma(s3, k.Ke, -D) == 0);
        return Round(D, kBound * Abs(D) + kMargin * Abs(k.Ke) * (nd + ne), exact, ok);
    }

    // Sub-step 9, the criterion, from the new q.
    static V CriterionE(const State& s, const Constants& k, V q, M& ok)
    {
        const V zero = V{} * 0;
        V s1, e1;
        TwoSum(zero + 1, -q, s1, e1);
        const V P = Abs(s1) * k.dt;
        V D, e2;
        TwoSum(s.E, P, D, e2);
        const V nd = Abs(e1);
        const V ne = Select((M)(nd != 0), kExtToDouble * Abs(s1), zero);
        const M exact = (M)(nd == 0) & (M)(Isa::Fma(Abs(s1), k.dt, -P) == 0) & (M)(e2 == 0);
        return Round(D, kBound * (Abs(D) + Abs(P)) + kMargin * Abs(k.dt) * (nd + ne), exact, ok);
    }

    // Sub-step 9 and the time after the step.
    static void Criterion(const State& s, const Constants& k, State& n, M& ok)
    {
        n.E = CriterionE(s, k, n.q, ok);
        n.t = AddScaled(s.t, k.dt, V{} * 0 + 1, ok);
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
};

} // namespace
} // namespace modal
