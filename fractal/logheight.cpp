#include "logheight.h"

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "escapevalue.h"

namespace {

int32_t ReferenceHeight(double magnitude)
{
    return RoundHalfEven(MapHeight(Escape{0.0, magnitude}, 1, 0));
}

// Buckets of the positive doubles by exponent and the top 7 bits of the mantissa: one bucket
// spans at most 0.16 height units, so it holds at most one threshold.
constexpr int kBucketShift = 45;

struct Table {
    std::array<double, 256> thresholds{};  // [k]: smallest m with height >= k; [0] unused
    uint64_t firstBucket = 0;
    std::vector<int32_t> base;    // height at the start of each bucket
    std::vector<double> inside;   // the threshold inside the bucket, or +inf

    Table()
    {
        for (int k = 1; k <= 255; ++k) {
            // Positive doubles are ordered like their bit patterns.
            uint64_t low = 0, high = std::bit_cast<uint64_t>(HUGE_VAL);
            while (low < high) {
                const uint64_t mid = low + (high - low) / 2;
                if (ReferenceHeight(std::bit_cast<double>(mid)) >= k) {
                    high = mid;
                } else {
                    low = mid + 1;
                }
            }
            thresholds[k] = std::bit_cast<double>(low);
        }
        firstBucket = std::bit_cast<uint64_t>(thresholds[1]) >> kBucketShift;
        const uint64_t lastBucket = std::bit_cast<uint64_t>(thresholds[255]) >> kBucketShift;
        int k = 1;
        for (uint64_t bucket = firstBucket; bucket <= lastBucket; ++bucket) {
            const double start = std::bit_cast<double>(bucket << kBucketShift);
            while (k <= 255 && thresholds[k] <= start) {
                ++k;
            }
            base.push_back(k - 1);
            const double end = std::bit_cast<double>((bucket + 1) << kBucketShift);
            inside.push_back(k <= 255 && thresholds[k] < end ? thresholds[k] : HUGE_VAL);
        }
    }
};

const Table& Thresholds()
{
    static const Table table;
    return table;
}

} // namespace

int32_t LogHeight(double magnitude)
{
    const Table& table = Thresholds();
    if (!(magnitude >= table.thresholds[1])) {
        return 0;  // also NaN
    }
    if (magnitude >= table.thresholds[255]) {
        return 255;
    }
    const std::size_t bucket = (std::bit_cast<uint64_t>(magnitude) >> kBucketShift) - table.firstBucket;
    return table.base[bucket] + (magnitude >= table.inside[bucket] ? 1 : 0);
}

double LogThreshold(int k)
{
    return Thresholds().thresholds[static_cast<std::size_t>(k)];
}
