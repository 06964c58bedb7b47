#include "navigation.h"

#include "createfractal.h"
#include "overviewmap.h"

void Form_MouseDown(CommandHost& host, int16_t button, int16_t /*shift*/, float x, float y)
{
    if (!OnOverviewDisc(x, y)) {
        return;
    }
    if (button != kLeftButton && button != kRightButton) {
        return;
    }
    ViewState& state = host.State();
    // Both axes use the real extent: the window stays square whatever ImMax held.
    const double width = state.ReMax - state.ReMin;
    const double step = width / kSamples;  // sample step of the field on show
    const double ox = (static_cast<double>(x) - kPlotOriginX) * 2 * step;
    const double oy = (static_cast<double>(y) - kPlotOriginY) * 2 * step;
    if (button == kLeftButton) {
        state.ReMin = state.ReMin + ox - width / 4;
        state.ReMax = state.ReMin + width / 2;
        state.ImMin = state.ImMin + oy - width / 4;
        state.ImMax = state.ImMin + width / 2;
    } else {
        state.ReMin = state.ReMin + ox - width;
        state.ReMax = state.ReMin + 2 * width;
        state.ImMin = state.ImMin + oy - width;
        state.ImMax = state.ImMin + 2 * width;
    }
    host.CreateFractal();
    host.CompileSurface();
    host.GL_Render();
}
