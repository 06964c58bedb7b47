// The AVX-512 kernel: 8 lanes per vector, six vectors in flight. A lane whose point escapes
// is frozen (its z is no longer updated, so its |z|^2 stays put) and every lane notes the last
// pass it made; the lanes are looked at only every few passes, or when some point reaches
// Quality, and then every finished lane of a vector is stored and refilled at once with the
// scatter and expand instructions. The operations per lane and their order are those of
// Iterate(), so the outcome is bit for bit the same. Resuming, a lane starts from the point's
// orbit, its start moved back by the passes the point had made, and leaves its last z there.

// GCC 12's AVX-512 header starts many intrinsics from a deliberately undefined vector, which
// -Wmaybe-uninitialized reports wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "fieldkernel.h"
#include "logheight.h"

namespace {

constexpr int kVectors = 6;
constexpr int kLanes = 8;
constexpr int kSlots = kVectors * kLanes;
constexpr int kPassesPerLook = 8; // a frozen lane waits at most this many passes
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

// The lowest `keep` set bits of `mask`.
__mmask8 LowestBits(__mmask8 mask, unsigned keep)
{
    unsigned bits = mask;
    unsigned kept = 0;
    for (unsigned i = 0; i < keep; ++i) {
        const unsigned lowest = bits & (0u - bits);
        kept |= lowest;
        bits ^= lowest;
    }
    return static_cast<__mmask8>(kept);
}

unsigned Count(__mmask8 mask)
{
    return static_cast<unsigned>(std::popcount(static_cast<unsigned>(mask)));
}

template <bool kResume>
void Lanes(const double* re, const double* im, std::size_t count, int32_t quality, double* passes,
           double* magnitude, FinishedBlocks& blocks, double* orbitX, double* orbitY)
{
    if (quality <= 0 || count == 0) {
        NoPasses(count, passes, magnitude, blocks);
        return;
    }
    const __m512d two = _mm512_set1_pd(2.0);
    const __m512d bailout = _mm512_set1_pd(kBailout);
    const __m512d zero = _mm512_setzero_pd();
    const __m512d never = _mm512_set1_pd(std::numeric_limits<double>::infinity());
    const __m512d qualityPasses = _mm512_set1_pd(static_cast<double>(quality));
    const __m512i laneNumber = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i noPoint = _mm512_set1_epi64(std::numeric_limits<int64_t>::max());

    // In registers, per lane: z and the squares of z, and whether the lane still runs.
    __m512d x[kVectors], y[kVectors], xx[kVectors], yy[kVectors];
    __mmask8 run[kVectors];
    // In memory: c, read by the passes; and, touched when lanes change, the point's index, the
    // pass before its first (infinite when the lane is idle, so it never reaches Quality) and
    // the last pass it made.
    alignas(64) double cr[kSlots];
    alignas(64) double ci[kSlots];
    alignas(64) int64_t point[kSlots];
    alignas(64) double start[kSlots];
    alignas(64) double made[kSlots];
    // Every loop over the vectors is unrolled, so that the arrays above live in registers.
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        x[v] = y[v] = xx[v] = yy[v] = zero;
        _mm512_store_pd(cr + v * kLanes, zero);
        _mm512_store_pd(ci + v * kLanes, zero);
        run[v] = 0xFF;
        _mm512_store_si512(point + v * kLanes, noPoint);
        _mm512_store_pd(start + v * kLanes, never);
        _mm512_store_pd(made + v * kLanes, zero);
    }

    uint64_t pass = 0;
    __m512d passCount = zero; // pass, in every lane
    // Every lane runs at the first pass of a look (the lanes that finished before it were
    // refilled), so `made` is noted relative to the look: 1 to kPassesPerLook.
    alignas(64) static constexpr double kPassInLook[kPassesPerLook][kLanes] = {
        {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3},
        {4, 4, 4, 4, 4, 4, 4, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6, 6, 6},
        {7, 7, 7, 7, 7, 7, 7, 7}, {8, 8, 8, 8, 8, 8, 8, 8}};
    uint64_t nextDeadline = kNever;
    std::size_t next = 0;   // the next point to take
    std::size_t active = 0; // lanes with a point
    std::size_t reported = 0;
    const std::size_t blockCount = blocks.BlockCount(count);

