#pragma once

// Fields of windows too narrow for doubles, by perturbation: one reference orbit in as many
// bits as the window needs (GNU MPFR), and every sample as a small difference from it in
// extended-exponent floats, restarted from the reference's start whenever the full orbit comes
// closer to zero than the difference (rebasing), with runs of passes skipped by bilinear
// approximation wherever its error stays below the rounding of a pass.

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bigreal.h"
#include "depth.h"
#include "wide.h"

// A window narrower than doubles can sample: its first sample reMin + imMin i and its real
// extent, in as many bits as they need. Sample (x, y) is reMin + x * step + (imMin + y * step) i,
// step = width / 151, as a field samples a window of doubles.
struct DeepWindow {
    BigReal reMin;
    BigReal imMin;
    BigReal width;
};

// The window `width` wide whose centre is re + im i, from decimals of any length; empty when
// one of them is not a decimal number or the width is not positive.
std::optional<DeepWindow> CentredDeepWindow(const std::string& re, const std::string& im,
                                            const std::string& width);

// The step between samples, width / 151, in the bits of the window (BitsForWidth).
BigReal StepOf(const DeepWindow& window);

// The i-th sample along an axis from its first, first + i * step, in the bits of both.
BigReal SampleAt(const BigReal& first, const BigReal& step, long i);

// The bits that the samples of a window `width` wide need: the step between them keeps 64 bits
// of its own at any point within 2 of 0.
long BitsForWidth(const BigReal& width);

// The orbit of the reference point, z <- z^2 + c from z = 0, rounded to doubles: entry n is
// z after n passes. It ends at `limit` passes or at the first z whose |z|^2 reaches the bailout,
// whichever comes first, so it holds at most limit + 1 entries.
struct ReferenceOrbit {
    std::vector<std::complex<double>> z;
};
ReferenceOrbit ComputeReference(const BigReal& re, const BigReal& im, int32_t limit);
// The same, asking `carryOn` every 1,024 passes whether to go on: empty when it answers false.
std::optional<ReferenceOrbit> ComputeReference(const BigReal& re, const BigReal& im, int32_t limit,
                                               const std::function<bool()>& carryOn);

// One run of passes that bilinear approximation stands for: from reference pass m, a
// difference dz becomes a * dz + b * dc after `length` passes, wherever |dz| < radius.
struct BlaStep {
    WideComplex a;
    WideComplex b;
    WideReal radiusSquared;
    int32_t length = 0;
};

// The same run in doubles, for fields whose differences stay within their range; a run whose
// factors leave it has no radius.
struct BlaStepDouble {
    std::complex<double> a;
    std::complex<double> b;
    double radiusSquared = 0.0;
    int32_t length = 0;
};

// The runs for one reference orbit and the largest |dc| of a field: on level k, the runs of 2^k
// passes from the reference passes 1 + j 2^k. A single pass from m is dz <- 2 Z_m dz + dz^2 + dc;
// it is taken as linear while |dz| < kBlaPrecision * |2 Z_m|, where the dropped dz^2 is smaller
// than the rounding of the term kept. Two runs x then y make the run a = a_y a_x,
// b = a_y b_x + b_y, valid while dz is within x's radius and x's result within y's:
// radius = min(r_x, (r_y - |b_x| max|dc|) / |a_x|), or none when that is not positive.
constexpr double kBlaPrecision = 0x1p-53;
class BlaTable {
public:
    BlaTable(const ReferenceOrbit& orbit, WideReal largestDc);

    // The longest run from reference pass m, at most `passes` long, valid for |dz|^2 = dzNorm;
    // none at m = 0 (the pass after a rebase is made in full).
    const BlaStep* Find(int32_t m, WideReal dzNorm, int64_t passes) const;
    const BlaStepDouble* Find(int32_t m, double dzNorm, int64_t passes) const;

private:
    template <typename Step, typename Norm>
    static const Step* FindIn(const std::vector<std::vector<Step>>& levels, int32_t m, Norm dzNorm,
                              int64_t passes);

    std::vector<std::vector<BlaStep>> m_levels;
    std::vector<std::vector<BlaStepDouble>> m_doubleLevels;
};

// What the perturbed iteration of a field did.
struct DeepStatistics {
    long bits = 0;                 // of the reference point
    int64_t referencePasses = 0;   // of the last reference
    double referenceSeconds = 0.0; // of all references
    int referenceChanges = 0;      // to a sample that outlasted the reference before
    int64_t passes = 0;            // of all samples, made and skipped
    int64_t skipped = 0;           // passes that bilinear approximation stood for
    // Passes made one by one (not skipped): what a field costs.
    int64_t Made() const { return passes - skipped; }
};

// The outcome of the sample reference + dc, as Iterate() defines it (the passes made, and
// |z|^2 of the last z), by perturbation of `orbit`, skipping with `table`. `skipped` gains the
// passes skipped. The differences are extended-exponent floats, or doubles where `inDoubles`
// (for a dc whose field's step is well within the range of doubles: kDoubleStepLeast).
constexpr double kDoubleStepLeast = 1e-280;
Escape PerturbedEscape(const ReferenceOrbit& orbit, const BlaTable& table, WideComplex dc,
                       int32_t limit, int64_t& skipped, bool inDoubles = false);

// Samples `window` and iterates every sample up to `limit` passes by perturbation of the orbit
// of sample (75, 75), the rows shared among `threads` threads. Where a sample outlasts the
// reference, its passes after the reference's end are not exact, so the sample that lasted
// longest becomes the reference and the field is iterated again (up to 3 times). The records are
// those of a field of doubles (depth.h); the field's `window` holds the nearest doubles, for what
// reads it. Empty when cancelled.
std::optional<DepthField> SampleDeepField(const DeepWindow& window, int32_t limit,
                                          const DepthProgress& progress = {},
                                          int threads = kDepthThreads,
                                          DeepStatistics* statistics = nullptr);

// Automatic depth for a deep window, by ChooseDepth()'s rule: the field at kAutoDepthStart
// passes, then at twice the limit (the last step ends at `maxLimit`) until a doubling has
// settled (DepthSettled), every sample escapes, or the passes made one by one (not skipped) of
// the next field could pass what is left of `passBudget`, reckoned as the last field's made
// passes times two. `statistics` gets the last field's; `passes` all made passes together.
// Empty when cancelled.
std::optional<DepthChoice>
ChooseDeepDepth(const DeepWindow& window, int64_t passBudget = kAutoDepthPasses,
                int32_t maxLimit = kDepthLimitMax, const DepthProgress& progress = {},
                int threads = kDepthThreads, DeepStatistics* statistics = nullptr);
