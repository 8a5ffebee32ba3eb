#pragma once

// The fast screen of the vector kernel's step (model/sweep/lane_kernel.h):
// of the assignments whose bound is 2^-50 |D| (x + y*dt and the quotients),
// it tells from D's bits alone, five integer operations an assignment,
// whether every lane's D is proven to round to the x87 kernel's float; a
// step whose screen fails is made again with the full tests. Included only
// by lane_kernel.h, with its constraints: internal linkage, no standard
// library.

namespace modal {
namespace {

// V: the lanes' doubles; M: their 64-bit masks; U: the same bits as 32-bit
// unsigned halves. Each lane's 64 bits are
// taken as two 32-bit halves: the low half holds the 29 bits of D below
// float precision, the high one D's sign, exponent and top 20 fraction bits.
template <typename V, typename M, typename U, int W> struct LaneScreen {

    static constexpr unsigned kHalfBlock = 0x10000000; // the block's midpoint
    static constexpr unsigned kNear = 8;
    // |D| of FLT_MIN and more: high half 0x38100000 and more. |D| below
    // 0x47efffff'00000000, FLT_MAX's high half less one, certainly
    // within FLT_MAX: high half up to 0x47effffe (a finer test would gain
    // nothing but the top 2^-20 of the float range).
    static constexpr unsigned kLowHigh = 0x38100000;
    static constexpr unsigned kHighHigh = 0x47effffe;

    U mask, far, floor; // constants, each half its own
    U top, bottom; // the largest far - mag and the smallest mag - floor
    M inexact; // the bits of the numerators' two-sum errors, or-ed

    static U Halves(unsigned low, unsigned high)
    {
        U v;
        for (int i = 0; i < 2 * W; ++i)
            v[i] = (i & 1) != 0 ? high : low;
        return v;
    }

    LaneScreen()
        : mask(Halves(0x1fffffff, 0x7fffffff)), far(Halves(kHalfBlock - kNear - 1, kHighHigh)), floor(Halves(0, 1)),
          top(), bottom(), inexact()
    {
        Reset();
    }

    void Reset()
    {
        top = U{} * 0;
        bottom = ~(U{} * 0);
        inexact = M{} * 0;
    }

    // Low half L: far - L wraps to 2^32 - 17 or more exactly when L is
    // within 8 of the midpoint. High half h: kHighHigh - h exceeds
    // kHighHigh exactly when h does (it wraps); h - 1 is below
    // kLowHigh - 1 exactly when 0 < h < kLowHigh (h = 0 wraps to the top):
    // D = 0 passes, a D below FLT_MIN does not.
    void Take(V D)
    {
        const U mag = (U)D & mask;
        const U k1 = far - mag;
        top = top > k1 ? top : k1;
        const U k2 = mag - floor;
        bottom = bottom < k2 ? bottom : k2;
    }

    // The float nearest D, as a double, for a D the screen passes: half a
    // float's unit added to |D|'s bits, the bits below float precision
    // dropped. No tie is near, a carry out of the fraction moves to the next
    // binade as rounding does, and none reaches the sign.
    static V Nearest(V D) { return (V)(((M)D + kHalfBlock) & ~0x1fffffffLL); }

    // An exact two-sum's error is +-0.
    void TakeError(V e) { inexact |= (M)e; }

    // The lanes some assignment of which the screen could not prove.
    M Failed() const
    {
        const U topLimit = Halves(0xffffffffu - 2 * kNear - 1, kHighHigh);
        const U bottomLimit = Halves(0, kLowHigh - 1);
        const U bad = (U)(top > topLimit) | (U)(bottom < bottomLimit);
        return (M)((M)bad != 0) | (M)((inexact & 0x7fffffffffffffffLL) != 0);
    }
};

} // namespace
} // namespace modal
