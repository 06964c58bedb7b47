#pragma once

#include <functional>
#include <string>

#include "statusfeedback.h"
#include "surface.h"
#include "viewstate.h"

constexpr double kFieldOfView = 70.0; // degrees
constexpr double kAspect = 1.0;       // the view is square
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 1200.0;
constexpr double kDegreesToRadians = 0.017453292519; // this value, not the full pi / 180
constexpr float kLookAt = 1.0f;                      // the eye looks at (1, 1, 1), z up

// Shows a surface's error text to the user (a modal box titled "GL reports error").
using ReportSurfaceError = std::function<void(const std::string& text)>;

// Places the eye on its orbit: floor(ViewDistance * cos(angle)), floor(ViewDistance * sin(angle)).
void ComputeEye(ViewState& state);

// Draws one frame from the compiled lists and the camera fields. The first failing surface
// operation abandons the frame, reports the surface's error text and returns normally.
void GL_Render(Surface& gl, ViewState& state, StatusFeedback& feedback,
               const ReportSurfaceError& report);
