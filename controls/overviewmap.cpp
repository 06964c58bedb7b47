#include "overviewmap.h"

#include <cmath>

std::optional<OverviewPixel> OverviewPixelFor(const HeightGrid& heights, int16_t k, int16_t j)
{
    const int u = k / 2; // one pixel for every second grid point
    const int v = j / 2;
    const int du = kDiscCentreGrid - u;
    const int dv = kDiscCentreGrid - v;
    if (!(std::sqrt(static_cast<double>(du * du + dv * dv)) < kDiscRadius)) {
        return std::nullopt;
    }
    const auto height = static_cast<uint32_t>(heights(k, j));
    return OverviewPixel{kPlotOriginX + u, kPlotOriginY + v, height * 65536u};
}

void PlotOverviewPoint(const ViewState& state, PixelSink& window, int16_t k, int16_t j)
{
    if (const auto pixel = OverviewPixelFor(state.HeightField, k, j)) {
        window.PlotPixel(pixel->x, pixel->y, pixel->colour);
    }
}
