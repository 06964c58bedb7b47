#pragma once

#include <cstdint>

#include "commandhost.h"

// Mouse buttons as the window reports them.
constexpr int16_t kLeftButton = 1;
constexpr int16_t kRightButton = 2;
constexpr int16_t kMiddleButton = 4;

// What a press on the main window did.
enum class Zoomed {
    No,           // it fell beside the disc, or came from another button
    In,           // the window is half as wide, and shown
    Out,          // the window is twice as wide, and shown
    InBy16,       // with Ctrl: the window is a sixteenth as wide, and shown
    OutBy16,      // with Ctrl: the window is sixteen times as wide, and shown
    CannotZoomIn, // a zoom in would lead past what the program can show: nothing changed
    CannotZoomOut,
};

// The Ctrl bit of the shift argument: the keys held with a press, 1 Shift, 2 Ctrl, 4 Alt.
constexpr int16_t kCtrlMask = 2;
// How much a zoom with Ctrl held changes the width.
constexpr double kDeepZoomFactor = 16.0;

// Whether a press changed the window.
inline bool ZoomedAtAll(Zoomed zoomed)
{
    return zoomed == Zoomed::In || zoomed == Zoomed::Out || zoomed == Zoomed::InBy16 ||
           zoomed == Zoomed::OutBy16;
}

// A press on the main window at (x, y). On the overview disc the left button zooms the view
// window in by 2 around the pressed point and the right button zooms out by 2 (by 16 each with
// Ctrl held); then field, surface and frame are rebuilt. Anything else does nothing.
Zoomed Form_MouseDown(CommandHost& host, int16_t button, int16_t shift, float x, float y);
