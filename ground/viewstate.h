#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings.h"

constexpr int kSamples = 151; // sample points per axis of the field

// Heights of the sample grid: 152 x 152 cells, the first index along the real axis and
// varying fastest (cell (x, y) is element x + 152 * y). Cells 0..150 in both directions hold
// heights 0..255; column 151 and row 151 are never written and stay 0.
struct HeightGrid {
    static constexpr int kSide = kSamples + 1;
    static constexpr std::size_t kCells = std::size_t{kSide} * kSide;

    std::array<int32_t, kCells> cells{};

    int32_t& operator()(int x, int y) { return cells[static_cast<std::size_t>(x + kSide * y)]; }
    int32_t operator()(int x, int y) const
    {
        return cells[static_cast<std::size_t>(x + kSide * y)];
    }
};

// Which samples of a field did not escape within its limit of passes ("at the limit"): sample
// (x, y), x along the real axis, is element x + 151 * y.
struct LimitGrid {
    std::array<bool, std::size_t{kSamples} * kSamples> cells{};

    bool& operator()(int x, int y) { return cells[static_cast<std::size_t>(x + kSamples * y)]; }
    bool operator()(int x, int y) const
    {
        return cells[static_cast<std::size_t>(x + kSamples * y)];
    }
};

// A 16-bit Boolean: 0 is False, -1 (all bits set) is True; any non-zero value reads as True.
using Bool16 = int16_t;
constexpr Bool16 kFalse16 = 0;
constexpr Bool16 kTrue16 = -1;

// How deep a field is iterated and how its heights are made, beyond the panel's Quality and
// calculation mode. The defaults are the panel's own rules: the field as specified.
struct DepthSettings {
    bool automatic = false; // each field chooses its own limit (automatic depth)
    int32_t limit = 0;      // a fixed limit of passes in place of Quality; 0: Quality's
    bool relief = false;    // heights by the relief rule, over the smooth escape value

    bool AsPanel() const { return !automatic && limit == 0 && !relief; }
    bool operator==(const DepthSettings&) const = default;
};

// A window narrower than doubles can sample, as exact decimals: its first sample reMin + imMin i
// and its real extent, square as every window. Empty for a window of doubles, which ReMin..ImMax
// hold alone; when set, it is the window on show, and ReMin..ImMax hold its nearest doubles.
struct DeepText {
    std::string reMin;
    std::string imMin;
    std::string width;

    bool Empty() const { return width.empty(); }
    bool operator==(const DeepText&) const = default;
};

// Whether depth settings let a view go deeper than doubles: automatic depth, or a fixed limit
// above the panel's highest Quality.
inline bool GoesDeep(const DepthSettings& depth)
{
    return depth.automatic || depth.limit > kQualityMax;
}

// The passes each sample of a field made: its escape count, or the limit where it stayed.
struct PassGrid {
    std::array<int32_t, std::size_t{kSamples} * kSamples> cells{};

    int32_t& operator()(int x, int y) { return cells[static_cast<std::size_t>(x + kSamples * y)]; }
    int32_t operator()(int x, int y) const
    {
        return cells[static_cast<std::size_t>(x + kSamples * y)];
    }
};

// The one state record of the main window. Field order and defaults are those of a fresh start.
struct ViewState {
    double ViewAngle = 0.0;      // degrees, 0..360 in steps of 10
    double ViewHeight = 100.0;   // scene units, -200..200 in steps of 5
    double EyeX = 200.0;         // eye of the last frame: 200 * cos 0
    double EyeY = 0.0;           // eye of the last frame: 200 * sin 0
    double ViewDistance = 200.0; // orbit radius, 200..400 in steps of 20
    Bool16 Elevated = kFalse16;  // value mapping: elevated or flat surface
    double ReMin = -2.0;         // the sampled window of the complex plane, always square
    double ImMin = -2.0;
    double ReMax = 2.0;
    double ImMax = 2.0;           // kept in step with the others, read by nothing
    int16_t Quality = 20;         // iteration passes per sample, 20..120 in steps of 10
    Bool16 LinearMode = kFalse16; // calculation mode: linear or logarithmic
    HeightGrid HeightField{};
    DepthSettings Depth{};  // beyond the panel; the defaults change nothing
    int32_t FieldLimit = 0; // the passes the HeightField was iterated with; 0 before the first
    LimitGrid AtLimit{};    // the samples of the HeightField that did not escape within those
    PassGrid FieldPasses{}; // and the passes each of its samples made
    DeepText Deep{};        // the window, when it is narrower than doubles can sample
};
