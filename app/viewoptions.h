#pragma once

// What the command line sets of the view (--window, --depth, --heights, --mapping, --quality,
// --camera),
// over the start view or the view that FILE holds, for the window and for --export alike.

#include <cstdint>
#include <optional>
#include <string>

#include "planewindow.h"
#include "view.h"
#include "windowentry.h"

struct ViewOptions {
    enum class Heights { Log, Linear, Relief };
    struct Camera {
        double angle = 0.0;
        double height = 0.0;
        double distance = 0.0;
    };

    std::optional<PlaneWindow> window; // --window RE IM WIDTH, checked
    // A window narrower than doubles resolve, given with a depth that goes deep (GoesDeep):
    // exactly, and its nearest doubles; then `window` is empty.
    std::optional<WindowEntry::Deep> deep;
    // --depth: automatic, or a fixed limit of passes; its relief is left as it is.
    std::optional<DepthSettings> depth;
    std::optional<Heights> heights; // --heights: log and linear set the mode, and relief off
    std::optional<bool> elevated;   // --mapping: elevated or flat
    std::optional<int16_t> quality; // --quality, on the panel's grid
    std::optional<Camera> camera;   // --camera, on the panel's grids

    bool Empty() const
    {
        return !window && !deep && !depth && !heights && !elevated && !quality && !camera;
    }

    // `view` with what the options set, and the rest as it was.
    View Over(View view) const
    {
        if (window) {
            view.window = *window;
            view.deep = {};
        }
        if (deep) {
            view.window = deep->nearest;
            view.deep = deep->text;
        }
        if (depth) {
            view.Depth.automatic = depth->automatic;
            view.Depth.limit = depth->limit;
        }
        if (heights) {
            view.Depth.relief = *heights == Heights::Relief;
            if (*heights != Heights::Relief) {
                view.LinearMode = *heights == Heights::Linear ? kTrue16 : kFalse16;
            }
        }
        if (elevated) {
            view.Elevated = *elevated ? kTrue16 : kFalse16;
        }
        if (quality) {
            view.Quality = *quality;
        }
        if (camera) {
            view.ViewAngle = camera->angle;
            view.ViewHeight = camera->height;
            view.ViewDistance = camera->distance;
        }
        return view;
    }
};
