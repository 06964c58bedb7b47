#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "commandhost.h"
#include "panelfeedback.h"
#include "panellayout.h"
#include "shownview.h"
#include "surfaceerrors.h"
#include "viewstate.h"

class Announcer;
class BarLabel;
class GlSurface;
class HotArea;
class LampWidget;
class OverviewDisc;
class ViewExchange;
class ViewPane;
class CommandRunner;

// The main window: a borderless, skinned 600 x 440 panel. It owns the view state, carries the
// hot areas, lamps and bars over the painted skin and the 3D view in its middle, and runs every
// event of the program on the UI thread, each handler to completion.
class fVeltrano : public QWidget, public CommandHost {
    Q_OBJECT

public:
    using ShowSplash = std::function<void()>;

    // Creates the window and runs its load step: the splash (modal), then the defaults.
    explicit fVeltrano(const ShowSplash& showSplash);
    ~fVeltrano() override;

    bool BusyCursorSet() const { return m_feedback->BusyCursorSet(); }
    // Shows the window and makes it the active one, with the keyboard focus on the 3D view.
    void ShowActive();
    // Views in files, on the clipboard and dropped, pictures, and the views visited.
    ViewExchange& Exchange() { return *m_exchange; }
    // Every command, as a person runs it.
    CommandRunner& Runner() { return *m_runner; }
    // The view on screen, which a setting changed since the last creation or compilation does
    // not alter.
    View ShownView() const { return m_shown.Of(m_state); }

    // CommandHost
    ViewState& State() override { return m_state; }
    StatusFeedback& Feedback() override { return *m_feedback; }
    void ShowModeLamp(ModeLamp lamp, bool visible) override;
    void CreateFractal() override;
    void CompileSurface() override;
    void GL_Render() override;
    void Unload() override;

    // The overview map, which holds the pixels plotted on it.
    OverviewDisc& Map() { return *m_disc; }

public slots:
    void GL_SetupRC();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load(const ShowSplash& showSplash);
    void CreateControls();
    void BeginUserAction(); // a click or a key: a failing frame may tell the user again
    void Press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF at);
    // What is said after a user action: its words, or that its field was cancelled.
    QString Outcome(const QString& said) const;

    ViewState m_state;
    std::unique_ptr<PanelFeedback> m_feedback; // the cursor, the lamps and the bars
    SurfaceErrors m_errors{*this};             // how a failing surface is told
    ShownSettings m_shown;          // what the field and the surface on show were made with
    GlSurface* m_surface = nullptr; // owned by the GL container
    // The toggles the commands drive, by their names in the panel layout.
    HotArea* m_lblCalcMode = nullptr;
    HotArea* m_lblCodeAltitude = nullptr;
    ViewPane* m_pane = nullptr; // the 3D view as focus and assistive technology meet it
    OverviewDisc* m_disc = nullptr;
    Announcer* m_announcer = nullptr;
    ViewExchange* m_exchange = nullptr;
    CommandRunner* m_runner = nullptr; // every command, however it is reached
    bool m_cancelled = false;          // a field was cancelled in this user action
    bool m_qualityFull = false;        // the Quality marker shows a field past the panel's
    QPixmap m_skin;
};
