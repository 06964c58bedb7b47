#pragma once

#include <Qt>

class QPainter;
class QRect;

// Whether focus that arrived for this reason came from the keyboard: only then is it shown,
// as the web's :focus-visible does.
bool FocusFromKeyboard(Qt::FocusReason reason);

// The keyboard focus ring: 2 pixels in the lamps' colour, along the inside of `area`, with
// rounded corners so that it follows the round buttons beneath.
void DrawFocusRing(QPainter& painter, const QRect& area);
