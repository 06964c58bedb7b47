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

class Announcer;
class GlSurface;
class QKeyEvent;
class SurfaceErrors;
class QWidget;

// What a person keeps, shares and returns to: views in files (Ctrl+O, Ctrl+S), on the clipboard
// (Ctrl+C, Ctrl+V) and dropped on the window, pictures of the 3D view (Ctrl+E), and the views
// visited in this session (Alt+Left and Alt+Right, the mouse's back and forward buttons, Home
// for the start window). A view is shown as CREATE builds it; what cannot be read is refused
// with a message that says why, and the view stays as it was. Each result is said aloud.
class ViewExchange : public QObject {
    Q_OBJECT

public:
    // `beginUserAction` is run before each action, as before a click; `shownView` gives the
    // view on screen, which is the one kept and visited.
    ViewExchange(QWidget& window, CommandHost& host, GlSurface& surface, Announcer& announcer,
                 SurfaceErrors& errors, std::function<void()> beginUserAction,
                 std::function<View()> shownView);

    void Open();
    // Opens a file as Open() would with it chosen; false, after telling the user, when it holds
    // no view.
    bool OpenFile(const QString& path);
    // Opens a file once the first landscape has been drawn (a file named on the command line);
    // a problem is also written to the standard error.
    void OpenWhenReady(const QString& path);
    void Save();
    void Copy();
    void Paste();
    void ExportPicture();
    void Back();
    void Forward();
    void Home();
    // A press on the overview map may have zoomed to another window: a visit.
    void PressedMap();
    // Runs the action of a single key (Home), which the window is given as a key event after
    // the screen reader has had it; false if the event is no such key.
    bool RunSingleKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddShortcuts();
    bool Open(const QString& path, const Decoded& read);
    // A view has come in and is shown: a visit, said.
    void Visited(ViewAction action, const QString& name = {});
    void Step(const std::optional<View>& view, ViewAction action, const char* atTheEnd);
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
    QList<std::pair<QKeySequence, std::function<void()>>> m_singleKeys;
};
