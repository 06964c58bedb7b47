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
    CannotZoomIn, // a zoom in would lead past what the program can show: nothing changed
    CannotZoomOut,
};

// A press on the main window at (x, y). On the overview disc the left button zooms the view
// window in by 2 around the pressed point and the right button zooms out by 2; then field,
// surface and frame are rebuilt. Anything else does nothing.
Zoomed Form_MouseDown(CommandHost& host, int16_t button, int16_t shift, float x, float y);
