#pragma once

#include <functional>

#include "surface.h"

// What the setup runs after the surface's own settings: an immediate repaint of the main
// window, then the first full cycle of field, terrain and frame.
struct SetupCycle {
    std::function<void()> repaintWindow;
    std::function<void()> createFractal;
    std::function<void()> compileSurface;
    std::function<void()> render;
};

constexpr int kGridHalfExtent = 500; // scene units: the grid covers -500..500 in x and y
constexpr int kGridSpacing = 100;
constexpr int16_t kGridGrey = 120;

// Records the grey reference grid into GridList: 22 segments in the plane z = 0.
void CompileGrid(Surface& gl);

// One-time settings of a surface whose rendering context has just become ready, the grid,
// a black view, then the first full cycle. Each step that fails is dropped; the next runs.
void GL_SetupRC(Surface& gl, const SetupCycle& cycle);
