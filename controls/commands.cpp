#include "commands.h"

#include <algorithm>
#include <cmath>

namespace {

// A setting moved by one step towards `limit`, and held there: the limit test looks at the
// value after the step, and only at the end the step moves towards.
template <class T> T Stepped(T value, T step, T limit)
{
    const auto next = static_cast<T>(value + step);
    return step > 0 ? std::min(next, limit) : std::max(next, limit);
}

} // namespace

int QualityMarker(int16_t quality)
{
    return static_cast<int16_t>((quality - kQualityMin) / kQualityStep);
}

int ZoomMarker(double viewDistance)
{
    const auto offset = static_cast<int32_t>(std::nearbyint(viewDistance - kDistanceMin));
    return offset / static_cast<int32_t>(kDistanceStep);
}

void RebuildView(CommandHost& host)
{
    host.CreateFractal();
    host.CompileSurface();
    host.GL_Render();
}

void lblCreate_Click(CommandHost& host)
{
    RebuildView(host);
}

void lblRender_Click(CommandHost& host)
{
    host.CompileSurface();
    host.GL_Render();
}

void lblCalcMode_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.LinearMode = static_cast<Bool16>(~state.LinearMode);
    host.ShowModeLamp(ModeLamp::CalcMode, state.LinearMode != 0);
}

void lblCodeAltitude_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.Elevated = static_cast<Bool16>(~state.Elevated);
    host.ShowModeLamp(ModeLamp::CodeAltitude, state.Elevated != 0);
}

void lblQualityMinus_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.Depth.automatic = false;
    state.Depth.limit = 0;
    state.Quality = Stepped<int16_t>(state.Quality, -kQualityStep, kQualityMin);
    host.Feedback().MarkerText(Bar::Quality, QualityMarker(state.Quality));
}

void lblQualityPlus_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.Depth.automatic = false;
    state.Depth.limit = 0;
    state.Quality = Stepped<int16_t>(state.Quality, kQualityStep, kQualityMax);
    host.Feedback().MarkerText(Bar::Quality, QualityMarker(state.Quality));
}

void lblZoomIn_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.ViewDistance =
        Stepped(state.ViewDistance, kDistanceStep, kDistanceMax); // the eye moves farther out
    host.Feedback().MarkerText(Bar::Zoom, ZoomMarker(state.ViewDistance));
    host.GL_Render();
}

void lblZoomOut_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.ViewDistance = Stepped(state.ViewDistance, -kDistanceStep, kDistanceMin);
    host.Feedback().MarkerText(Bar::Zoom, ZoomMarker(state.ViewDistance));
    host.GL_Render();
}

// The two turns do not wrap alike: left wraps only below 0, right only above 360, so both 0
// and 360 occur.
void lblRotateLeft_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.ViewAngle = state.ViewAngle - kAngleStep;
    if (state.ViewAngle < kAngleMin) {
        state.ViewAngle = state.ViewAngle + kFullTurn;
    }
    host.GL_Render();
}

void lblRotateRight_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.ViewAngle = state.ViewAngle + kAngleStep;
    if (state.ViewAngle > kFullTurn) {
        state.ViewAngle = state.ViewAngle - kFullTurn;
    }
    host.GL_Render();
}

void lblUp_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.ViewHeight = Stepped(state.ViewHeight, kHeightStep, kHeightMax);
    host.GL_Render();
}

void lblDown_Click(CommandHost& host)
{
    ViewState& state = host.State();
    state.ViewHeight = Stepped(state.ViewHeight, -kHeightStep, kHeightMin);
    host.GL_Render();
}

void lblExit_Click(CommandHost& host)
{
    host.Unload();
}

int DepthMarker(const ViewState& state)
{
    return QualityMarker(state.FieldLimit > kQualityMax ? kQualityMax : state.Quality);
}

void AutomaticDepth_Toggle(CommandHost& host)
{
    ViewState& state = host.State();
    state.Depth.automatic = !state.Depth.automatic;
    state.Depth.limit = 0;
    RebuildView(host);
}

void Relief_Toggle(CommandHost& host)
{
    ViewState& state = host.State();
    state.Depth.relief = !state.Depth.relief;
    RebuildView(host);
}
