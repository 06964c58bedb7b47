/*
 * Records the reference grid into GridList and runs the one-time setup of a newly ready surface:
 * its own settings, the grid, a black frame shown, then the first field, terrain and render. Every
 * setup step runs inside IgnoreFailure, so a step that throws is dropped and the following ones
 * still run.
 */
#include "setup.h"

#include "failurepolicy.h"

void CompileGrid(Surface& gl)
{
    gl.glNewList(GridList, gl.Constant(SurfaceConstant::Compile));
    gl.glBegin(gl.Constant(SurfaceConstant::Lines));
    gl.SetColor(kGridGrey, kGridGrey, kGridGrey, 1);
    // i takes -500, -400, ..., 500: eleven positions, each giving one segment along y and one
    // along x, so 22 segments and 44 vertices, all in the grey set once above.
    for (int16_t i = -kGridHalfExtent; i <= kGridHalfExtent; i += kGridSpacing) {
        const auto at = static_cast<float>(i);
        const auto edge = static_cast<float>(kGridHalfExtent);
        gl.glVertex3f(at, -edge, 0.0f); // parallel to the y axis
        gl.glVertex3f(at, edge, 0.0f);
        gl.glVertex3f(-edge, at, 0.0f); // parallel to the x axis
        gl.glVertex3f(edge, at, 0.0f);
    }
    gl.glEnd();
    gl.glEndList();
}

void GL_SetupRC(Surface& gl, const SetupCycle& cycle)
{
    IgnoreFailure([&] { gl.BeginSetup(); });
    IgnoreFailure([&] { gl.glEnable(gl.Constant(SurfaceConstant::SetupCapabilityA)); });
    IgnoreFailure([&] { gl.glEnable(gl.Constant(SurfaceConstant::SetupCapabilityB)); });
    IgnoreFailure([&] { gl.SetStateValue(gl.Constant(SurfaceConstant::SetupValue)); });
    IgnoreFailure([&] {
        const int32_t first = gl.Constant(SurfaceConstant::SetupPairFirst);
        gl.SetStatePair(first, gl.Constant(SurfaceConstant::SetupPairSecond));
    });
    IgnoreFailure([&] { CompileGrid(gl); });
    IgnoreFailure([&] { gl.FlushDrawing(); });
    IgnoreFailure([&] { cycle.repaintWindow(); });
    IgnoreFailure([&] { gl.SetColor(0, 0, 0, 0); });
    // The clear colour is never set: this clears to the surface's initial black.
    IgnoreFailure([&] { gl.glClear(gl.Constant(SurfaceConstant::ColorBufferBit)); });
    // The cleared frame is shown before the field is created and the terrain compiled.
    IgnoreFailure([&] { gl.ShowFrame(); });
    IgnoreFailure([&] { gl.FlushDrawing(); });
    IgnoreFailure([&] { cycle.createFractal(); });
    IgnoreFailure([&] { cycle.compileSurface(); });
    IgnoreFailure([&] { cycle.render(); });
}
