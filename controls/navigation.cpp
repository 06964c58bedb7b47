#include "navigation.h"

#include "commands.h"
#include "deepzoom.h"
#include "field.h"
#include "overviewmap.h"

Zoomed Form_MouseDown(CommandHost& host, int16_t button, int16_t shift, float x, float y)
{
    if (!OnOverviewDisc(x, y)) {
        return Zoomed::No;
    }
    if (button != kLeftButton && button != kRightButton) {
        return Zoomed::No;
    }
    ViewState& state = host.State();
    // Both axes use the real extent: the window stays square whatever ImMax held.
    const double width = state.ReMax - state.ReMin;
    const double step = SampleStep(state.ReMin, state.ReMax); // sample step of the field on show
    const double ox = (static_cast<double>(x) - kPlotOriginX) * 2 * step;
    const double oy = (static_cast<double>(y) - kPlotOriginY) * 2 * step;
    PlaneWindow next; // the view window the press leads to
    const bool deep = (shift & kCtrlMask) != 0;
    if (deep) {
        // Centred on the pressed point as a zoom by 2 is, a sixteenth or sixteen times as wide.
        const double half =
            button == kLeftButton ? width / (2 * kDeepZoomFactor) : width * kDeepZoomFactor / 2;
        next.reMin = state.ReMin + ox - half;
        next.reMax = next.reMin + 2 * half;
        next.imMin = state.ImMin + oy - half;
        next.imMax = next.imMin + 2 * half;
    } else if (button == kLeftButton) {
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
    // A press that would lead to a window the program cannot show does nothing, so the view is
    // never lost: a zoom in can shrink the window below the spacing of doubles, a zoom out can
    // overflow. Where the depth goes deep, the window goes on in as many bits as it needs.
    const bool showable = ShowableWindow(next);
    if (ZoomsDeep(state, showable || button != kLeftButton)) {
        const double scale = (deep ? kDeepZoomFactor : 2.0);
        const double sx = (static_cast<double>(x) - kPlotOriginX) * 2;
        const double sy = (static_cast<double>(y) - kPlotOriginY) * 2;
        if (!ZoomDeep(state, sx, sy, button == kLeftButton ? 1.0 / scale : scale)) {
            return Zoomed::CannotZoomIn;
        }
    } else if (!showable) {
        return button == kLeftButton ? Zoomed::CannotZoomIn : Zoomed::CannotZoomOut;
    } else {
        next.ApplyTo(state);
    }
    RebuildView(host);
    if (deep) {
        return button == kLeftButton ? Zoomed::InBy16 : Zoomed::OutBy16;
    }
    return button == kLeftButton ? Zoomed::In : Zoomed::Out;
}
