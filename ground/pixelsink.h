#pragma once

#include <cmath>
#include <cstdint>

#include "panellayout.h"

// Sets one pixel of the main window; the colour is in the 0x00BBGGRR layout.
class PixelSink {
public:
    virtual ~PixelSink() = default;
    virtual void PlotPixel(int x, int y, uint32_t colour) = 0;
};

// Whether the window point (x, y) lies on the overview disc: less than its radius from its
// centre.
inline bool OnOverviewDisc(double x, double y)
{
    const double dx = panel::kDiscCentreX - x;
    const double dy = panel::kDiscCentreY - y;
    return std::sqrt(dx * dx + dy * dy) < panel::kDiscRadius;
}
