#pragma once

#include <Qt>

class QPainter;
class QRectF;

// Whether a widget's focus is shown, as the web's :focus-visible does: focus that came from the
// keyboard is, focus that came from the mouse or the program is not. A window that loses and
// regains activation (a dialog opened and closed over it) keeps what it showed.
class FocusVisibility {
public:
    void FocusIn(Qt::FocusReason reason);
    void FocusOut(Qt::FocusReason reason);
    void Show() { m_visible = true; }
    bool Visible() const { return m_visible; }

private:
    bool m_visible = false;
};

// The keyboard focus ring: 2 pixels in the lamps' colour along the inside of `area`, its
// corners rounded by `cornerRadius` so that it follows the round buttons beneath (a square
// area rounded by half its side is a circle).
void DrawFocusRing(QPainter& painter, const QRectF& area, qreal cornerRadius);
