/*
 * Samples a view window on the 151 x 151 grid and turns each point's escape outcome into a stored
 * height. SampleField fills per-thread buffers with the sample coordinates, hands them to the
 * kernel's iterate, and the kernel calls StoreRows::Finished as each block of rows is done. That
 * method maps the block's passes and magnitudes to heights in the ViewState and then tells the
 * caller how many rows are stored.
 */
#include "field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr std::size_t kPoints = std::size_t{kSamples} * kSamples;

// The samples of one field and their outcomes, point x + 151 * y. One field is made at a time
// per thread, so the buffers are kept rather than allocated for every field.
struct FieldBuffers {
    std::array<double, kPoints> re;
    std::array<double, kPoints> im;
    std::array<double, kPoints> passes;
    std::array<double, kPoints> magnitude;
};

FieldBuffers& Buffers()
{
    // Created on a thread's first call and kept for that thread's life; the four arrays of 22801
    // doubles sit on the heap rather than the stack.
    static thread_local const std::unique_ptr<FieldBuffers> buffers =
        std::make_unique<FieldBuffers>();
    return *buffers;
}

// Stores the heights of each block of rows as soon as the block is finished, then tells.
class StoreRows final : public FinishedBlocks {
public:
    // The base class counts blocks in points, so a block of 10 rows is 1510 points.
    StoreRows(ViewState& state, int rowsPerBlock, const RowsStored& stored,
              const FieldKernel& kernel, const FieldBuffers& buffers)
        : FinishedBlocks(std::size_t(rowsPerBlock) * kSamples), m_state(state),
          m_rowsPerBlock(rowsPerBlock), m_stored(stored), m_kernel(kernel), m_buffers(buffers)
    {
    }

    void Finished(std::size_t block) override
    {
        const int firstRow = static_cast<int>(block) * m_rowsPerBlock;
        // The last block may be short: with 10 rows per block, block 15 starts at row 150 and ends
        // at 151, not 160.
        const int endRow = std::min(firstRow + m_rowsPerBlock, kSamples);
        for (int y = firstRow; y < endRow; ++y) {
            const std::size_t first = std::size_t{kSamples} * static_cast<std::size_t>(y);
            m_kernel.heights(m_buffers.passes.data() + first, m_buffers.magnitude.data() + first,
                             kSamples, m_state.Quality, m_state.LinearMode,
                             &m_state.HeightField(0, y));
        }
        if (m_stored) {
            m_stored(endRow);
        }
    }

private:
    ViewState& m_state;
    int m_rowsPerBlock;
    const RowsStored& m_stored;
    const FieldKernel& m_kernel;
    const FieldBuffers& m_buffers;
};

} // namespace

bool SamplesIncrease(double first, double step)
{
    for (int i = 1; i < kSamples; ++i) {
        // The negated comparison also rejects NaN samples.
        if (!(SampleAt(first, step, i) > SampleAt(first, step, i - 1))) {
            return false;
        }
    }
    return true;
}

bool ShowableWindow(double reMin, double reMax, double imMin, double imMax)
{
    const double width = reMax - reMin;
    // Finite bounds can still give an infinite width, e.g. -1e308 to 1e308, which would make the
    // step infinite.
    if (!std::isfinite(reMin) || !std::isfinite(reMax) || !std::isfinite(imMin) ||
        !std::isfinite(imMax) || !std::isfinite(width)) {
        return false;
    }
    const double step = SampleStep(reMin, reMax);
    return SamplesIncrease(reMin, step) && SamplesIncrease(imMin, step);
}

void SampleField(ViewState& state, int rowsPerBlock, const RowsStored& stored,
                 const FieldKernel& kernel)
{
    FieldBuffers& buffers = Buffers();
    const double step = SampleStep(state.ReMin, state.ReMax); // both axes
    for (int x = 0; x < kSamples; ++x) {
        buffers.re[static_cast<std::size_t>(x)] = SampleAt(state.ReMin, step, x);
    }
    for (int y = 0; y < kSamples; ++y) {
        // Row 0 was filled by the loop above; the other rows copy it.
        if (y > 0) { // every row samples the same real parts
            std::copy_n(buffers.re.begin(), kSamples,
                        buffers.re.begin() + std::ptrdiff_t{kSamples} * y);
        }
        std::fill_n(buffers.im.begin() + std::ptrdiff_t{kSamples} * y, kSamples,
                    SampleAt(state.ImMin, step, y));
    }
    StoreRows rows(state, rowsPerBlock, stored, kernel, buffers);
    kernel.iterate(buffers.re.data(), buffers.im.data(), kPoints, state.Quality,
                   buffers.passes.data(), buffers.magnitude.data(), rows);
}
