#pragma once

#include <cstdint>

// The rounded height of the logarithmic rule, RoundHalfEven(MapHeight({n, m}, q, 0)), without
// a logarithm per point. The rule is monotone in |z|^2 = m, so the height is the number of
// thresholds at or below m; the thresholds are found once, with the logarithm itself, so the
// answer is the same to the last bit of m.
int32_t LogHeight(double magnitude);

// The smallest m whose rounded height is at least k (k from 1 to 255).
double LogThreshold(int k);
