#pragma once

// Depth: fields iterated far beyond the panel's Quality, and the smooth escape value of every
// sample.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "escapevalue.h"
#include "fieldkernel.h"
#include "viewstate.h"

// The limits of passes a deep field may have.
constexpr int32_t kDepthLimitMin = 20;
constexpr int32_t kDepthLimitMax = 1000000;
// The threads a deep field is iterated on (the rows are shared between them).
constexpr int kDepthThreads = 2;

// A square window sampled as SampleField samples a view: the real extent sets the step of
// both axes (SampleStep, SampleAt in field.h).
struct DepthWindow {
    double reMin = -2.0;
    double imMin = -2.0;
    double reMax = 2.0;
};

// The window of the view state.
DepthWindow WindowOf(const ViewState& state);

// The window `width` wide whose centre is re + im*i.
DepthWindow CentredWindow(double re, double im, double width);

// What the iteration of one sample left.
struct EscapeRecord {
    double passes = 0.0;    // n, the passes made (Iterate's)
    double magnitude = 0.0; // |z|^2 of the last z (Iterate's)
    bool escaped = false;   // |z|^2 >= kBailout: the next pass would stop at its head
    // For an escaping sample the smooth escape value, NaN for the others.
    double smooth = std::numeric_limits<double>::quiet_NaN();
};

// The smooth escape value of an escaping outcome: mu = n + 1 - log2(ln|z| / ln sqrt(kBailout)),
// continuous across the samples and increasing with the escape time. A |z|^2 that overflowed
// is taken as the largest double, so that mu stays finite.
double SmoothEscape(Escape escape);

// The record of one outcome.
EscapeRecord RecordOf(Escape escape);

// The records of the 151 x 151 samples of a window at one limit.
struct DepthField {
    DepthWindow window;
    int32_t limit = 0;
    std::vector<EscapeRecord> records; // sample (x, y) is records[x + 151 * y]

    const EscapeRecord& At(int x, int y) const
    {
        return records[static_cast<std::size_t>(x + kSamples * y)];
    }
    // How many samples escape.
    int Escaping() const;
};

// Told, on the calling thread, the limit being iterated and how many of the 151 rows are
// finished at it (in no particular order); returning false cancels the work.
using DepthProgress = std::function<bool(int32_t limit, int rows)>;

// Samples `window` as SampleField does and iterates every sample up to `limit` passes
// (kDepthLimitMin..kDepthLimitMax; any limit is iterated as Iterate() would). The rows are
// shared among `threads` threads, each iterating its rows with `kernel`; every record is the
// one Iterate() gives, whatever the threads and the kernel. Empty when cancelled.
std::optional<DepthField> SampleDepthField(const DepthWindow& window, int32_t limit,
                                           const DepthProgress& progress = {},
                                           int threads = kDepthThreads,
                                           const FieldKernel& kernel = BestKernel());
