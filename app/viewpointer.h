#pragma once

#include <Qt>
#include <cstdint>

class CommandRunner;
class GlSurface;
class QWidget;

// Direct manipulation of the 3D view: a drag with the left button turns the camera one step
// for every 16 pixels across and raises or lowers the eye one step for every 16 pixels down or
// up; the wheel moves the eye one step per notch; a press gives the keys to the 3D view's pane.
// Each step triggers its command.
void FollowPointer(GlSurface& surface, QWidget& pane, CommandRunner& runner);

// A press as the window's press handler takes it: the button's code (1 left, 2 right, 4 middle,
// 0 any other) and the keys held (1 Shift, 2 Ctrl, 4 Alt).
int16_t ButtonCode(Qt::MouseButton button);
int16_t ShiftCode(Qt::KeyboardModifiers modifiers);
