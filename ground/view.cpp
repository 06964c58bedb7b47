/*
 * Copies views into and out of the state record and compares them bit for bit. ViewOf turns any
 * non-zero Bool16 into kTrue16, while ApplyView writes the view's values back unchanged.
 */
#include "view.h"

#include <cstring>

namespace {

bool Same(double x, double y)
{
    // Compares the bytes, not the values: 0.0 and -0.0 differ, and a NaN matches itself only when
    // its bits match.
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

bool PlaneWindow::Identical(const PlaneWindow& other) const
{
    return Same(reMin, other.reMin) && Same(imMin, other.imMin) && Same(reMax, other.reMax) &&
           Same(imMax, other.imMax);
}

View ViewOf(const ViewState& state)
{
    View view;
    view.window = PlaneWindow::Of(state);
    view.Quality = state.Quality;
    // A state holding 1 yields kTrue16 (-1), so two views taken from states that differ only in
    // how they spell true compare identical.
    view.LinearMode = state.LinearMode != 0 ? kTrue16 : kFalse16;
    view.Elevated = state.Elevated != 0 ? kTrue16 : kFalse16;
    view.ViewAngle = state.ViewAngle;
    view.ViewHeight = state.ViewHeight;
    view.ViewDistance = state.ViewDistance;
    view.Depth = state.Depth;
    view.deep = state.Deep;
    return view;
}

void ApplyView(const View& view, ViewState& state)
{
    view.window.ApplyTo(state);
    state.Quality = view.Quality;
    state.LinearMode = view.LinearMode;
    state.Elevated = view.Elevated;
    state.ViewAngle = view.ViewAngle;
    state.ViewHeight = view.ViewHeight;
    state.ViewDistance = view.ViewDistance;
    state.Depth = view.Depth;
    state.Deep = view.deep;
}

bool IdenticalViews(const View& a, const View& b)
{
    // Doubles go through Same; Depth and deep use their defaulted member-wise ==, so the deep
    // strings must match exactly.
    return a.window.Identical(b.window) && a.Quality == b.Quality && a.LinearMode == b.LinearMode &&
           a.Elevated == b.Elevated && Same(a.ViewAngle, b.ViewAngle) &&
           Same(a.ViewHeight, b.ViewHeight) && Same(a.ViewDistance, b.ViewDistance) &&
           a.Depth == b.Depth && a.deep == b.deep;
}
