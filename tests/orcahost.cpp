// The program as its main() starts it, with one key more for the screen-reader test: F12 makes
// the surface fail (as a broken driver would) and turns the camera, so that the frame opens the
// "GL reports error" box.
#include <QAbstractButton>
#include <QApplication>
#include <QShortcut>
#include <qopengl.h>

#include "fstartup.h"
#include "fveltrano.h"
#include "glsurface.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    fVeltrano window(fStartup::ShowModal);
    window.ShowActive();
    QShortcut fail(Qt::Key_F12, &window);
    QObject::connect(&fail, &QShortcut::activated, &window, [&window] {
        GlSurface::Of(window.windowHandle())->InjectFailure(GL_INVALID_ENUM);
        window.findChild<QAbstractButton*>(QStringLiteral("lblRotateRight"))->click();
    });
    return app.exec();
}
