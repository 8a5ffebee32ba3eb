// The vector run kernel in 4 lanes of AVX2; this file alone is compiled for
// AVX2 (model/sweep/CMakeLists.txt).

#include <immintrin.h>

#include "model/sweep/lane_kernel.h"

namespace modal {

typedef double Lanes4 __attribute__((vector_size(32)));
typedef float Floats4 __attribute__((vector_size(16)));
typedef long long Mask4 __attribute__((vector_size(32)));
typedef unsigned Halves4 __attribute__((vector_size(32)));

namespace {
struct Isa4 {
    using Halves = Halves4;
    static Lanes4 Fma(Lanes4 a, Lanes4 b, Lanes4 c) { return _mm256_fmadd_pd(a, b, c); }
    static unsigned Bits(Mask4 m) { return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m))); }
};
} // namespace

LaneEvents AdvanceLanesAvx2(LaneBlock& b, unsigned active, std::int64_t maxSteps)
{
    return LaneKernel<Lanes4, Floats4, Mask4, 4, Isa4>::Advance(b, active, maxSteps);
}

} // namespace modal
