#pragma once

#include <QString>
#include <optional>

// What a user feels: the time from a click reaching the X server to the first grab of the
// screen in which the 3D view has changed, for the program running as its own process.
struct ClickToScreen {
    double camera = 0.0; // ms, turn right
    double create = 0.0; // ms, create after a change of calculation mode
    double zoom = 0.0;   // ms, a click on the overview disc
    double grab = 0.0;   // ms, one grab of the view: the resolution of the figures above
};

// Starts `program` on this X display, clicks its splash away and measures `samples` clicks of
// each kind, giving their medians; nothing if the program did not come up. The program's
// window must be alone on the screen.
std::optional<ClickToScreen> MeasureClickToScreen(const QString& program, int samples);
