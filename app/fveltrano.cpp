#include "fveltrano.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <map>

#include "accessibility.h"
#include "commands.h"
#include "createfractal.h"
#include "frame.h"
#include "glsurface.h"
#include "hotarea.h"
#include "lampwidget.h"
#include "navigation.h"
#include "overviewdisc.h"
#include "panellayout.h"
#include "screenplacement.h"
#include "setup.h"
#include "skinimage.h"
#include "terrain.h"

namespace {

constexpr int kBarPixelSize = 13;       // 9.75 pt at 96 dpi
constexpr qreal kProgressAdvance = 3.0; // px per progress bar character: all 25 fit the slot

QFont BarFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kBarPixelSize);
    font.setBold(bold);
    if (!bold) {
        // A progress bar: each bar character takes a whole 3 pixels.
        const qreal advance =
            QFontMetricsF(font).horizontalAdvance(QChar(StatusFeedback::kBarChar));
        font.setLetterSpacing(QFont::AbsoluteSpacing, kProgressAdvance - advance);
    }
    return font;
}

QRect ToQRect(const panel::Rect& r)
{
    return {r.left, r.top, r.width, r.height};
}

QLabel* MakeBar(QWidget* parent, const panel::Bar& place, bool bold, const QString& text,
                const char* accessibleName, int maximum)
{
    auto* label = new QLabel(parent);
    // Described before its first text: a text change may already create its accessible interface.
    DescribeBar(label, accessibleName, maximum, bold);
    label->setObjectName(QString::fromLatin1(place.name));
    label->setGeometry(ToQRect(place.rect));
    label->setFont(BarFont(bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setToolTip(QString::fromUtf8(place.toolTip));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QRgb(panel::kTeal)));
    label->setPalette(palette);
    return label;
}

int16_t ButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers)
{
    return static_cast<int16_t>(((modifiers & Qt::ShiftModifier) ? 1 : 0) |
                                ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                                ((modifiers & Qt::AltModifier) ? 4 : 0));
}

} // namespace

fVeltrano::fVeltrano(const ShowSplash& showSplash)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      m_overview(panel::kMapSide, panel::kMapSide, QImage::Format_ARGB32_Premultiplied)
{
    setObjectName(QStringLiteral("fVeltrano"));
    setWindowTitle(QStringLiteral("Veltrano"));
    setFixedSize(panel::kWidth, panel::kHeight);
    setAttribute(Qt::WA_QuitOnClose);
    setAttribute(Qt::WA_AlwaysShowToolTips); // also before the window has been clicked
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    m_overview.fill(Qt::transparent);
    CreateControls();
    Form_Load(showSplash);
}

fVeltrano::~fVeltrano()
{
    SetBusyCursor(false);
}

