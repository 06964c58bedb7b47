#include "viewcommands.h"

#include "commands.h"

void ShowView(CommandHost& host, const View& view)
{
    ViewState& state = host.State();
    ApplyView(view, state);
    host.ShowModeLamp(ModeLamp::CalcMode, state.LinearMode != 0);
    host.ShowModeLamp(ModeLamp::CodeAltitude, state.Elevated != 0);
    host.Feedback().MarkerText(Bar::Quality, QualityMarker(state.Quality));
    host.Feedback().MarkerText(Bar::Zoom, ZoomMarker(state.ViewDistance));
    RebuildView(host);
}

void ShowStartWindow(CommandHost& host)
{
    PlaneWindow{}.ApplyTo(host.State());
    RebuildView(host);
}
