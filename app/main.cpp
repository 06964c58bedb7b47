#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "commandline.h"
#include "displayoptions.h"
#include "displayreach.h"
#include "fieldexport.h"
#include "fstartup.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "headlessexport.h"
#include "messagebox.h"
#include "outsidetext.h"
#include "skinimage.h"
#include "viewexchange.h"

int main(int argc, char** argv)
{
    // The command line is read without a display; the display is tried before Qt would abort
    // for want of one.
    const CommandLine commandLine = ParseCommandLine(ArgumentsAfterProgramName(argc, argv));
    if (commandLine.action != CommandLine::Action::Run) {
        return FinishWithoutWindow(commandLine);
    }
    if (commandLine.Exports() && IsFieldExport(commandLine.exportPath)) {
        // Numbers need no display.
        return ExportField(commandLine.file, commandLine.exportPath, commandLine.view);
    }
    DisplayProbe display;
    if (!display.Missing().isEmpty()) {
        std::fputs(display.Missing().toLocal8Bit().constData(), stderr);
        return kExitFailure;
    }

    PreferSocketImageTransfer();
    int qtArgc = 1; // the command line is read above; Qt gets only the program's name
    QApplication app(qtArgc, argv);
    display.Close(); // Qt has its own connection now
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));
    LoadSkinImage(QStringLiteral("skin"), 1.0); // registers the embedded images
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/icon16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/assets/icon32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);

    if (commandLine.Exports()) {
        return ExportWithoutWindow(commandLine.file, commandLine.exportPath, commandLine.size,
                                   commandLine.view);
    }
    // Platforms such as offscreen and minimal show no window to anyone: a box there would wait
    // for ever.
    const QString platform = QGuiApplication::platformName();
    const bool seen =
        platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
    if (!GlSurface::OpenGLAvailable()) {
        const char* text = "Veltrano draws its landscape with OpenGL, but this display offers no "
                           "OpenGL context. Please install an OpenGL driver (for example Mesa) and "
                           "start Veltrano again.";
        std::fprintf(stderr, "veltrano: %s\n", text);
        if (seen) {
            ShowMessage(nullptr, QMessageBox::Critical, QStringLiteral("Veltrano"),
                        QString::fromUtf8(text));
        }
        return kExitFailure;
    }
    if (!seen) {
        std::fprintf(stderr,
                     "veltrano: the platform \"%s\" shows no window, so there is nothing to "
                     "use; to draw a picture without a display, add --export OUT\n",
                     ForTerminal(platform).constData());
        return kExitFailure;
    }

    fVeltrano window(fStartup::ShowModal); // the load step shows the splash first
    window.ShowActive();
    if (!commandLine.file.isEmpty() || !commandLine.view.Empty()) {
        window.Exchange().OpenWhenReady(commandLine.file, commandLine.view);
    }
    return app.exec();
}
