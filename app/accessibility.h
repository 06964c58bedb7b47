#pragma once

#include <functional>

class QLabel;
class QWidget;
class LampWidget;

// What assistive technology learns of the panel's own controls:
// - the hot areas are focusable buttons named by their tool tips (Qt's own button interface);
// - the lamps are read-only check boxes, checked when lit, with the value "on" or "off";
// - the markers are sliders carrying the position of their setting; a screen reader's increase
//   and decrease run the setting's commands;
// - the progress bars are progress bars whose description tells their length, with no action;
// - the 3D view is an image whose description states the camera;
// - the overview disc is the image "Overview map" with the actions "Zoom in" and "Zoom out" at
//   its centre.
void InstallAccessibility();

// Names a lamp or a bar for assistive technology and tells what its value ranges over.
void DescribeLamp(LampWidget* lamp, const char* name);
void DescribeBar(QLabel* bar, const char* name, int maximum, bool isMarker);
// What a marker's increase (+1) and decrease (-1) do.
void StepMarkerWith(QLabel* marker, std::function<void(int direction)> step);
// Names the 3D view's container; its description is the window's to keep.
void DescribeViewWidget(QWidget* view);

// Tells assistive technology that a lamp or a bar has changed.
void AnnounceLamp(LampWidget* lamp);
void AnnounceBar(QLabel* bar);
