#include "navigation.h"

#include <cmath>

#include "commands.h"
#include "field.h"
#include "overviewmap.h"

namespace {

// The view window a press leads to.
struct Window {
    double reMin, reMax, imMin, imMax;
};

// A window the program can still show: its samples strictly increase along both axes (a
// zoom in can shrink it below the spacing of doubles) and every bound and its extent are
// finite (a zoom out can overflow). A press that would lead elsewhere does nothing, so the
// view is never lost.
bool Sound(const Window& w)
{
    const double width = w.reMax - w.reMin;
    if (!std::isfinite(w.reMin) || !std::isfinite(w.reMax) || !std::isfinite(w.imMin) ||
        !std::isfinite(w.imMax) || !std::isfinite(width)) {
        return false;
    }
    const double step = SampleStep(w.reMin, w.reMax);
    return SamplesIncrease(w.reMin, step) && SamplesIncrease(w.imMin, step);
}

} // namespace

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
    const double step = SampleStep(state.ReMin, state.ReMax); // sample step of the field on show
    const double ox = (static_cast<double>(x) - kPlotOriginX) * 2 * step;
    const double oy = (static_cast<double>(y) - kPlotOriginY) * 2 * step;
    Window next{};
    if (button == kLeftButton) {
        next.reMin = state.ReMin + ox - width / 4;
        next.reMax = next.reMin + width / 2;
        next.imMin = state.ImMin + oy - width / 4;
        next.imMax = next.imMin + width / 2;
    } else {
        next.reMin = state.ReMin + ox - width;
        next.reMax = next.reMin + 2 * width;
        next.imMin = state.ImMin + oy - width;
        next.imMax = next.imMin + 2 * width;
    }
    if (!Sound(next)) {
        return;
    }
    state.ReMin = next.reMin;
    state.ReMax = next.reMax;
    state.ImMin = next.imMin;
    state.ImMax = next.imMax;
    RebuildView(host);
}
