#pragma once

#include "viewstate.h"

// A square window of the complex plane, as the field samples it: the real axis from reMin to
// reMax, the imaginary axis from imMin to imMax, both stepped by the real extent. The one type
// that holds a window outside the state record: views, the history, the navigation's next
// window and the check of what can be shown all take it whole.
struct PlaneWindow {
    double reMin = ViewState{}.ReMin;
    double imMin = ViewState{}.ImMin;
    double reMax = ViewState{}.ReMax;
    double imMax = ViewState{}.ImMax;

    double Width() const { return reMax - reMin; }

    static PlaneWindow Of(const ViewState& state)
    {
        return {state.ReMin, state.ImMin, state.ReMax, state.ImMax};
    }
    void ApplyTo(ViewState& state) const
    {
        state.ReMin = reMin;
        state.ImMin = imMin;
        state.ReMax = reMax;
        state.ImMax = imMax;
    }
    // The same window bit for bit (so 0.0 and -0.0 differ).
    bool Identical(const PlaneWindow& other) const;
};
