#pragma once

// Depth and relief: fields iterated far beyond the panel's Quality, the smooth escape value of
// every sample, a height rule over it (relief), the limit chosen from the field itself
// (automatic depth), and the field as CSV.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "escapevalue.h"
#include "fieldkernel.h"
#include "planewindow.h"
#include "settings.h"
#include "viewstate.h"

// The limits of passes a deep field may have, kDepthLimitMin..kDepthLimitMax, and automatic
// depth's first try, kAutoDepthStart, which it doubles, are settings (settings.h).
// Automatic depth stops once a doubling changes fewer than this share of the samples, and
// fewer than kAutoDepthSettledEscaping of those that escape: while only a few have escaped,
// a doubling that adds a few more has not settled.
constexpr double kAutoDepthSettled = 0.001;
constexpr double kAutoDepthSettledEscaping = 0.01;
// The passes automatic depth may spend, all samples and tries together: about one second of
// both cores of the machine it was measured on (bench/bench_depth prints the rate).
constexpr int64_t kAutoDepthPasses = 4'000'000'000;
// Whether a doubling of the limit has settled: it changed the escaping or not of `changed`
// samples, where `escaping` escape at the doubled limit.
bool DepthSettled(std::size_t changed, std::size_t escaping);
// The threads a deep field is iterated on (the rows are shared between them).
constexpr int kDepthThreads = 2;

// The relief rule: escaping samples from kReliefLow to kReliefHigh, the others kReliefInside.
constexpr int32_t kReliefLow = 30;
constexpr int32_t kReliefHigh = 245;
constexpr int32_t kReliefInside = 250;
// The steepest the relief rises: heights per unit of the smooth value.
constexpr double kReliefSteepest = 16.0;
// The share of the escaping samples, at each end of their smooth values, that the relief
// leaves out of its range (they stand at kReliefLow or kReliefHigh).
constexpr double kReliefOutliers = 0.001;

// The window `width` wide whose centre is re + im*i.
PlaneWindow CentredWindow(double re, double im, double width);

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
    PlaneWindow window;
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
std::optional<DepthField> SampleDepthField(const PlaneWindow& window, int32_t limit,
                                           const DepthProgress& progress = {},
                                           int threads = kDepthThreads,
                                           const FieldKernel& kernel = BestKernel());

// The limit that automatic depth chose and the field at it.
struct DepthChoice {
    DepthField field;
    // Whether the last doubling settled (or every sample escaped, so that none could change);
    // false when the passes or the largest limit ran out first.
    bool settled = false;
    int64_t passes = 0; // passes made, all tries together
};

// Chooses the limit for `window` from its field: iterates every sample up to kAutoDepthStart
// passes, then doubles the limit (the last step ends at `maxLimit`) until a doubling changes
// the escaping or not of fewer than kAutoDepthSettled of the samples and fewer than
// kAutoDepthSettledEscaping of those that escape (so not while none escapes). A deeper try goes
// on from where the samples that did not escape stand (Resume()); those that escaped keep
// their records, which no deeper limit changes. So every pass is made once, and the field is
// the very one SampleDepthField gives at the chosen limit. A doubling is begun only if its
// passes, at most the samples still inside times the passes it adds, fit in what is left of
// `passBudget`: the choice is the same on any machine. Empty when cancelled.
std::optional<DepthChoice>
ChooseDepth(const PlaneWindow& window, int64_t passBudget = kAutoDepthPasses,
            int32_t maxLimit = kDepthLimitMax, const DepthProgress& progress = {},
            int threads = kDepthThreads, const FieldKernel& kernel = BestKernel());

// The relief rule: a height 0..255 for every sample (x + 151 * y), from the smooth values of
// the escaping samples of this window. Let lo and hi be the smooth values that leave
// kReliefOutliers of the escaping samples below and above them, d = mu - lo, R = hi - lo:
//   - a sample that does not escape stands at kReliefInside;
//   - if R * kReliefSteepest > kReliefHigh - kReliefLow:
//       kReliefLow + (kReliefHigh - kReliefLow) * ln(1 + d/s) / ln(1 + R/s),
//     s chosen so that the slope at lo is kReliefSteepest: the many samples that escape early
//     get most of the heights, the few that escape late (a heavy tail) are drawn together;
//   - otherwise (a narrow range) kReliefLow + kReliefSteepest * d: a gentle slope, not a
//     stretch that would turn small differences into cliffs;
// clamped to kReliefLow..kReliefHigh and rounded half to even. So the heights never fall as mu
// grows, the earliest escape stands at kReliefLow (250 - 30 of the heights are used wherever
// both kinds of samples meet), and two samples less than 1 apart in mu are at most
// kReliefSteepest + 1 apart in height.
std::vector<int32_t> ReliefHeights(const DepthField& field);

// The relief heights in the height grid the landscape is drawn from (cells 0..150 each way).
void StoreRelief(const DepthField& field, HeightGrid& grid);

// The heights of the calculation mode at the field's own limit: for every sample (x + 151 * y)
// RoundHalfEven(MapHeight(its outcome, field.limit, linearMode)), as the panel's rule gives
// them at a Quality of that limit.
std::vector<int32_t> ModeHeights(const DepthField& field, int16_t linearMode);

// The heights a field is drawn with: relief, or the calculation mode at the field's limit.
std::vector<int32_t> DepthHeights(const DepthField& field, bool relief, int16_t linearMode);

// Which samples of the field did not escape within its limit (EscapeRecord::escaped is false).
void StoreAtLimit(const DepthField& field, LimitGrid& grid);

// The passes each sample of the field made (EscapeRecord::passes).
void StorePasses(const DepthField& field, PassGrid& grid);

// Heights of the samples (x + 151 * y) in the height grid (cells 0..150 each way).
void StoreHeights(const std::vector<int32_t>& heights, HeightGrid& grid);

// The field as CSV: the line "# limit N", the header "row,column,re,im,escape,smooth,height",
// then one line per sample, row by row: the row (y) and column (x), re and im in the shortest
// decimals that read back to the very doubles sampled, the passes made and the smooth value
// (both empty when the sample does not escape within the limit), and heights[x + 151 * y].
std::string DepthCsv(const DepthField& field, const std::vector<int32_t>& heights);

// The same, with re and im of sample (x, y) written by `coordinates` ("re,im", appended).
using SampleCoordinates = std::function<void(std::string& out, int x, int y)>;
std::string DepthCsv(const DepthField& field, const std::vector<int32_t>& heights,
                     const SampleCoordinates& coordinates);

// The same with the relief heights.
std::string DepthCsv(const DepthField& field);
