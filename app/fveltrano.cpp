#include "fveltrano.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "accessibility.h"
#include "commands.h"
#include "createfractal.h"
#include "frame.h"
#include "glsurface.h"
#include "hotarea.h"
#include "lampwidget.h"
#include "navigation.h"
#include "setup.h"
#include "skinimage.h"
#include "terrain.h"

namespace {

constexpr int kMapSide = 75;  // grid halves 0..74 in both directions
constexpr int kBarPixelSize = 13;  // 9.75 pt at 96 dpi
constexpr QRgb kBarColour = 0x00c0c0;  // RGB (0, 192, 192)
constexpr qreal kProgressAdvance = 3.0;  // px per progress bar character: all 25 fit the slot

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
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QChar(StatusFeedback::kBarChar));
        font.setLetterSpacing(QFont::AbsoluteSpacing, kProgressAdvance - advance);
    }
    return font;
}

QLabel* MakeBar(QWidget* parent, const QString& name, const QRect& geometry, bool bold,
                const QString& toolTip, const QString& text, const char* accessibleName, int maximum)
{
    auto* label = new QLabel(parent);
    // Described before its first text: a text change may already create its accessible interface.
    DescribeBar(label, accessibleName, maximum, bold);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(BarFont(bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setToolTip(toolTip);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(kBarColour));
    label->setPalette(palette);
    return label;
}

int16_t ButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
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
      m_overview(kMapSide, kMapSide, QImage::Format_ARGB32_Premultiplied)
{
    setObjectName(QStringLiteral("fVeltrano"));
    setWindowTitle(QStringLiteral("Veltrano"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_QuitOnClose);
    setAttribute(Qt::WA_AlwaysShowToolTips);  // also before the window has been clicked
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
    GL = QWidget::createWindowContainer(m_surface, this);
    GL->setObjectName(QStringLiteral("GL"));
    GL->setGeometry(100, 20, 400, 400);
    connect(m_surface, &GlSurface::SetupRC, this, &fVeltrano::GL_SetupRC);
    connect(m_surface, &GlSurface::Render, this, &fVeltrano::GL_Render);

    auto hot = [this](const char* name, QRect geometry, const char* toolTip,
                      void (*command)(CommandHost&)) {
        auto* area = new HotArea(QString::fromLatin1(name), geometry, QString::fromUtf8(toolTip), this);
        connect(area, &QAbstractButton::clicked, this, [this, command] {
            BeginUserAction();
            command(*this);
        });
        return area;
    };
    lblExit = hot("lblExit", {1, 0, 17, 19}, "", lblExit_Click);
    lblExit->setAccessibleName(QStringLiteral("Exit"));
    lblCalcMode = hot("lblCalcMode", {549, 291, 39, 37},
                      "Toggles calculation mode (linear or logarithmic)", lblCalcMode_Click);
    lblCodeAltitude = hot("lblCodeAltitude", {512, 250, 39, 37},
                          "Toggles value mapping (flat or elevated)", lblCodeAltitude_Click);
    lblQualityPlus = hot("lblQualityPlus", {576, 342, 12, 26}, "Increases fractal recursion depth",
                         lblQualityPlus_Click);
    lblQualityMinus = hot("lblQualityMinus", {513, 341, 12, 26},
                          "Decreases fractal recursion depth", lblQualityMinus_Click);
    lblZoomIn = hot("lblZoomIn", {75, 343, 12, 26}, "Increase display zoom factor", lblZoomIn_Click);
    lblZoomOut = hot("lblZoomOut", {13, 341, 12, 26}, "Decrease display zoom factor", lblZoomOut_Click);
    lblDown = hot("lblDown", {22, 294, 56, 30}, "Lower display point of view", lblDown_Click);
    lblUp = hot("lblUp", {21, 257, 56, 30}, "Raise display point of view", lblUp_Click);
    lblRotateRight = hot("lblRotateRight", {53, 171, 31, 57}, "Turn right display point of view",
                         lblRotateRight_Click);
    lblRotateLeft = hot("lblRotateLeft", {14, 171, 31, 57}, "Turn left display point of view",
                        lblRotateLeft_Click);
    lblCreate = hot("lblCreate", {523, 26, 56, 57}, "Create and render fractal", lblCreate_Click);
    lblRender = hot("lblRender", {22, 26, 56, 57}, "Render display", lblRender_Click);

    const QString oneBar = QString(QChar(kBarChar));
    // The markers are bold; the progress bars are not.
    lblQuality = MakeBar(this, QStringLiteral("lblQuality"), {528, 345, 46, 20}, true, {}, oneBar,
                         "Fractal recursion depth", QualityMarker(kQualityMax));
    lblZoom = MakeBar(this, QStringLiteral("lblZoom"), {27, 346, 46, 20}, true, {}, oneBar,
                      "Display zoom factor", ZoomMarker(kDistanceMax));
    lblCreateProgress = MakeBar(this, QStringLiteral("lblCreateProgress"), {513, 405, 79, 20}, false,
                                QStringLiteral("Creation progress"), {}, "Creation progress",
                                (kSamples - 1) / kRowsPerProgressStep);
    lblRenderProgress = MakeBar(this, QStringLiteral("lblRenderProgress"), {12, 405, 79, 20}, false,
                                QStringLiteral("Rendering progress"), {}, "Rendering progress",
                                kFanLast / kColumnsPerProgressStep);

    shpCalcMode = new LampWidget(QStringLiteral("shpCalcMode"), {537, 320, 9, 10}, this);
    shpCodeAltitude = new LampWidget(QStringLiteral("shpCodeAltitude"), {555, 250, 9, 10}, this);
    shpCreate = new LampWidget(QStringLiteral("shpCreate"), {580, 14, 9, 12}, this);
    shpRender = new LampWidget(QStringLiteral("shpRender"), {80, 15, 9, 10}, this);
    for (LampWidget* lamp : {shpCalcMode, shpCodeAltitude, shpCreate, shpRender}) {
        lamp->hide();
    }

    DescribeLamp(shpCalcMode, "Linear calculation mode");
    DescribeLamp(shpCodeAltitude, "Elevated surface");
    DescribeLamp(shpCreate, "Creating fractal");
    DescribeLamp(shpRender, "Rendering display");
}

void fVeltrano::Form_Load(const ShowSplash& showSplash)
{
    if (showSplash) {
        showSplash();
    }
    // The camera, window and modes of a fresh start; the HeightField is left as it is.
    m_state.ReMin = -2.0;
    m_state.ImMin = -2.0;
    m_state.ViewAngle = 0.0;
    m_state.ViewHeight = 100.0;
    m_state.ViewDistance = 200.0;
    m_state.ReMax = 2.0;
    m_state.ImMax = 2.0;
    m_state.Quality = 20;
    m_state.Elevated = kFalse16;
    m_state.LinearMode = kFalse16;
    m_state.EyeX = 200.0;  // 200 * cos 0
    m_state.EyeY = 0.0;    // 200 * sin 0

    m_skin = LoadSkinImage(QStringLiteral("skin"), devicePixelRatioF());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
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
    const QPointF at = event->position();
    BeginUserAction();
    Form_MouseDown(*this, ButtonCode(event->button()), ShiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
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
    LampWidget* shape = lamp == ModeLamp::CalcMode ? shpCalcMode : shpCodeAltitude;
    shape->setVisible(visible);
    AnnounceLamp(shape);
}

// ---- status feedback ----------------------------------------------------------------------

void fVeltrano::SetBusyCursor(bool busy)
{
    if (busy == m_busyCursor) {
        return;  // one setting: Qt's override cursors would stack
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
    if (column < 0 || row < 0 || column >= kMapSide || row >= kMapSide) {
        return;
    }
    // 0x00BBGGRR
    m_overview.setPixel(column, row, qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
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
    return lamp == Lamp::Create ? shpCreate : shpRender;
}

QLabel* fVeltrano::LabelFor(Bar bar) const
{
    switch (bar) {
    case Bar::CreateProgress: return lblCreateProgress;
    case Bar::RenderProgress: return lblRenderProgress;
    case Bar::Quality: return lblQuality;
    case Bar::Zoom: return lblZoom;
    }
    return lblQuality;
}
