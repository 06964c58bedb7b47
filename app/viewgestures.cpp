/*
 * Turns pointer drags and wheel turns into whole steps, carrying the rest between calls in
 * m_anchor and m_wheel.
 */
#include "viewgestures.h"

void ViewGestures::Press(QPointF at)
{
    m_dragging = true;
    m_anchor = at;
}

void ViewGestures::Release()
{
    m_dragging = false;
}

QPoint ViewGestures::Drag(QPointF at)
{
    if (!m_dragging) {
        return {};
    }
    const QPointF moved = at - m_anchor;
    const QPoint steps(static_cast<int>(moved.x() / kPixelsPerStep), // towards zero
                       static_cast<int>(moved.y() / kPixelsPerStep));
    // The anchor moves by counted steps only: 40 px right gives 2 steps and keeps 8 px.
    m_anchor += QPointF(steps) * kPixelsPerStep;
    return steps;
}

int ViewGestures::Wheel(int angleDelta)
{
    m_wheel += angleDelta;
    // Turns of -100 then -40 give -140, which is -1 notch, keeping -20.
    const int notches = m_wheel / kDeltaPerNotch; // towards zero
    m_wheel -= notches * kDeltaPerNotch;
    return notches;
}
