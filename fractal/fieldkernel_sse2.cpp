/*
 * Supplies the two-lane SSE2 double operations and instantiates the shared lane template from
 * fieldkernel_simd.h with them. The template is included inside the anonymous namespace, so its
 * instantiations stay local to this file. IterateSse2 and ResumeSse2 are the outside entry points.
 * Both pass 6 to the template, and ResumeSse2 also passes true along with its orbitX and orbitY
 * buffers.
 */
#include <immintrin.h>

#include <algorithm>

#include "fieldkernel.h"

namespace {

struct Sse2 {
    static constexpr int kLanes = 2;
    using V = __m128d;
    using Mask = __m128d;
    static V Set1(double a) { return _mm_set1_pd(a); }
    // Load and Store use the aligned intrinsics, so every pointer handed to them must be 16-byte
    // aligned.
    static V Load(const double* p) { return _mm_load_pd(p); }
    static void Store(double* p, V a) { _mm_store_pd(p, a); }
    static V Add(V a, V b) { return _mm_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
    static Mask GreaterEqual(V a, V b) { return _mm_cmpge_pd(a, b); } // false for NaN
    // Bit 0 is lane 0 and bit 1 is lane 1, so the result is 0 to 3; for example, both lanes set
    // gives 3.
    static unsigned Bits(Mask m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
};

#include "fieldkernel_simd.h"

} // namespace

void IterateSse2(const double* re, const double* im, std::size_t count, int32_t quality,
                 double* passes, double* magnitude, FinishedBlocks& blocks)
{
    IterateLanes<Sse2, 6>(re, im, count, quality, passes, magnitude, blocks);
}

void ResumeSse2(const double* re, const double* im, std::size_t count, int32_t quality,
                double* passes, double* orbitX, double* orbitY, double* magnitude,
                FinishedBlocks& blocks)
{
    IterateLanes<Sse2, 6, true>(re, im, count, quality, passes, magnitude, blocks, orbitX, orbitY);
}
