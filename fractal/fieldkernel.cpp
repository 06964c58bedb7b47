#include "fieldkernel.h"

namespace {

void IterateScalar(const double* re, const double* im, std::size_t count, int16_t quality,
                   Escape* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = Iterate(re[i], im[i], quality);
    }
}

} // namespace

std::vector<NamedKernel> SupportedKernels()
{
    std::vector<NamedKernel> kernels{{"scalar", IterateScalar}, {"sse2", IterateSse2}};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back({"avx2", IterateAvx2});
    }
    if (__builtin_cpu_supports("avx512f")) {
        kernels.push_back({"avx512", IterateAvx512});
    }
    return kernels;
}

EscapeKernel ScalarKernel()
{
    return IterateScalar;
}

EscapeKernel BestKernel()
{
    static const EscapeKernel best = SupportedKernels().back().kernel;
    return best;
}
