#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

#include "commandhost.h"
#include "overviewmap.h"
#include "panellayout.h"
#include "statusfeedback.h"
#include "viewgestures.h"
#include "viewstate.h"

class Announcer;
class BarLabel;
class GlSurface;
class HotArea;
class LampWidget;
class OverviewDisc;
class ViewExchange;
class ViewPane;
struct PanelCommand;

// The main window: a borderless, skinned 600 x 440 panel. It owns the view state, carries the
// hot areas, lamps and bars over the painted skin and the 3D view in its middle, and runs every
// event of the program on the UI thread, each handler to completion.
class fVeltrano : public QWidget, public StatusFeedback, public CommandHost, public PixelSink {
    Q_OBJECT

public:
    static constexpr const char* kErrorTitle = "GL reports error";

    using ShowSplash = std::function<void()>;

    // Creates the window and runs its load step: the splash (modal), then the defaults.
    explicit fVeltrano(const ShowSplash& showSplash);
    ~fVeltrano() override;

    bool BusyCursorSet() const { return m_busyCursor; }
    // Shows the window and makes it the active one, with the keyboard focus on the 3D view.
    void ShowActive();
    // Views in files, on the clipboard and dropped, pictures, and the windows visited.
    ViewExchange& Exchange() { return *m_exchange; }

    // StatusFeedback
    void SetBusyCursor(bool busy) override;
    void SetLampVisible(Lamp lamp, bool visible) override;
    void RepaintLamp(Lamp lamp) override;
    void SetBarText(Bar bar, const std::string& text) override;
    void RepaintBar(Bar bar) override;

    // CommandHost
    ViewState& State() override { return m_state; }
    StatusFeedback& Feedback() override { return *this; }
    void ShowModeLamp(ModeLamp lamp, bool visible) override;
    void CreateFractal() override;
    void CompileSurface() override;
    void GL_Render() override;
    void Unload() override;

    // PixelSink: the overview map, kept on a layer so that repaints do not erase it.
    void PlotPixel(int x, int y, uint32_t colour) override;

public slots:
    void GL_SetupRC();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load(const ShowSplash& showSplash);
    void CreateControls();
    void ReportSurfaceError(const std::string& text);
    void BeginUserAction(); // a click or a key: a failing frame may tell the user again
    void RunCommand(const PanelCommand& command); // as a user action: a click, a key, a gesture
    void RunCommand(const panel::HotArea& area);
    void Press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF at);
    void FollowPointer(GlSurface& surface);
    void RepaintNow(const QRect& area);
    LampWidget* LampFor(Lamp lamp) const;
    BarLabel* LabelFor(Bar bar) const;

    ViewState m_state;
    int16_t m_fieldQuality = 0;     // the Quality the field on show was computed with
    GlSurface* m_surface = nullptr; // owned by the GL container
    // The lamps, bars and toggles the feedback and the commands drive, by their names in the
    // panel layout.
    LampWidget* m_shpCalcMode = nullptr;
    LampWidget* m_shpCodeAltitude = nullptr;
    LampWidget* m_shpCreate = nullptr;
    LampWidget* m_shpRender = nullptr;
    BarLabel* m_lblQuality = nullptr;
    BarLabel* m_lblZoom = nullptr;
    BarLabel* m_lblCreateProgress = nullptr;
    BarLabel* m_lblRenderProgress = nullptr;
    HotArea* m_lblCalcMode = nullptr;
    HotArea* m_lblCodeAltitude = nullptr;
    ViewPane* m_pane = nullptr; // the 3D view as focus and assistive technology meet it
    OverviewDisc* m_disc = nullptr;
    Announcer* m_announcer = nullptr;
    ViewExchange* m_exchange = nullptr;
    ViewGestures m_gestures;
    QPixmap m_skin;
    QImage m_overview;  // the 75 x 75 square around the disc, transparent where unplotted
    QRect m_mapPending; // plotted pixels not yet on screen
    bool m_busyCursor = false;
    bool m_reportingError = false; // the error box is open
    bool m_errorReported = false;  // since the last user action
    bool m_framePending = false;   // asked for while the error box was open
};
