#pragma once

#include <Qt>

class QPainter;
class QRectF;

// Whether focus that arrived for this reason came from the keyboard: only then is it shown,
// as the web's :focus-visible does.
bool FocusFromKeyboard(Qt::FocusReason reason);

// The keyboard focus ring: 2 pixels in the lamps' colour along the inside of `area`, its
// corners rounded by `cornerRadius` so that it follows the round buttons beneath (a square
// area rounded by half its side is a circle).
void DrawFocusRing(QPainter& painter, const QRectF& area, qreal cornerRadius);
