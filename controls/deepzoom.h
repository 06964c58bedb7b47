#pragma once

#include "viewstate.h"

// Whether a press's zoom is made in as many bits as it needs: the window on show is narrower
// than doubles can sample, or the depth goes deep (GoesDeep) and the zoom in leads past what
// doubles can show.
bool ZoomsDeep(const ViewState& state, bool doublesCanShow);

// The zoom of a press on the map in as many bits as it needs: the window `scale` times as wide,
// centred on the sample (sx, sy) of the one on show (steps from its first sample). It sets
// state.Deep, and ReMin..ImMax to the nearest doubles; a window that doubles can show again
// comes back to doubles alone. False, and the state as it was, when the window would be
// narrower than kDeepWidthLeast.
bool ZoomDeep(ViewState& state, double sx, double sy, double scale);