void fVeltrano::CreateControls()
{
    InstallAccessibility();
    m_surface = new GlSurface;
    m_view = QWidget::createWindowContainer(m_surface, this);
    m_view->setObjectName(QStringLiteral("GL"));
    m_view->setGeometry(ToQRect(panel::kView));
    DescribeViewWidget(m_view);
    connect(m_surface, &GlSurface::SetupRC, this, &fVeltrano::GL_SetupRC);
    connect(m_surface, &GlSurface::Render, this, &fVeltrano::GL_Render);
    FollowPointer(*m_surface);

    // The hot areas and the command each runs, in the panel's order.
    const std::array<std::pair<const panel::HotArea&, Command>, 13> commands{{
        {panel::kExit, lblExit_Click},
        {panel::kCalcMode, lblCalcMode_Click},
        {panel::kCodeAltitude, lblCodeAltitude_Click},
        {panel::kQualityPlus, lblQualityPlus_Click},
        {panel::kQualityMinus, lblQualityMinus_Click},
        {panel::kZoomIn, lblZoomIn_Click},
        {panel::kZoomOut, lblZoomOut_Click},
        {panel::kDown, lblDown_Click},
        {panel::kUp, lblUp_Click},
        {panel::kRotateRight, lblRotateRight_Click},
        {panel::kRotateLeft, lblRotateLeft_Click},
        {panel::kCreate, lblCreate_Click},
        {panel::kRender, lblRender_Click},
    }};
    static_assert(commands.size() == panel::kHotAreas.size());
    std::map<const panel::HotArea*, HotArea*> areas;
    for (const auto& [place, command] : commands) {
        auto* area = new HotArea(QString::fromLatin1(place.name), ToQRect(place.rect),
                                 QString::fromUtf8(place.toolTip), this);
        connect(area, &QAbstractButton::clicked, this,
                [this, command = command] { RunCommand(command); });
        if (&place == &panel::kExit) {
            area->setAccessibleName(QStringLiteral("Exit")); // it has no tool tip to be named by
        }
        areas[&place] = area;
    }
    // Tab goes through the hot areas in the panel's reading order, the left column from the top,
    // then the right one, and last to the overview disc.
    auto* disc = new OverviewDisc(this);
    connect(disc, &OverviewDisc::Pressed, this,
            [this](Qt::MouseButton button, QPoint at) { Press(button, {}, at); });
    QWidget* previous = nullptr;
    for (const panel::HotArea* place : panel::kReadingOrder) {
        if (previous != nullptr) {
            setTabOrder(previous, areas.at(place));
        }
        previous = areas.at(place);
    }
    setTabOrder(previous, disc);
    CreateShortcuts();

    const QString oneBar = QString(QChar(kBarChar));
    // The markers are bold; the progress bars are not.
    m_lblQuality = MakeBar(this, panel::kQualityBar, true, oneBar, "Fractal recursion depth",
                           QualityMarker(kQualityMax));
    m_lblZoom = MakeBar(this, panel::kZoomBar, true, oneBar, "Display zoom factor",
                        ZoomMarker(kDistanceMax));
    // A screen reader's increase and decrease on a marker run its setting's commands.
    StepMarkerWith(m_lblQuality, [this](int direction) {
        RunCommand(direction > 0 ? lblQualityPlus_Click : lblQualityMinus_Click);
    });
    StepMarkerWith(m_lblZoom, [this](int direction) {
        RunCommand(direction > 0 ? lblZoomIn_Click : lblZoomOut_Click);
    });
    m_lblCreateProgress = MakeBar(this, panel::kCreateProgressBar, false, {}, "Creation progress",
                                  (kSamples - 1) / kRowsPerProgressStep);
    m_lblRenderProgress = MakeBar(this, panel::kRenderProgressBar, false, {}, "Rendering progress",
                                  kFanLast / kColumnsPerProgressStep);

    auto lamp = [this](const panel::Lamp& place, const char* accessibleName) {
        auto* shape = new LampWidget(QString::fromLatin1(place.name), ToQRect(place.rect), this);
        shape->hide();
        DescribeLamp(shape, accessibleName);
        return shape;
    };
    m_shpCalcMode = lamp(panel::kCalcModeLamp, "Linear calculation mode");
    m_shpCodeAltitude = lamp(panel::kCodeAltitudeLamp, "Elevated surface");
    m_shpCreate = lamp(panel::kCreateLamp, "Creating fractal");
    m_shpRender = lamp(panel::kRenderLamp, "Rendering display");
}

void fVeltrano::Form_Load(const ShowSplash& showSplash)
{
    if (showSplash) {
        showSplash();
    }
    // The camera, window and modes of a fresh start. The HeightField has not been filled yet:
    // it is all 0, as a fresh record has it.
    m_state = ViewState{};

    m_skin = LoadSkinImage(QStringLiteral("skin"), devicePixelRatioF());
    CentreOnScreen(*this);
}

void fVeltrano::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_skin);
    painter.drawImage(kPlotOriginX, kPlotOriginY, m_overview);
}

void fVeltrano::mousePressEvent(QMouseEvent* event)
{
    Press(event->button(), event->modifiers(), event->position());
}