    // Lanes `free` of vector v take the next points, or go idle when there are none.
    auto refill = [&](int v, __mmask8 free) __attribute__((always_inline))
    {
        const unsigned wanted = Count(free);
        const auto taken = static_cast<unsigned>(std::min<std::size_t>(wanted, count - next));
        const __mmask8 load = taken == wanted ? free : LowestBits(free, taken);
        const int at = v * kLanes;
        __m512d newCr = _mm512_mask_expandloadu_pd(_mm512_load_pd(cr + at), load, re + next);
        __m512d newCi = _mm512_mask_expandloadu_pd(_mm512_load_pd(ci + at), load, im + next);
        const __m512i numbers =
            _mm512_add_epi64(_mm512_set1_epi64(static_cast<int64_t>(next)), laneNumber);
        _mm512_mask_store_epi64(point + at, load, _mm512_maskz_expand_epi64(load, numbers));
        // Resuming, the passes the points had made: their start lies that far back.
        __m512d before = zero;
        if constexpr (kResume) {
            before = _mm512_maskz_expandloadu_pd(load, passes + next);
            _mm512_mask_store_pd(start + at, load, _mm512_sub_pd(passCount, before));
        } else {
            _mm512_mask_store_pd(start + at, load, passCount);
        }
        if (taken != wanted) {
            const auto idle = static_cast<__mmask8>(free & ~load);
            newCr = _mm512_mask_mov_pd(newCr, idle, zero);
            newCi = _mm512_mask_mov_pd(newCi, idle, zero);
            _mm512_mask_store_epi64(point + at, idle, noPoint);
            _mm512_mask_store_pd(start + at, idle, never);
        }
        _mm512_store_pd(cr + at, newCr);
        _mm512_store_pd(ci + at, newCi);
        x[v] = _mm512_mask_mov_pd(x[v], free, zero);
        y[v] = _mm512_mask_mov_pd(y[v], free, zero);
        xx[v] = _mm512_mask_mov_pd(xx[v], free, zero);
        yy[v] = _mm512_mask_mov_pd(yy[v], free, zero);
        if constexpr (kResume) {
            const __m512d x0 = _mm512_maskz_expandloadu_pd(load, orbitX + next);
            const __m512d y0 = _mm512_maskz_expandloadu_pd(load, orbitY + next);
            x[v] = _mm512_mask_mov_pd(x[v], load, x0);
            y[v] = _mm512_mask_mov_pd(y[v], load, y0);
            xx[v] = _mm512_mask_mov_pd(xx[v], load, _mm512_mul_pd(x0, x0));
            yy[v] = _mm512_mask_mov_pd(yy[v], load, _mm512_mul_pd(y0, y0));
        }
        run[v] = static_cast<__mmask8>(run[v] | free);
        next += taken;
        active += taken;
        if (taken > 0) {
            if constexpr (kResume) { // the point that had made the most passes ends first
                const auto most = static_cast<uint64_t>(_mm512_mask_reduce_max_pd(load, before));
                nextDeadline =
                    std::min(nextDeadline, pass + (static_cast<uint64_t>(quality) - most));
            } else {
                nextDeadline = std::min(nextDeadline, pass + static_cast<uint64_t>(quality));
            }
        }
    };

    // The index of the oldest point still in a lane.
    auto oldestPoint = [&] {
        __m512i lowest = _mm512_load_si512(point);
        for (int v = 1; v < kVectors; ++v) {
            lowest = _mm512_min_epi64(lowest, _mm512_load_si512(point + v * kLanes));
        }
        return static_cast<uint64_t>(_mm512_reduce_min_epi64(lowest));
    };

