#pragma once

class CommandRunner;
class GlSurface;
class QWidget;

// Direct manipulation of the 3D view: a drag with the left button turns the camera one step
// for every 16 pixels across and raises or lowers the eye one step for every 16 pixels down or
// up; the wheel moves the eye one step per notch; a press gives the keys to the 3D view's pane.
// Each step triggers its command.
void FollowPointer(GlSurface& surface, QWidget& pane, CommandRunner& runner);
