#include "frame.h"

#include <cmath>

void ComputeEye(ViewState& state)
{
    const double radians = state.ViewAngle * kDegreesToRadians;
    state.EyeX = std::floor(state.ViewDistance * std::cos(radians));
    state.EyeY = std::floor(state.ViewDistance * std::sin(radians));
}

void GL_Render(Surface& gl, ViewState& state, StatusFeedback& feedback,
               const ReportSurfaceError& report)
{
    feedback.BeginBusy(Lamp::Render);
    try {
        gl.glClear(gl.Constant(SurfaceConstant::ColorBufferBit));
        gl.glClear(gl.Constant(SurfaceConstant::DepthBufferBit));
        gl.glLoadIdentity();
        // No matrix mode is selected: projection and viewing share the current matrix.
        gl.gluPerspective(kFieldOfView, kAspect, kNearPlane, kFarPlane);
        ComputeEye(state);
        gl.gluLookAt(static_cast<float>(state.EyeX), static_cast<float>(state.EyeY),
                     static_cast<float>(state.ViewHeight), kLookAt, kLookAt, kLookAt, 0.0f, 0.0f,
                     1.0f);
        if (gl.glIsList(GridList)) {
            gl.glCallList(GridList);
        }
        if (gl.glIsList(SurfaceList)) {
            gl.glCallList(SurfaceList);
        }
        gl.FlushDrawing();
        gl.ShowFrame();
        feedback.EndBusy(Lamp::Render);
    } catch (const SurfaceError& error) {
        report(gl.gluErrorString(error.Code()));
        feedback.EndBusy(Lamp::Render);
    }
}