    // The outcomes of the `finished` lanes of vector v: the passes from the one before its
    // first to the last it made, and |z|^2.
    auto storeOutcomes = [&](int v, __mmask8 finished, __m512d lookStart)
        __attribute__((always_inline))
    {
        const int at = v * kLanes;
        const __m512i index = _mm512_load_si512(point + at);
        const __m512d last = _mm512_add_pd(lookStart, _mm512_load_pd(made + at));
        const __m512d n = _mm512_sub_pd(last, _mm512_load_pd(start + at));
        const __m512d m = _mm512_add_pd(xx[v], yy[v]);
        const auto first = static_cast<std::size_t>(point[at]);
        if (finished == 0xFF &&
            _mm512_cmpeq_epi64_mask(
                index, _mm512_add_epi64(_mm512_set1_epi64(point[at]), laneNumber)) == 0xFF) {
            // Eight points in a row, as when a whole vector reaches Quality together.
            _mm512_storeu_pd(passes + first, n);
            _mm512_storeu_pd(magnitude + first, m);
            if constexpr (kResume) {
                _mm512_storeu_pd(orbitX + first, x[v]);
                _mm512_storeu_pd(orbitY + first, y[v]);
            }
        } else {
            _mm512_mask_i64scatter_pd(passes, finished, index, n, 8);
            _mm512_mask_i64scatter_pd(magnitude, finished, index, m, 8);
            if constexpr (kResume) {
                _mm512_mask_i64scatter_pd(orbitX, finished, index, x[v], 8);
                _mm512_mask_i64scatter_pd(orbitY, finished, index, y[v], 8);
            }
        }
    };

    // After the deadline: the next one is that of the earliest start among the lanes.
    auto renewDeadline = [&] {
        __m512d earliest = _mm512_load_pd(start);
        for (int v = 1; v < kVectors; ++v) {
            earliest = _mm512_min_pd(earliest, _mm512_load_pd(start + v * kLanes));
        }
        const double soonest = _mm512_reduce_min_pd(earliest); // infinite when all are idle
        if (soonest != std::numeric_limits<double>::infinity()) {
            if constexpr (kResume) { // a start may lie before the first pass of this call
                nextDeadline = std::min(
                    nextDeadline, static_cast<uint64_t>(soonest + static_cast<double>(quality)));
            } else {
                nextDeadline = std::min(nextDeadline, static_cast<uint64_t>(soonest) +
                                                          static_cast<uint64_t>(quality));
            }
        }
    };

    // A block is finished once all its points have been taken and none is still in a lane:
    // every outcome of it is stored. Blocks are reported in order.
    auto reportFinishedBlocks = [&] {
        while (reported < blockCount && next >= blocks.BlockEnd(reported, count) &&
               oldestPoint() >= blocks.BlockEnd(reported, count)) {
            blocks.Finished(reported++);
        }
    };

#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        refill(v, 0xFF);
    }

    while (active > 0) {
        // The passes: up to kPassesPerLook over every vector, ending at the deadline. A lane
        // whose point escapes is frozen by its run mask (its z, hence its |z|^2, stays put) and
        // every lane notes the last pass it made, so the lanes are looked at only after a look.
        const __m512d lookStart = passCount;
        bool deadlineReached = false;
#pragma GCC unroll 8
        for (int p = 0; p < kPassesPerLook; ++p) {
            ++pass;
            const __m512d passInLook = _mm512_load_pd(kPassInLook[p]);
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) {
                // Frozen lanes keep z, hence the very same squares.
                const __m512d newY =
                    _mm512_mask_add_pd(y[v], run[v], _mm512_mul_pd(_mm512_mul_pd(two, x[v]), y[v]),
                                       _mm512_load_pd(ci + v * kLanes));
                const __m512d newX = _mm512_mask_add_pd(x[v], run[v], _mm512_sub_pd(xx[v], yy[v]),
                                                        _mm512_load_pd(cr + v * kLanes));
                x[v] = newX;
                y[v] = newY;
                xx[v] = _mm512_mul_pd(newX, newX);
                yy[v] = _mm512_mul_pd(newY, newY);
                _mm512_mask_store_pd(made + v * kLanes, run[v], passInLook);
                // The next pass stops at its head: the lane escapes. NaN keeps running.
                run[v] = _mm512_cmp_pd_mask(_mm512_add_pd(xx[v], yy[v]), bailout, _CMP_NGE_UQ);
            }
            if (pass == nextDeadline) {
                deadlineReached = true;
                break;
            }
        }
        passCount = _mm512_set1_pd(static_cast<double>(pass));
        // Nothing can have finished while every lane still runs and the deadline is ahead.
        __mmask8 allRun = run[0];
