#pragma once

// A deep window as the view keeps it (exact decimals, DeepText) and the moves the map makes
// with it: zooms by a power of two around a pressed sample, in and out of the range of doubles.

#include <optional>
#include <string>
#include <utility>

#include "perturbation.h"
#include "planewindow.h"

// The window the decimals stand for, each read at the bits the width needs; empty when one is
// not a decimal or the width is not positive.
std::optional<DeepWindow> DeepWindowOf(const DeepText& text);

// The window as exact decimals, which DeepWindowOf reads back to the same window.
DeepText TextOf(const DeepWindow& window);

// The centre of a window, first sample plus half the width, exactly: {re, im}.
std::pair<BigReal, BigReal> CentreOf(const DeepWindow& window);

// The window of doubles nearest to a deep one: its first sample rounded, and the last sample's
// bound (reMin + width) rounded, which may be the same double.
PlaneWindow NearestDoubles(const DeepWindow& window);

// A window of doubles, exactly, at the bits a window `scale` times as wide needs.
DeepWindow DeepOfDoubles(const PlaneWindow& window, double scale);

// The window `scale` times as wide whose centre is the sample at (sx, sy) of `window`, counted
// in steps from its first sample (fractions allowed): what a press on the map makes, as the
// window of doubles makes it (the new first sample is the centre less half the new width).
DeepWindow ZoomedAround(const DeepWindow& window, double sx, double sy, double scale);

// Whether a window is at least kDeepWidthLeast wide: a zoom in may not go past it.
bool AtLeastDeepest(const DeepWindow& window);

// How far from 0 the first sample of a deep window may lie on each axis: the bits of a window
// (BitsForWidth) count on it.
constexpr double kDeepReach = 4.0;
bool WithinDeepReach(const DeepWindow& window);

// A positive number as mantissa and power of ten: 3.2e-101 is {"3.2", -101}, with `digits`
// significant digits and trailing zeros dropped.
struct PowerOfTen {
    std::string mantissa;
    long exponent = 0;
};
PowerOfTen PowerOfTenOf(const BigReal& value, int digits);

// A number in plain positional notation ("-0.743643887037158704752"), rounded to `digits`
// significant digits and with no more digits after the point than `decimals`; "0" for 0.
std::string PositionalDecimal(const BigReal& value, int digits, long decimals);
