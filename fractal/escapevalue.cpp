#include "escapevalue.h"

#include <cmath>

Escape Iterate(double re, double im, int32_t quality)
{
    double n = 0.0;
    double x = 0.0;
    double y = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    if (quality > 0) {
        for (;;) {
            if (xx + yy >= kBailout) {
                break;
            }
            const double newY = 2.0 * x * y + im;
            const double newX = xx - yy + re; // squares kept from the previous pass
            n = n + 1.0;
            x = newX;
            y = newY;
            xx = x * x;
            yy = y * y;
            if (!(n < quality)) {
                break; // no bailout test after the last pass
            }
        }
    }
    return {n, xx + yy};
}

double MapHeight(Escape escape, int16_t quality, int16_t linearMode)
{
    double v = linearMode != 0 ? (kLinearSpan / quality) * escape.passes + kHeightOffset
                               : kLogFactor * std::log(escape.magnitude) + kHeightOffset;
    if (v > kHeightCeiling) {
        v = kHeightCeiling;
    }
    if (!(v >= 0.0)) {
        v = 0.0; // also NaN
    }
    return v;
}

double EscapeValue(double re, double im, int16_t Quality, int16_t LinearMode)
{
    return MapHeight(Iterate(re, im, Quality), Quality, LinearMode);
}

int32_t RoundHalfEven(double value)
{
    // The default rounding mode rounds to nearest with ties to even.
    return static_cast<int32_t>(std::nearbyint(value));
}
