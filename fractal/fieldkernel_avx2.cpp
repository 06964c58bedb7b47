/*
 * Supplies the AVX2 kernel. Avx2 wraps four-double __m256d intrinsics in the lane interface that
 * fieldkernel_simd.h expects. The template is instantiated in this unit's unnamed namespace with
 * four vectors in flight, both for iterating and, with kResume, for continuing from stored orbits.
 */
#include <immintrin.h>

#include <algorithm>

#include "fieldkernel.h"

namespace {

struct Avx2 {
    static constexpr int kLanes = 4;
    using V = __m256d;
    using Mask = __m256d;
    static V Set1(double a) { return _mm256_set1_pd(a); }
    static V Load(const double* p) { return _mm256_load_pd(p); }
    static void Store(double* p, V a) { _mm256_store_pd(p, a); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    // _CMP_GE_OQ is false for NaN, so a NaN |z|^2 never counts as escaped.
    static Mask GreaterEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static unsigned Bits(Mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
};

#include "fieldkernel_simd.h"

} // namespace

void IterateAvx2(const double* re, const double* im, std::size_t count, int32_t quality,
                 double* passes, double* magnitude, FinishedBlocks& blocks)
{
    IterateLanes<Avx2, 4>(re, im, count, quality, passes, magnitude, blocks);
}

void ResumeAvx2(const double* re, const double* im, std::size_t count, int32_t quality,
                double* passes, double* orbitX, double* orbitY, double* magnitude,
                FinishedBlocks& blocks)
{
    IterateLanes<Avx2, 4, true>(re, im, count, quality, passes, magnitude, blocks, orbitX, orbitY);
}
