#pragma once

#include <QString>

struct xcb_connection_t;

// Whether Qt will find a display for the window, decided before the QApplication exists: where
// Qt finds none it aborts, with advice to reinstall the application.
//
// The platforms are the ones Qt tries, in its order: those of QT_QPA_PLATFORM ("wayland;xcb"),
// or, when it is not set, X (after Wayland in a Wayland session). An X display is reachable when
// a connection to it succeeds, a Wayland one when its compositor accepts a connection on
// $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY. Platforms that need no display (offscreen, minimal, ...)
// are left to Qt.
//
// The probe keeps the X connection it made until Close(): an X server with no client left
// resets (Xvfb under xvfb-run does), and while it resets it turns connections away, Qt's too.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Empty when a display is reachable; otherwise the message to print: what is missing, and
    // that a virtual X server serves for exports without a desktop.
    const QString& Missing() const { return m_missing; }

    // Lets the X connection go; call once the QApplication holds its own.
    void Close();

private:
    QString XProblem();

    QString m_missing;
    xcb_connection_t* m_connection = nullptr;
};
