/*
 * Finds, once, the magnitude at which each rounded logarithmic height from 1 to 255 is first
 * reached. Heights are then answered from those thresholds without a logarithm. The constructor
 * finds each threshold by a binary search over bit patterns, then walks the fixed-width buckets
 * between the first and last threshold, recording each bucket's starting height and the one
 * threshold inside it. LogHeight clamps to 0 or 255 outside that span and otherwise adds at most
 * one to a bucket's base.
 */
#include "logheight.h"

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "escapevalue.h"

namespace {

// Evaluates the real rule with its other arguments fixed; the search below relies on its result
// never falling as the magnitude rises.
int32_t ReferenceHeight(double magnitude)
{
    return RoundHalfEven(MapHeight(Escape{0.0, magnitude}, 1, 0));
}

} // namespace

LogTable::LogTable()
{
    for (int k = 1; k <= 255; ++k) {
        // Positive doubles are ordered like their bit patterns.
        uint64_t low = 0, high = std::bit_cast<uint64_t>(HUGE_VAL);
        // The smallest pattern whose height is at least k always lies in [low, high]; if no finite
        // magnitude reaches k, low ends at the bits of +inf.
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
    // With a shift of 45, the bucket index keeps the sign, the exponent and the top 7 mantissa
    // bits.
    firstBucket = std::bit_cast<uint64_t>(thresholds[1]) >> LogTable::kBucketShift;
    const uint64_t lastBucket = std::bit_cast<uint64_t>(thresholds[255]) >> LogTable::kBucketShift;
    int k = 1;
    for (uint64_t bucket = firstBucket; bucket <= lastBucket; ++bucket) {
        const double start = std::bit_cast<double>(bucket << LogTable::kBucketShift);
        // Skips every threshold at or below the bucket's start, so k - 1 is the height at that
        // start.
        while (k <= 255 && thresholds[k] <= start) {
            ++k;
        }
        base.push_back(k - 1);
        const double end = std::bit_cast<double>((bucket + 1) << LogTable::kBucketShift);
        // Only a threshold strictly inside the bucket is kept; +inf makes the comparison in
        // LogHeight never add one.
        inside.push_back(k <= 255 && thresholds[k] < end ? thresholds[k] : HUGE_VAL);
    }
}

const LogTable& LogHeightTable()
{
    static const LogTable table;
    return table;
}

int32_t LogHeight(double magnitude)
{
    const LogTable& table = LogHeightTable();
    if (!(magnitude >= table.thresholds[1])) {
        return 0; // also NaN
    }
    if (magnitude >= table.thresholds[255]) {
        return 255;
    }
    // Cannot underflow or overrun: the checks above keep magnitude between thresholds[1] and
    // thresholds[255], so bucket lies in 0..base.size()-1.
    const std::size_t bucket =
        (std::bit_cast<uint64_t>(magnitude) >> LogTable::kBucketShift) - table.firstBucket;
    return table.base[bucket] + (magnitude >= table.inside[bucket] ? 1 : 0);
}

double LogThreshold(int k)
{
    return LogHeightTable().thresholds[static_cast<std::size_t>(k)];
}
