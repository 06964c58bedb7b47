#pragma once

#include <cstdint>

#include "planewindow.h"
#include "viewstate.h"

// Everything that makes a view, as ViewState holds it: what a view file, the clipboard, a
// picture and the history keep. The height field is not part of it: it follows from these by
// computing.
struct View {
    PlaneWindow window;    // the field window of the complex plane, square
    int16_t Quality{};     // iteration passes per sample
    Bool16 LinearMode{};   // calculation mode: kTrue16 linear, kFalse16 logarithmic
    Bool16 Elevated{};     // value mapping: kTrue16 elevated, kFalse16 flat
    double ViewAngle{};    // camera, degrees
    double ViewHeight{};   // camera, scene units
    double ViewDistance{}; // camera, scene units
    DepthSettings Depth{}; // depth and relief; the defaults are the panel's rules
    DeepText deep{};       // the window, when narrower than doubles: then `window` is its nearest
};

// The view of a state. Any non-zero Bool16 is read as kTrue16.
View ViewOf(const ViewState& state);

// Sets exactly the fields of a view in a state and nothing else: the height field, the eye
// and everything drawn stay as they are until the caller computes and draws.
void ApplyView(const View& view, ViewState& state);

// Whether two views are the same bit for bit (so 0.0 and -0.0 differ).
bool IdenticalViews(const View& a, const View& b);
