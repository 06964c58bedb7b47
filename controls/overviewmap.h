#pragma once

#include <cstdint>
#include <optional>

#include "panellayout.h"
#include "pixelsink.h"
#include "viewstate.h"

// The round overview map on the main window, in window pixels (origin top left, y down): the
// disc of the panel layout.
using panel::kDiscCentreX;
using panel::kDiscCentreY;
using panel::kDiscRadius;
using panel::kPlotOriginX;
using panel::kPlotOriginY;
constexpr int kDiscCentreGrid = kDiscCentreX - kPlotOriginX; // 38, in grid halves
static_assert(kDiscCentreY - kPlotOriginY == kDiscCentreGrid);

struct OverviewPixel {
    int x = 0;
    int y = 0;
    uint32_t colour = 0; // 0x00BBGGRR: blue of intensity H
    bool operator==(const OverviewPixel&) const = default;
};

// The pixel that shows grid point (k, j), if it falls on the disc.
std::optional<OverviewPixel> OverviewPixelFor(const HeightGrid& heights, int16_t k, int16_t j);

// Plots grid point (k, j) of the HeightField on the overview map.
void PlotOverviewPoint(const ViewState& state, PixelSink& window, int16_t k, int16_t j);
