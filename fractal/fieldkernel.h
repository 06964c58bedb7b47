#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "escapevalue.h"

// Told when the points of a field are finished, block by block: the points are cut into
// consecutive blocks of BlockPoints() points (the last may be shorter), and Finished(b) is
// called once per block, in increasing order, as soon as every outcome of block b is written.
// A kernel may already be iterating points of later blocks at that time.
class FinishedBlocks {
public:
    explicit FinishedBlocks(std::size_t blockPoints) : m_blockPoints(blockPoints) {}
    virtual ~FinishedBlocks() = default;

    std::size_t BlockPoints() const { return m_blockPoints; }
    std::size_t BlockCount(std::size_t count) const
    {
        return count / m_blockPoints + (count % m_blockPoints != 0 ? 1 : 0);
    }
    // One past the last point of block b.
    std::size_t BlockEnd(std::size_t block, std::size_t count) const
    {
        const std::size_t begin = block * m_blockPoints;
        return m_blockPoints >= count - begin ? count : begin + m_blockPoints;
    }

    virtual void Finished(std::size_t block) = 0;

private:
    std::size_t m_blockPoints;
};

// For callers that only want the outcomes: the whole run is one block, and nobody listens.
class AllAtOnce final : public FinishedBlocks {
public:
    AllAtOnce() : FinishedBlocks(std::numeric_limits<std::size_t>::max()) {}
    void Finished(std::size_t) override {}
};

// Iterates `count` points c = re[i] + im[i]*i, at most `quality` passes each (any limit up to
// 2^31 - 1), and writes each outcome to passes[i] and magnitude[i]: for every point, the very
// bits that Iterate() gives.
using IterateFunction = void (*)(const double* re, const double* im, std::size_t count,
                                 int32_t quality, double* passes, double* magnitude,
                                 FinishedBlocks& blocks);

// Writes the rounded height of `count` outcomes to heights[i]:
// RoundHalfEven(MapHeight({passes[i], magnitude[i]}, quality, linearMode)), to the bit.
using HeightsFunction = void (*)(const double* passes, const double* magnitude, std::size_t count,
                                 int16_t quality, int16_t linearMode, int32_t* heights);

// Continues `count` points as Resume() does: passes[i], orbitX[i] and orbitY[i] say where point
// i stands (all 0 for a point not yet iterated) and receive where it ends; magnitude[i]
// receives |z|^2. Every point must have made fewer than `quality` passes and not escaped
// (|z|^2 below kBailout, or NaN). For every point, the very bits that Iterate() gives.
using ResumeFunction = void (*)(const double* re, const double* im, std::size_t count,
                                int32_t quality, double* passes, double* orbitX, double* orbitY,
                                double* magnitude, FinishedBlocks& blocks);

// One way of computing a field: the iteration and the height mapping for one instruction set.
struct FieldKernel {
    const char* name;
    IterateFunction iterate;
    HeightsFunction heights;
    ResumeFunction resume;
};

// The kernels this processor can run, the scalar reference first and the fastest last.
std::vector<FieldKernel> SupportedKernels();

// The plain loops over Iterate() and MapHeight(): the reference the others are held to.
const FieldKernel& ScalarKernel();

// The fastest kernel this processor can run; chosen once.
const FieldKernel& BestKernel();

// The building blocks of the kernels, one per instruction set. Call only those the processor
// supports.
void IterateSse2(const double* re, const double* im, std::size_t count, int32_t quality,
                 double* passes, double* magnitude, FinishedBlocks& blocks);
void IterateAvx2(const double* re, const double* im, std::size_t count, int32_t quality,
                 double* passes, double* magnitude, FinishedBlocks& blocks);
void IterateAvx512(const double* re, const double* im, std::size_t count, int32_t quality,
                   double* passes, double* magnitude, FinishedBlocks& blocks);
void ResumeSse2(const double* re, const double* im, std::size_t count, int32_t quality,
                double* passes, double* orbitX, double* orbitY, double* magnitude,
                FinishedBlocks& blocks);
void ResumeAvx2(const double* re, const double* im, std::size_t count, int32_t quality,
                double* passes, double* orbitX, double* orbitY, double* magnitude,
                FinishedBlocks& blocks);
void ResumeAvx512(const double* re, const double* im, std::size_t count, int32_t quality,
                  double* passes, double* orbitX, double* orbitY, double* magnitude,
                  FinishedBlocks& blocks);
void HeightsAvx512(const double* passes, const double* magnitude, std::size_t count,
                   int16_t quality, int16_t linearMode, int32_t* heights);

// Heights one point at a time, the logarithmic ones from the threshold table.
void HeightsByTable(const double* passes, const double* magnitude, std::size_t count,
                    int16_t quality, int16_t linearMode, int32_t* heights);

// What every kernel does for Quality <= 0 (no pass at all): zero outcomes, every block reported.
void NoPasses(std::size_t count, double* passes, double* magnitude, FinishedBlocks& blocks);
