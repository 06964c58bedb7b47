#pragma once

#include <QString>
#include <functional>

class QWidget;

// How the program tells a failure of the drawing surface, of a frame or of a picture: in the
// "GL reports error" box over the window, once per user action (a failure that persists is not
// told again after every close of the box), and never with a frame drawn under the open box.
class SurfaceErrors {
public:
    static constexpr const char* kTitle = "GL reports error";

    explicit SurfaceErrors(QWidget& window) : m_window(window) {}

    // A click or a key: a failure may be told again.
    void BeginUserAction() { m_told = false; }

    // Draws a frame, telling a failure. The box runs an event loop of its own: a frame asked
    // for meanwhile (the view is uncovered, say) is drawn once the box has closed.
    void DrawFrame(const std::function<void()>& frame);

    // Shows the surface's error text, unless a failure has been told since the last user action.
    void Tell(const QString& text);

private:
    QWidget& m_window;
    bool m_told = false;    // since the last user action
    bool m_telling = false; // the box is open
    bool m_pending = false; // a frame asked for while the box was open
};
