#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "commandhost.h"
#include "narration.h"
#include "viewcodec.h"
#include "viewhistory.h"
#include "viewoptions.h"

class Announcer;
class GlSurface;
class SurfaceErrors;
class QWidget;

// What a person keeps, shares and returns to: views in files (Ctrl+O, Ctrl+S), on the clipboard
// (Ctrl+C, Ctrl+V) and dropped on the window, a window typed by its centre and width (Ctrl+G),
// pictures of the 3D view (Ctrl+E), and the views visited in this session (Alt+Left and Alt+Right,
// the mouse's back and forward buttons, Home for the start window). A view is shown as CREATE
// builds it; what cannot be read is refused with a message that says why, and the view stays as it
// was. The commands (the keys are in the command table) return what is said after them: empty where
// a dialog was cancelled or a box told a refusal. A drop says its own result.
class ViewExchange : public QObject {
    Q_OBJECT

public:
    // `beginUserAction` is run before a drop, as before a click; `shownView` gives the view on
    // screen, which is the one kept and visited.
    ViewExchange(QWidget& window, CommandHost& host, GlSurface& surface, Announcer& announcer,
                 SurfaceErrors& errors, std::function<void()> beginUserAction,
                 std::function<View()> shownView);

    QString Open();
    // Opens a file as Open() would with it chosen, and says so; false, after telling the user,
    // when it holds no view.
    bool OpenFile(const QString& path);
    // Shows what the command line asks for: the view of a file (none: the view on screen) with
    // what `options` set over it, as a visit, and says so. A file that cannot be opened is
    // refused as Open() refuses it, and its problem is also written to the standard error; the
    // options then go over the view on screen.
    void StartWith(const QString& path, const ViewOptions& options);
    // StartWith() once the first landscape has been drawn.
    void OpenWhenReady(const QString& path, const ViewOptions& options = {});
    QString Save();
    QString Copy();
    QString Paste();
    // Asks for a window by its centre and width and shows it with the settings on screen, as a
    // visit; what cannot be shown is refused in a box that says why, and the view stays.
    QString GoTo();
    QString ExportPicture();
    QString Back();
    QString Forward();
    QString Home();
    // A press on the overview map may have zoomed to another window: a visit.
    void PressedMap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows what was read and returns what is said, or refuses it and returns nothing.
    QString Open(const QString& path, const Decoded& read);
    // A view has come in and is shown: a visit, and what is said of it.
    QString Visited(ViewAction action, const QString& name = {});
    QString Step(const std::optional<View>& view, ViewAction action, const char* atTheEnd);
    void Refuse(const QString& sentence);
    void Say(const QString& text);

    QWidget& m_window;
    CommandHost& m_host;
    GlSurface& m_surface;
    Announcer& m_announcer;
    SurfaceErrors& m_errors;
    std::function<void()> m_beginUserAction;
    std::function<View()> m_shownView;
    ViewHistory m_history;
    QString m_folder; // where the last file was opened or saved
};
