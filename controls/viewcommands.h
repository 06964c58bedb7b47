#pragma once

#include "commandhost.h"
#include "view.h"

// Shows a checked view, whatever brought it (a file, the clipboard, a dropped file or picture,
// the command line): every setting, the lamps and markers that show them, then the field, its
// surface and a frame, as CREATE builds them. The screen is then the one that the same settings
// reached by clicks would show.
void ShowView(CommandHost& host, const View& view);

// Shows the start window of the plane with the settings as they are (the way home): the field,
// its surface and a frame, as a zoom on the overview map builds them.
void ShowStartWindow(CommandHost& host);
