#pragma once

#include <cstdint>

// The outcome of iterating z <- z^2 + c from z = 0: the number of passes made and |z|^2 of
// the last z computed. Both are exact IEEE double results of the operations in their order.
struct Escape {
    double passes = 0.0;
    double magnitude = 0.0;
};

constexpr double kBailout = 10000.0;   // |z|^2, i.e. |z| = 100
constexpr double kLinearSpan = 220.0;  // linear rule: kLinearSpan / Quality per pass
constexpr double kLogFactor = 20.0;    // logarithmic rule: kLogFactor * ln |z|^2
constexpr double kHeightOffset = 30.0; // added in both rules
constexpr double kHeightCeiling = 255.0;

// The reference iteration: at most `quality` passes, the bailout tested at the head of each
// pass but not after the last one. `quality` <= 0 makes no pass. `quality` is the panel's
// Quality (20..120) or a deeper limit (fractal/depth.h), up to 2^31 - 1 passes.
Escape Iterate(double re, double im, int32_t quality);

// Where an iteration stands: the passes made and the last z (all 0 before the first pass).
struct Orbit {
    double passes = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// The reference iteration continued from `orbit` up to `quality` passes in all; `orbit` is
// left where it ends. From an orbit that an iteration left without escaping (|z|^2 below
// kBailout, or NaN) the outcome has the very bits that Iterate(re, im, quality) gives, as
// each pass depends only on the z before it: a field can be deepened without starting over.
// Iterate() is Resume() from z = 0.
Escape Resume(double re, double im, int32_t quality, Orbit& orbit);

// Height 0..255 (not rounded) of an escape outcome after at most `quality` passes (the panel's
// Quality or a deeper limit): linear in the passes, or logarithmic in the
// final |z|^2. NaN becomes 0, +inf 255, -inf 0.
double MapHeight(Escape escape, int32_t quality, int16_t linearMode);

// The height of the point re + im*i, as a Double from 0 to 255.
double EscapeValue(double re, double im, int16_t Quality, int16_t LinearMode);

// A height rounded to the nearest integer, a half going to the even neighbour.
int32_t RoundHalfEven(double value);
