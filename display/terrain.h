#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "statusfeedback.h"
#include "surface.h"
#include "viewstate.h"

// One colour of the terrain palette, each component 0..255.
struct PaletteRow {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
    bool operator==(const PaletteRow&) const = default;
};

constexpr int kPaletteRows = 256;
using Palette = std::array<PaletteRow, kPaletteRows>;

// Row v: red v, blue 255 - v; green 20 below 200, else v / 2 rounded half to even.
PaletteRow PaletteEntry(int v);

// Called once per fan centre (k, j), after its fan, to draw the overview map alongside.
using PlotOverviewPointFn = std::function<void(int16_t k, int16_t j)>;

constexpr int kFanFirst = 1; // fan centres: odd samples 1..149 in both directions
constexpr int kFanLast = 149;
constexpr int kWorldScale = 4; // scene units per sample
constexpr int kWorldOffset = 300;
constexpr int kElevationDivisor = 5; // elevated z = H div 5 + 1
constexpr int kColumnsPerProgressStep = 6;
// The length of the render progress bar at its last update, at column 145: 24 characters.
constexpr int kCompileProgressSteps = kFanLast / kColumnsPerProgressStep;

// Rebuilds SurfaceList from the HeightField as 75 x 75 coloured triangle fans, flat or
// elevated, with the render lamp and progress bar shown and the overview map plotted as it
// goes. Every failing step is dropped and the rest goes on; nothing is reported.
void CompileSurface(Surface& gl, const ViewState& state, StatusFeedback& feedback,
                    const PlotOverviewPointFn& plotOverviewPoint);
