#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include "displayoptions.h"
#include "fstartup.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "skinimage.h"

int main(int argc, char** argv)
{
    PreferSocketImageTransfer();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));
    LoadSkinImage(QStringLiteral("skin"), 1.0); // registers the embedded images
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/icon16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/assets/icon32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);

    if (!GlSurface::OpenGLAvailable()) {
        const char* text = "Veltrano draws its landscape with OpenGL, but this display offers no "
                           "OpenGL context. Please install an OpenGL driver (for example Mesa) and "
                           "start Veltrano again.";
        std::fprintf(stderr, "veltrano: %s\n", text);
        QMessageBox::critical(nullptr, QStringLiteral("Veltrano"), QString::fromUtf8(text));
        return 1;
    }

    fVeltrano window(fStartup::ShowModal); // the load step shows the splash first
    window.ShowActive();
    return app.exec();
}
