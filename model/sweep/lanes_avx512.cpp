// The vector run kernel in 8 lanes of AVX-512; this file alone is compiled
// for AVX-512 (model/sweep/CMakeLists.txt).

#include <immintrin.h>

#include "model/sweep/lane_kernel.h"

namespace modal {

typedef double Lanes8 __attribute__((vector_size(64)));
typedef float Floats8 __attribute__((vector_size(32)));
typedef long long Mask8 __attribute__((vector_size(64)));
typedef unsigned Halves8 __attribute__((vector_size(64)));

namespace {
struct Isa8 {
    using Halves = Halves8;
    static Lanes8 Fma(Lanes8 a, Lanes8 b, Lanes8 c) { return _mm512_fmadd_pd(a, b, c); }
    static unsigned Bits(Mask8 m) { return static_cast<unsigned>(_mm512_movepi64_mask(reinterpret_cast<__m512i>(m))); }
};
} // namespace

LaneEvents AdvanceLanesAvx512(LaneBlock& b, unsigned active, std::int64_t maxSteps)
{
    return LaneKernel<Lanes8, Floats8, Mask8, 8, Isa8>::Advance(b, active, maxSteps);
}

} // namespace modal
