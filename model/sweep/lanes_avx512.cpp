// The vector run kernel in 8 lanes of AVX-512; this file alone is compiled
// for AVX-512 (model/sweep/CMakeLists.txt).

#include <immintrin.h>

#include "model/sweep/lane_kernel.h"

namespace modal {

typedef double Lanes8 __attribute__((vector_size(64)));
typedef float Floats8 __attribute__((vector_size(32)));
typedef long long Mask8 __attribute__((vector_size(64)));

namespace {
struct Fma8 {
    static Lanes8 Of(Lanes8 a, Lanes8 b, Lanes8 c) { return _mm512_fmadd_pd(a, b, c); }
};
} // namespace

LaneEvents AdvanceLanesAvx512(LaneBlock& b, unsigned active, std::int64_t maxSteps)
{
    return LaneKernel<Lanes8, Floats8, Mask8, 8, Fma8>::Advance(b, active, maxSteps);
}

} // namespace modal