#pragma GCC unroll 8
        for (int v = 1; v < kVectors; ++v) {
            allRun = _kand_mask8(allRun, run[v]);
        }
        if (!deadlineReached && allRun == 0xFF) {
            continue;
        }

        // The harvest: every finished lane (escaped, or at Quality when the deadline was
        // reached) stores its outcome and takes the next point.
        if (deadlineReached) {
            nextDeadline = kNever;
        }
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            const int at = v * kLanes;
            auto finished = static_cast<__mmask8>(~run[v]);
            if (deadlineReached) {
                const __m512d deadline = _mm512_add_pd(_mm512_load_pd(start + at), qualityPasses);
                finished |= _mm512_cmp_pd_mask(deadline, passCount, _CMP_LE_OQ);
            }
            if (finished == 0) {
                continue;
            }
            storeOutcomes(v, finished, lookStart);
            active -= Count(finished);
            refill(v, finished);
        }
        if (deadlineReached) {
            renewDeadline();
        }
        reportFinishedBlocks();
    }
}

} // namespace

void IterateAvx512(const double* re, const double* im, std::size_t count, int32_t quality,
                   double* passes, double* magnitude, FinishedBlocks& blocks)
{
    Lanes<false>(re, im, count, quality, passes, magnitude, blocks, nullptr, nullptr);
}

void ResumeAvx512(const double* re, const double* im, std::size_t count, int32_t quality,
                  double* passes, double* orbitX, double* orbitY, double* magnitude,
                  FinishedBlocks& blocks)
{
    Lanes<true>(re, im, count, quality, passes, magnitude, blocks, orbitX, orbitY);
}

void HeightsAvx512(const double* passes, const double* magnitude, std::size_t count,
                   int16_t quality, int16_t linearMode, int32_t* heights)
{
    const __m512d ceiling = _mm512_set1_pd(kHeightCeiling);
    const __m512d offset = _mm512_set1_pd(kHeightOffset);
    const __m512d perPass = _mm512_set1_pd(kLinearSpan / quality);
    const LogTable& table = LogHeightTable();
    const __m512d lowest = _mm512_set1_pd(table.thresholds[1]);
    const __m512d highest = _mm512_set1_pd(table.thresholds[255]);
    const __m512i firstBucket = _mm512_set1_epi64(static_cast<int64_t>(table.firstBucket));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i top = _mm256_set1_epi32(255);

    for (std::size_t i = 0; i < count; i += kLanes) {
        const __mmask8 lanes =
            count - i >= kLanes ? __mmask8(0xFF) : __mmask8((1u << (count - i)) - 1);
        __m256i height;
        if (linearMode != 0) {
            __m512d v = _mm512_add_pd(
                _mm512_mul_pd(perPass, _mm512_maskz_loadu_pd(lanes, passes + i)), offset);
            v = _mm512_mask_mov_pd(v, _mm512_cmp_pd_mask(v, ceiling, _CMP_GT_OQ), ceiling);
            v = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_GE_OQ),
                                    v);     // also NaN
            height = _mm512_cvtpd_epi32(v); // rounds to nearest, a half to even
        } else {
            const __m512d m = _mm512_maskz_loadu_pd(lanes, magnitude + i);
            const __mmask8 inTable = _mm512_cmp_pd_mask(m, lowest, _CMP_GE_OQ) &
                                     _mm512_cmp_pd_mask(m, highest, _CMP_LT_OQ);
            const __m512i bucket = _mm512_sub_epi64(
                _mm512_srli_epi64(_mm512_castpd_si512(m), LogTable::kBucketShift), firstBucket);
            height = _mm512_mask_i64gather_epi32(_mm256_setzero_si256(), inTable, bucket,
                                                 table.base.data(), 4);
            const __m512d inside = _mm512_mask_i64gather_pd(_mm512_setzero_pd(), inTable, bucket,
                                                            table.inside.data(), 8);
            height = _mm256_mask_add_epi32(
                height, inTable & _mm512_cmp_pd_mask(m, inside, _CMP_GE_OQ), height, one);
            height = _mm256_mask_mov_epi32(height, _mm512_cmp_pd_mask(m, highest, _CMP_GE_OQ), top);
        }
        _mm256_mask_storeu_epi32(heights + i, lanes, height);
    }
}
