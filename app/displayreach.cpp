#include "displayreach.h"

#include "commandline.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The Wayland socket the client library would connect to: $WAYLAND_DISPLAY (wayland-0 when not
// set) in $XDG_RUNTIME_DIR, unless it is a path of its own. Empty when there is none.
QString WaylandSocket()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (QDir::isAbsolutePath(name)) {
        return name;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

bool Accepts(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// What keeps Qt from the Wayland compositor; empty when it accepts a connection.
QString WaylandProblem()
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        return {}; // a connection handed over by the compositor
    }
    const QString socket = WaylandSocket();
    if (socket.isEmpty()) {
        return QStringLiteral("XDG_RUNTIME_DIR is not set, so there is no Wayland socket");
    }
    return Accepts(socket) ? QString()
                           : QStringLiteral("no Wayland compositor answers at %1").arg(socket);
}

QStringList PlatformsQtTries()
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        return chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland")) {
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    }
    return {QStringLiteral("xcb")};
}

} // namespace

DisplayProbe::DisplayProbe()
{
    QStringList problems;
    bool triedWayland = false;
    for (const QString& platform : PlatformsQtTries()) {
        const QString name = platform.section(QLatin1Char(':'), 0, 0); // "xcb:arguments"
        if (name == QStringLiteral("xcb")) {
            const QString problem = XProblem();
            if (problem.isEmpty()) {
                return;
            }
            problems << QStringLiteral("  X11: ") + problem;
        } else if (name.startsWith(QStringLiteral("wayland"))) {
            const QString problem = WaylandProblem();
            if (problem.isEmpty()) {
                return;
            }
            problems << QStringLiteral("  Wayland: ") + problem;
            triedWayland = true;
        } else {
            return; // offscreen, minimal, vnc, eglfs ...: Qt's own affair
        }
    }
    problems.removeDuplicates();

    m_missing = QString::fromLatin1(kProgramName) +
                QStringLiteral(": no display to show the window on\n") +
                problems.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!triedWayland && WaylandProblem().isEmpty()) {
        m_missing += QStringLiteral("A Wayland compositor is running: start Veltrano with "
                                    "QT_QPA_PLATFORM=wayland to use it.\n");
    }
    m_missing +=
        QStringLiteral("To export pictures without a desktop, run Veltrano under a virtual\n"
                       "X server, for example:\n  ") +
        HeadlessExportExample() + QLatin1Char('\n');
}

// What keeps Qt from the X display; empty when a connection to it succeeds, which is kept.
QString DisplayProbe::XProblem()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("DISPLAY is not set");
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return QStringLiteral("no X server answers at DISPLAY=%1").arg(display);
    }
    m_connection = connection;
    return {};
}

DisplayProbe::~DisplayProbe()
{
    Close();
}

void DisplayProbe::Close()
{
    if (m_connection != nullptr) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}
