#pragma once

class QLabel;
class LampWidget;

// What assistive technology learns of the panel's own controls. The hot areas are buttons
// named by their tool tips (Qt's own button interface does that); the lamps are indicators
// whose value is "on" or "off" (and checked when on); the bars carry a value: the position of
// a marker, or the length of a progress bar.
void InstallAccessibility();

// Names a lamp or a bar for assistive technology and tells what its value ranges over.
void DescribeLamp(LampWidget* lamp, const char* name);
void DescribeBar(QLabel* bar, const char* name, int maximum, bool isMarker);

// Tells assistive technology that a lamp or a bar has changed.
void AnnounceLamp(LampWidget* lamp);
void AnnounceBar(QLabel* bar);
