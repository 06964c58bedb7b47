#include "escapevalue.h"

#include <cmath>

Escape Iterate(double re, double im, int32_t quality)
{
    Orbit orbit;
    return Resume(re, im, quality, orbit);
}

Escape Resume(double re, double im, int32_t quality, Orbit& orbit)
{
    double n = orbit.passes;
    double x = orbit.x;
    double y = orbit.y;
    double xx = x * x; // the squares the pass before this call kept
    double yy = y * y;
    if (n < quality) {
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
    orbit = {n, x, y};
    return {n, xx + yy};
}

double MapHeight(Escape escape, int32_t quality, int16_t linearMode)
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