// A press on the window, from the mouse, or from the keyboard or assistive technology on the
// overview disc.
void fVeltrano::Press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF at)
{
    BeginUserAction();
    Form_MouseDown(*this, ButtonCode(button), ShiftCode(modifiers), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

// ---- the ways in beyond the mouse on the panel ----------------------------------------------

void fVeltrano::RunCommand(Command command)
{
    BeginUserAction();
    command(*this);
}

// The keyboard's shortcuts: each runs a command, whatever has focus, except that the arrows and
// Enter belong to the overview disc while it has focus.
void fVeltrano::CreateShortcuts()
{
    struct Shortcut {
        QList<QKeySequence> keys;
        Command command;
    };
    const Shortcut shortcuts[] = {
        {{Qt::Key_Left}, lblRotateLeft_Click},
        {{Qt::Key_Right}, lblRotateRight_Click},
        {{Qt::Key_Up}, lblUp_Click},
        {{Qt::Key_Down}, lblDown_Click},
        {{Qt::Key_PageUp}, lblQualityPlus_Click},
        {{Qt::Key_PageDown}, lblQualityMinus_Click},
        {{Qt::Key_Plus, Qt::Key_Equal, Qt::KeypadModifier | Qt::Key_Plus}, lblZoomIn_Click},
        {{Qt::Key_Minus, Qt::KeypadModifier | Qt::Key_Minus}, lblZoomOut_Click},
        {{Qt::Key_L}, lblCalcMode_Click},
        {{Qt::Key_E}, lblCodeAltitude_Click},
        {{Qt::ControlModifier | Qt::Key_Return, Qt::ControlModifier | Qt::Key_Enter},
         lblCreate_Click},
        {{Qt::Key_F5}, lblRender_Click},
        {QKeySequence::keyBindings(QKeySequence::Quit), lblExit_Click},
    };
    for (const Shortcut& shortcut : shortcuts) {
        auto* action = new QAction(this);
        action->setShortcuts(shortcut.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, command = shortcut.command] { RunCommand(command); });
        addAction(action);
    }
}

// Direct manipulation of the 3D view: a drag with the left button turns the camera one step
// for every 16 pixels across (the landscape follows the pointer) and raises or lowers the eye
// one step for every 16 pixels down or up; the wheel moves the eye one step per notch, nearer
// when turned away from the user. Each step is its command, with its frame.
void fVeltrano::FollowPointer(GlSurface& surface)
{
    connect(&surface, &GlSurface::PointerPressed, this, [this](QPointF at, Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            m_gestures.Press(at);
        }
    });
    connect(&surface, &GlSurface::PointerMoved, this, [this](QPointF at, Qt::MouseButtons buttons) {
        if (!(buttons & Qt::LeftButton)) {
            return;
        }
        const QPoint steps = m_gestures.Drag(at);
        for (int i = 0; i < std::abs(steps.x()); ++i) {
            RunCommand(steps.x() < 0 ? lblRotateRight_Click : lblRotateLeft_Click);
        }
        for (int i = 0; i < std::abs(steps.y()); ++i) {
            RunCommand(steps.y() > 0 ? lblUp_Click : lblDown_Click);
        }
    });
    connect(&surface, &GlSurface::PointerReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            m_gestures.Release();
        }
    });
    connect(&surface, &GlSurface::WheelTurned, this, [this](QPoint angleDelta) {
        const int notches = m_gestures.Wheel(angleDelta.y());
        for (int i = 0; i < std::abs(notches); ++i) {
            RunCommand(notches > 0 ? lblZoomOut_Click : lblZoomIn_Click);
        }
    });
}

// ---- the working procedures -------------------------------------------------------------

void fVeltrano::GL_SetupRC()
{
    ::GL_SetupRC(*m_surface, SetupCycle{[this] { repaint(); }, [this] { CreateFractal(); },
                                        [this] { CompileSurface(); }, [this] { GL_Render(); }});
}

void fVeltrano::CreateFractal()
{
    ::CreateFractal(m_state, *this);
}

void fVeltrano::CompileSurface()
{
    ::CompileSurface(*m_surface, m_state, *this,
                     [this](int16_t k, int16_t j) { PlotOverviewPoint(m_state, *this, k, j); });
}

