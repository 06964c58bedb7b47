/*
 * Builds the list of field kernels, and supplies the plain per-point loops that the other kernels
 * are held to. IterateScalar and ResumeScalar walk the points in block order, calling Iterate or
 * Resume on each point. Each block is reported to FinishedBlocks once its last outcome is written.
 * HeightsScalar maps each outcome through MapHeight and RoundHalfEven. SupportedKernels always
 * lists scalar and sse2, then adds avx2 and avx512 when the processor reports them, and BestKernel
 * keeps the last entry.
 */
#include "fieldkernel.h"

#include "logheight.h"

namespace {

void IterateScalar(const double* re, const double* im, std::size_t count, int32_t quality,
                   double* passes, double* magnitude, FinishedBlocks& blocks)
{
    const std::size_t blockCount = blocks.BlockCount(count);
    std::size_t i = 0;
    for (std::size_t block = 0; block < blockCount; ++block) {
        // i carries over from block to block, so each inner loop resumes where the previous one
        // ended. BlockEnd clips the last block to count: for count 10 and 4-point blocks, the ends
        // are 4, 8 and 10.
        for (const std::size_t end = blocks.BlockEnd(block, count); i < end; ++i) {
            const Escape escape = Iterate(re[i], im[i], quality);
            passes[i] = escape.passes;
            magnitude[i] = escape.magnitude;
        }
        blocks.Finished(block);
    }
}

void ResumeScalar(const double* re, const double* im, std::size_t count, int32_t quality,
                  double* passes, double* orbitX, double* orbitY, double* magnitude,
                  FinishedBlocks& blocks)
{
    const std::size_t blockCount = blocks.BlockCount(count);
    std::size_t i = 0;
    for (std::size_t block = 0; block < blockCount; ++block) {
        for (const std::size_t end = blocks.BlockEnd(block, count); i < end; ++i) {
            // Resume advances the orbit in place; its passes and z are written back so that a
            // later call can continue from there.
            Orbit orbit{passes[i], orbitX[i], orbitY[i]};
            magnitude[i] = Resume(re[i], im[i], quality, orbit).magnitude;
            passes[i] = orbit.passes;
            orbitX[i] = orbit.x;
            orbitY[i] = orbit.y;
        }
        blocks.Finished(block);
    }
}

void HeightsScalar(const double* passes, const double* magnitude, std::size_t count,
                   int16_t quality, int16_t linearMode, int32_t* heights)
{
    for (std::size_t i = 0; i < count; ++i) {
        heights[i] = RoundHalfEven(MapHeight({passes[i], magnitude[i]}, quality, linearMode));
    }
}

bool HasAvx512()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq");
}

} // namespace

void HeightsByTable(const double* passes, const double* magnitude, std::size_t count,
                    int16_t quality, int16_t linearMode, int32_t* heights)
{
    // A nonzero linearMode takes the per-point MapHeight path; only the logarithmic rule reads the
    // table.
    if (linearMode != 0) {
        HeightsScalar(passes, magnitude, count, quality, linearMode, heights);
        return;
    }
    // The logarithmic rule does not depend on Quality or the passes.
    for (std::size_t i = 0; i < count; ++i) {
        heights[i] = LogHeight(magnitude[i]);
    }
}

void NoPasses(std::size_t count, double* passes, double* magnitude, FinishedBlocks& blocks)
{
    for (std::size_t i = 0; i < count; ++i) {
        passes[i] = 0.0;
        magnitude[i] = 0.0;
    }
    // Every block is still reported, in increasing order, even though no point was iterated.
    for (std::size_t block = 0, n = blocks.BlockCount(count); block < n; ++block) {
        blocks.Finished(block);
    }
}

std::vector<FieldKernel> SupportedKernels()
{
    std::vector<FieldKernel> kernels{ScalarKernel(),
                                     {"sse2", IterateSse2, HeightsByTable, ResumeSse2}};
    // Initialises the processor feature data that the __builtin_cpu_supports calls below read.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back({"avx2", IterateAvx2, HeightsByTable, ResumeAvx2});
    }
    // Needs the F, VL and DQ subsets together.
    if (HasAvx512()) {
        kernels.push_back({"avx512", IterateAvx512, HeightsAvx512, ResumeAvx512});
    }
    return kernels;
}

const FieldKernel& ScalarKernel()
{
    static const FieldKernel scalar{"scalar", IterateScalar, HeightsScalar, ResumeScalar};
    return scalar;
}

const FieldKernel& BestKernel()
{
    // The function-local static is built on the first call, copying the last and fastest entry;
    // later calls return that same kernel.
    static const FieldKernel best = SupportedKernels().back();
    return best;
}
