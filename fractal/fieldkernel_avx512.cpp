#include <immintrin.h>

#include "fieldkernel.h"

namespace {

struct Avx512 {
    static constexpr int kLanes = 8;
    using V = __m512d;
    using Mask = __mmask8;
    static V Set1(double a) { return _mm512_set1_pd(a); }
    static V Load(const double* p) { return _mm512_load_pd(p); }
    static void Store(double* p, V a) { _mm512_store_pd(p, a); }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static Mask GreaterEqual(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    static Mask Or(Mask a, Mask b) { return static_cast<Mask>(a | b); }
    static unsigned Bits(Mask m) { return m; }
};

#include "fieldkernel_simd.h"

} // namespace

void IterateAvx512(const double* re, const double* im, std::size_t count, int16_t quality,
                   Escape* out)
{
    IterateLanes<Avx512, 4>(re, im, count, quality, out);
}