void fVeltrano::GL_Render()
{
    // The error box runs an event loop of its own: a frame asked for meanwhile (the view is
    // uncovered, say) is drawn once the box has closed, never under it.
    if (m_reportingError) {
        m_framePending = true;
        return;
    }
    do {
        m_framePending = false;
        ::GL_Render(*m_surface, m_state, *this,
                    [this](const std::string& text) { ReportSurfaceError(text); });
    } while (m_framePending);
    DescribeView();
}

// What assistive technology says of the 3D view: the camera it shows.
void fVeltrano::DescribeView()
{
    m_view->setAccessibleDescription(
        QStringLiteral("Camera at angle %1 degrees, height %2, distance %3")
            .arg(m_state.ViewAngle)
            .arg(m_state.ViewHeight)
            .arg(m_state.ViewDistance));
}

void fVeltrano::BeginUserAction()
{
    m_errorReported = false;
}

void fVeltrano::ReportSurfaceError(const std::string& text)
{
    // A failure that persists is told once per user action, not after every close of the box.
    if (m_errorReported) {
        return;
    }
    m_errorReported = true;
    m_reportingError = true;
    QMessageBox::critical(this, QString::fromLatin1(kErrorTitle), QString::fromStdString(text));
    m_reportingError = false;
}

void fVeltrano::Unload()
{
    close();
    QCoreApplication::exit(0);
}

void fVeltrano::ShowModeLamp(ModeLamp lamp, bool visible)
{
    LampWidget* shape = lamp == ModeLamp::CalcMode ? m_shpCalcMode : m_shpCodeAltitude;
    shape->setVisible(visible);
    AnnounceLamp(shape);
}

// ---- status feedback ----------------------------------------------------------------------

void fVeltrano::SetBusyCursor(bool busy)
{
    if (busy == m_busyCursor) {
        return; // one setting: Qt's override cursors would stack
    }
    m_busyCursor = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void fVeltrano::SetLampVisible(Lamp lamp, bool visible)
{
    LampFor(lamp)->setVisible(visible);
    AnnounceLamp(LampFor(lamp));
}

void fVeltrano::RepaintLamp(Lamp lamp)
{
    RepaintNow(LampFor(lamp)->geometry());
}

void fVeltrano::SetBarText(Bar bar, const std::string& text)
{
    LabelFor(bar)->setText(QString::fromStdString(text));
    AnnounceBar(LabelFor(bar));
}

void fVeltrano::RepaintBar(Bar bar)
{
    RepaintNow(LabelFor(bar)->geometry());
}

void fVeltrano::PlotPixel(int x, int y, uint32_t colour)
{
    const int column = x - kPlotOriginX;
    const int row = y - kPlotOriginY;
    if (column < 0 || row < 0 || column >= panel::kMapSide || row >= panel::kMapSide) {
        return;
    }
    // 0x00BBGGRR
    m_overview.setPixel(column, row,
                        qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
    m_mapPending = m_mapPending.united(QRect(x, y, 1, 1));
}

// Draws an area anew at once, over the skin; map pixels plotted since the last immediate
// repaint go out with it, so the map grows along with the progress bar.
void fVeltrano::RepaintNow(const QRect& area)
{
    QRegion region(area);
    if (!m_mapPending.isEmpty()) {
        region += m_mapPending;
        m_mapPending = QRect();
    }
    repaint(region);
}

LampWidget* fVeltrano::LampFor(Lamp lamp) const
{
    return lamp == Lamp::Create ? m_shpCreate : m_shpRender;
}

QLabel* fVeltrano::LabelFor(Bar bar) const
{
    switch (bar) {
    case Bar::CreateProgress:
        return m_lblCreateProgress;
    case Bar::RenderProgress:
        return m_lblRenderProgress;
    case Bar::Quality:
        return m_lblQuality;
    case Bar::Zoom:
        return m_lblZoom;
    }
    return m_lblQuality;
}
