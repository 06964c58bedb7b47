#pragma once

#include "surface.h"

// Runs one step and drops it if the surface fails: the rest of that step is abandoned without
// a message and the caller goes on with its next step. Any other exception is a fault of the
// program and passes on.
template <class Step> void IgnoreFailure(Step&& step)
{
    try {
        step();
    } catch (const SurfaceError&) {
        // Dropped on purpose: setup and compilation go on step by step.
    }
}
