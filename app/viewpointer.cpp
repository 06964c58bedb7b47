#include "viewpointer.h"

#include <QWidget>
#include <cstdlib>
#include <memory>

#include "commandrunner.h"
#include "glsurface.h"
#include "navigation.h"
#include "viewgestures.h"

// Direct manipulation of the 3D view: a drag with the left button turns the camera one step
// for every 16 pixels across (the landscape follows the pointer) and raises or lowers the eye
// one step for every 16 pixels down or up; the wheel moves the eye one step per notch, nearer
// when turned away from the user. Each step is its command, with its frame.
void FollowPointer(GlSurface& surface, QWidget& pane, CommandRunner& runner)
{
    const auto gestures = std::make_shared<ViewGestures>(); // the lambdas share it
    QObject::connect(&surface, &GlSurface::PointerPressed, &pane,
                     [&pane, gestures](QPointF at, Qt::MouseButton button) {
                         pane.setFocus(
                             Qt::MouseFocusReason); // a click on the view gives it the keys
                         if (button == Qt::LeftButton) {
                             gestures->Press(at);
                         }
                     });
    QObject::connect(&surface, &GlSurface::PointerMoved, &pane,
                     [&runner, gestures](QPointF at, Qt::MouseButtons buttons) {
                         if (!(buttons & Qt::LeftButton)) {
                             return;
                         }
                         const QPoint steps = gestures->Drag(at);
                         for (int i = 0; i < std::abs(steps.x()); ++i) {
                             runner.Trigger(steps.x() < 0 ? panel::kRotateRight
                                                          : panel::kRotateLeft);
                         }
                         for (int i = 0; i < std::abs(steps.y()); ++i) {
                             runner.Trigger(steps.y() > 0 ? panel::kUp : panel::kDown);
                         }
                     });
    QObject::connect(&surface, &GlSurface::PointerReleased, &pane,
                     [gestures](Qt::MouseButton button) {
                         if (button == Qt::LeftButton) {
                             gestures->Release();
                         }
                     });
    QObject::connect(&surface, &GlSurface::WheelTurned, &pane,
                     [&runner, gestures](QPoint angleDelta) {
                         const int notches = gestures->Wheel(angleDelta.y());
                         for (int i = 0; i < std::abs(notches); ++i) {
                             runner.Trigger(notches > 0 ? panel::kZoomOut : panel::kZoomIn);
                         }
                     });
}

int16_t ButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers)
{
    return static_cast<int16_t>(((modifiers & Qt::ShiftModifier) ? 1 : 0) |
                                ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                                ((modifiers & Qt::AltModifier) ? 4 : 0));
}
