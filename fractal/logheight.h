#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The rounded height of the logarithmic rule, RoundHalfEven(MapHeight({n, m}, q, 0)), without
// a logarithm per point. The rule is monotone in |z|^2 = m, so the height is the number of
// thresholds at or below m; the thresholds are found once, with the logarithm itself, so the
// answer is the same to the last bit of m.
int32_t LogHeight(double magnitude);

// The smallest m whose rounded height is at least k (k from 1 to 255).
double LogThreshold(int k);

// The table behind LogHeight(). Positive doubles are bucketed by their exponent and the top 7
// bits of their mantissa: a bucket spans at most 0.16 height units, so it holds at most one
// threshold. For m from thresholds[1] up to (not including) thresholds[255], with
// b = (bits of m >> kBucketShift) - firstBucket, the height is base[b] + (m >= inside[b]).
struct LogTable {
    static constexpr int kBucketShift = 45;

    std::array<double, 256> thresholds{}; // [k]: smallest m with height >= k; [0] unused
    uint64_t firstBucket = 0;
    std::vector<int32_t> base;  // height at the start of each bucket
    std::vector<double> inside; // the threshold inside the bucket, or +inf

    LogTable();
};

const LogTable& LogHeightTable();
