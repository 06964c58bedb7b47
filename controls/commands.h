#pragma once

#include "commandhost.h"
#include "settings.h"

// Marker positions on the painted sliders, 0..10 from the left.
int QualityMarker(int16_t quality);
int ZoomMarker(double viewDistance);

// The whole cycle after a change of the view window or the field's settings: a new field, its
// surface, and a frame, in that order.
void RebuildView(CommandHost& host);

// The thirteen hot-area commands. Each changes at most one setting, updates the lamp or marker
// that shows it, then runs the work that makes the change visible.
void lblCreate_Click(CommandHost& host);
void lblRender_Click(CommandHost& host);
void lblCalcMode_Click(CommandHost& host);
void lblCodeAltitude_Click(CommandHost& host);
void lblQualityMinus_Click(CommandHost& host);
void lblQualityPlus_Click(CommandHost& host);
void lblZoomIn_Click(CommandHost& host);
void lblZoomOut_Click(CommandHost& host);
void lblRotateLeft_Click(CommandHost& host);
void lblRotateRight_Click(CommandHost& host);
void lblUp_Click(CommandHost& host);
void lblDown_Click(CommandHost& host);
void lblExit_Click(CommandHost& host);

// Beyond the panel: automatic depth and relief, each toggled and shown at once (a new field,
// its surface and a frame). The Quality marker is full while a field goes past the panel's
// highest quality; the quality commands turn automatic depth and a fixed depth off.
void AutomaticDepth_Toggle(CommandHost& host);
void Relief_Toggle(CommandHost& host);
// The Quality marker after a field: full past the panel's highest quality, else Quality's.
int DepthMarker(const ViewState& state);
