#pragma once

#include <QPoint>
#include <QPointF>

// Drags and wheel turns on the 3D view, counted in whole steps of the camera commands. A drag
// with the left button gives one step for every 16 pixels of movement along each axis, the
// remainder kept for the next; the wheel one step per notch (120 in Qt's angle units), so that
// fine-grained wheels and touchpads add up to whole notches.
class ViewGestures {
public:
    static constexpr int kPixelsPerStep = 16;
    static constexpr int kDeltaPerNotch = 120;

    void Press(QPointF at);
    void Release();
    // The whole steps the pointer has gone since they were last counted: x to the right, y
    // downwards. None while no drag is on.
    QPoint Drag(QPointF at);
    // The whole notches the wheel has turned, positive away from the user.
    int Wheel(int angleDelta);

private:
    bool m_dragging = false;
    QPointF m_anchor; // where the counted steps end
    int m_wheel = 0;  // angle not yet a whole notch
};
