#pragma once

// What assistive technology learns of the main window itself: a frame named by its title.
// Each control on it carries its own accessible interface (hot areas, lamps, bars, the 3D
// view, the overview disc, the announcer).
void InstallAccessibility();
