#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <utility>
#include <vector>

#include "escapevalue.h"
#include "lamppixels.h"
#include "navigation.h"
#include "overviewmap.h"
#include "panellayout.h"
#include "recordinghost.h"

// The built program as a user meets it: started under a virtual X server of its own, driven
// with real pointer clicks (xdotool), and seen only through screenshots of the X server
// (ImageMagick's import). What the screen must show is worked out here, with the program's
// own escape value and window arithmetic, never from pixels read earlier.
//
// The second half does the same on a screen scaled by two (QT_SCALE_FACTOR=2), and looks at the
// panel on one scaled by one and a half.
namespace {

QRect Rect(const panel::Rect& r)
{
    return {r.left, r.top, r.width, r.height};
}

// The window point in the middle of a hot area.
QPoint Middle(const panel::HotArea& area)
{
    return {area.rect.left + area.rect.width / 2, area.rect.top + area.rect.height / 2};
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init(); // every function meets a freshly started program
    void cleanupTestCase();
    void splashCentredAndMainWindowHidden();
    void splashClickShowsTheMainWindowCentred();
    void overviewShowsTheDefaultField();
    void qualityModeAndCreateChangeTheField();
    void discClicksZoom();
    void cameraCommandsChangeTheView();
    void toolTipWithoutAClickFirst();
    void keysWheelAndDrag();
    void exitDotEndsWithCodeZero();
    void scaledScreen();
    void fractionalScale();

private:
    // A virtual X server and one run of the program on it.
    struct Session {
        QProcess server;
        QProcess program;
        QString display;
        qreal scale = 1; // QT_SCALE_FACTOR
        QSize screen;

        QPoint WindowOrigin() const // device pixels
        {
            return QPointF((screen.width() - panel::kWidth * scale) / 2,
                           (screen.height() - panel::kHeight * scale) / 2)
                .toPoint();
        }
        QPoint At(QPoint logical) const
        {
            return WindowOrigin() + (QPointF(logical) * scale).toPoint();
        }
        QRect Device(const QRect& logical) const
        {
            return {At(logical.topLeft()), (QSizeF(logical.size()) * scale).toSize()};
        }
    };

    static bool StartServer(Session& session, QSize screen, qreal scale);
    static void StartProgram(Session& session);
    static void StopProgram(Session& session);
    static void Point(const Session& session, QPoint logical); // moves the pointer there
    static void XDo(const Session& session, const QStringList& arguments); // xdotool, as is
    static QImage Shot(const Session& session);
    static void Click(const Session& session, QPoint logical, int button = 1);
    // Pixels that differ between two images of one size (QImage's own == also weighs things
    // that are not pixels).
    static int Differences(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size()) {
            return a.width() * a.height() + 1;
        }
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                count += a.pixel(x, y) != b.pixel(x, y);
            }
        }
        return count;
    }
    static QImage Asset(const char* name)
    {
        return QImage(QStringLiteral(VELTRANO_ASSETS "/") + name)
            .convertToFormat(QImage::Format_RGB32);
    }
    // A skin made for `ratio` device pixels per window pixel, as a painter draws it on a window
    // at `scale`: in device pixels.
    static QImage SkinAtScale(const QImage& skin, qreal ratio, qreal scale)
    {
        QImage source = skin;
        source.setDevicePixelRatio(ratio);
        QImage window((QSizeF(panel::kWidth, panel::kHeight) * scale).toSize(),
                      QImage::Format_RGB32);
        window.fill(Qt::black);
        window.setDevicePixelRatio(scale);
        QPainter painter(&window);
        painter.drawImage(QPoint(0, 0), source);
        painter.end();
        window.setDevicePixelRatio(1.0);
        return window;
    }

    // Disc pixels of a view, from the program's own escape value: logical position -> colour.
    static std::vector<std::pair<QPoint, QRgb>> ExpectedDisc(const ViewState& view);
    // Compares the disc on screen with a view's field; each map pixel is scale x scale device
    // pixels (a whole scale). Returns how many differ.
    static int DiscMismatches(const Session& session, const QImage& shot, const ViewState& view);
    // Waits until the disc shows a view's field.
    static bool WaitForDisc(const Session& session, const ViewState& view);
    // Compares the skin, as the window's device pixels should show it, where no control covers
    // it: a device pixel that touches a covered window pixel is left out.
    static int SkinMismatches(const Session& session, const QImage& shot, const QImage& skin);
    // Waits until the skin is on screen; returns the mismatches left.
    static int WaitForSkin(const Session& session, const QImage& skin);
    // Waits until a screen area differs from what it showed; returns what it shows last.
    static QImage WaitForChange(const Session& session, const QRect& area, const QImage& before);
    // Waits until the splash is on screen, centred; returns what the screen shows then.
    static QImage WaitForSplash(const Session& session);
    // From the splash to the main window with its first landscape: clicks the splash and waits
    // for the skin and the default field's map.
    static bool OpenMainWindow(const Session& session);

    Session m_plain;
    ViewState m_view; // what the program's window should hold
};

bool TestEndToEnd::StartServer(Session& session, QSize screen, qreal scale)
{
    session.scale = scale;
    session.screen = screen;
    // -displayfd writes the display number it chose; -br makes the root black.
    session.server.start(QStringLiteral("Xvfb"),
                         {"-displayfd", "1", "-br", "-nolisten", "tcp", "-screen", "0",
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    if (!session.server.waitForStarted(5000)) {
        return false;
    }
    for (int i = 0; i < 100 && !session.server.canReadLine(); ++i) {
        session.server.waitForReadyRead(100);
    }
    const QByteArray number = session.server.readLine().trimmed();
    session.display = QStringLiteral(":") + QString::fromLatin1(number);
    return !number.isEmpty();
}

void TestEndToEnd::StartProgram(Session& session)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (session.scale != 1) {
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(session.scale));
    }
    session.program.setProcessEnvironment(environment);
    session.program.start(QStringLiteral(VELTRANO_BINARY), {});
}

void TestEndToEnd::StopProgram(Session& session)
{
    if (session.program.state() != QProcess::NotRunning) {
        session.program.kill();
        session.program.waitForFinished(3000);
    }
}

void TestEndToEnd::XDo(const Session& session, const QStringList& arguments)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(5000);
}

void TestEndToEnd::Point(const Session& session, QPoint logical)
{
    const QPoint at = session.At(logical);
    XDo(session, {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

QImage TestEndToEnd::Shot(const Session& session)
{
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"), {"-window", "root", "-depth", "8", "png:-"});
    import.waitForFinished(10000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

void TestEndToEnd::Click(const Session& session, QPoint logical, int button)
{
    const QPoint at = session.At(logical);
    XDo(session, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                  QString::number(button)});
}

std::vector<std::pair<QPoint, QRgb>> TestEndToEnd::ExpectedDisc(const ViewState& view)
{
    // The fans' centres, as the terrain compilation plots them.
    HeightGrid heights;
    const double step = (view.ReMax - view.ReMin) / 151;
    for (int k = 1; k <= 149; k += 2) {
        for (int j = 1; j <= 149; j += 2) {
            heights(k, j) = RoundHalfEven(EscapeValue(view.ReMin + k * step, view.ImMin + j * step,
                                                      view.Quality, view.LinearMode));
        }
    }
    std::vector<std::pair<QPoint, QRgb>> disc;
    for (int k = 1; k <= 149; k += 2) {
        for (int j = 1; j <= 149; j += 2) {
            if (const auto pixel =
                    OverviewPixelFor(heights, static_cast<int16_t>(k), static_cast<int16_t>(j))) {
                const uint32_t c = pixel->colour; // 0x00BBGGRR
                disc.emplace_back(QPoint(pixel->x, pixel->y),
                                  qRgb(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
            }
        }
    }
    return disc;
}

int TestEndToEnd::DiscMismatches(const Session& session, const QImage& shot, const ViewState& view)
{
    const auto disc = ExpectedDisc(view);
    int mismatches = 0;
    for (const auto& [where, colour] : disc) {
        const QPoint corner = session.At(where);
        for (int dy = 0; dy < session.scale; ++dy) {
            for (int dx = 0; dx < session.scale; ++dx) {
                if (shot.pixel(corner + QPoint(dx, dy)) != colour) {
                    ++mismatches;
                }
            }
        }
    }
    return disc.size() > 3000 ? mismatches : -1; // the whole disc was worked out
}

bool TestEndToEnd::WaitForDisc(const Session& session, const ViewState& view)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (DiscMismatches(session, Shot(session), view) == 0) {
            return true;
        }
        QTest::qWait(250);
    }
    return false;
}

int TestEndToEnd::SkinMismatches(const Session& session, const QImage& shot, const QImage& skin)
{
    // Drawn over the skin: the 3D view, the map square, the bars, the lamps.
    QList<QRect> covered{
        Rect(panel::kView),
        {panel::kMap.left, panel::kMap.top, panel::kMap.width, panel::kMap.height}};
    for (const panel::Bar& bar : panel::kBars) {
        covered << Rect(bar.rect);
    }
    for (const panel::Lamp& lamp : panel::kLamps) {
        covered << Rect(lamp.rect);
    }
    const qreal s = session.scale;
    int mismatches = 0;
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            // The window pixels this device pixel touches.
            const QRect touched(
                QPoint(int(x / s), int(y / s)),
                QPoint(int(std::ceil((x + 1) / s)) - 1, int(std::ceil((y + 1) / s)) - 1));
            if (std::any_of(covered.begin(), covered.end(),
                            [&](const QRect& r) { return r.intersects(touched); })) {
                continue;
            }
            if (shot.pixel(session.WindowOrigin() + QPoint(x, y)) != skin.pixel(x, y)) {
                ++mismatches;
            }
        }
    }
    return mismatches;
}

int TestEndToEnd::WaitForSkin(const Session& session, const QImage& skin)
{
    int mismatches = -1;
    for (int attempt = 0; attempt < 40 && mismatches != 0; ++attempt) {
        QTest::qWait(250);
        mismatches = SkinMismatches(session, Shot(session), skin);
    }
    return mismatches;
}

QImage TestEndToEnd::WaitForChange(const Session& session, const QRect& area, const QImage& before)
{
    QImage after;
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTest::qWait(150);
        after = Shot(session).copy(area);
        if (Differences(after, before) != 0) {
            break;
        }
    }
    return after;
}

QImage TestEndToEnd::WaitForSplash(const Session& session)
{
    const QImage splash = Asset(session.scale == 1 ? "splash.png" : "splash@2x.png");
    const QRect where(QPointF((session.screen.width() - 200 * session.scale) / 2,
                              (session.screen.height() - 150 * session.scale) / 2)
                          .toPoint(),
                      splash.size());
    QImage shot;
    for (int attempt = 0; attempt < 40; ++attempt) {
        shot = Shot(session);
        if (Differences(shot.copy(where), splash) == 0) {
            break;
        }
        QTest::qWait(250);
    }
    return shot;
}

bool TestEndToEnd::OpenMainWindow(const Session& session)
{
    WaitForSplash(session);
    Click(session, QPoint(300, 220)); // the middle of the screen, on the splash
    return WaitForSkin(session, Asset(session.scale == 1 ? "skin.png" : "skin@2x.png")) == 0 &&
           WaitForDisc(session, ViewState{});
}

void TestEndToEnd::initTestCase()
{
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
    }
    QVERIFY(StartServer(m_plain, {1024, 768}, 1));
    const QImage empty = Shot(m_plain);
    QCOMPARE(empty.size(), QSize(1024, 768));
    QCOMPARE(empty.pixel(512, 384), qRgb(0, 0, 0));
}

void TestEndToEnd::init()
{
    StopProgram(m_plain);
    Point(m_plain, QPoint(-100, -100)); // the pointer rests outside the window
    StartProgram(m_plain);
    QVERIFY(m_plain.program.waitForStarted(5000));
    m_view = ViewState{};
}

void TestEndToEnd::cleanupTestCase()
{
    StopProgram(m_plain);
    m_plain.server.kill();
    m_plain.server.waitForFinished(3000);
}

void TestEndToEnd::splashCentredAndMainWindowHidden()
{
    const QImage splash = Asset("splash.png");
    const QRect where(QPoint((1024 - 200) / 2, (768 - 150) / 2), QSize(200, 150));
    const QImage shot = WaitForSplash(m_plain);
    const QImage seen = shot.copy(where);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (seen.pixel(x, y) != splash.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("splash pixel %1,%2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(seen.pixel(x, y), 8, 16)
                                     .arg(splash.pixel(x, y), 8, 16)));
            }
        }
    }
    // Nothing else is on the screen: the main window waits for the splash.
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            lit += !where.contains(x, y) && shot.pixel(x, y) != qRgb(0, 0, 0);
        }
    }
    QCOMPARE(lit, 0);
}

void TestEndToEnd::splashClickShowsTheMainWindowCentred()
{
    WaitForSplash(m_plain);
    Click(m_plain, QPoint(300, 220)); // the middle of the screen, on the splash
    QCOMPARE(WaitForSkin(m_plain, Asset("skin.png")), 0);
    // The bars show their markers, the view is not black.
    const QImage shot = Shot(m_plain);
    const QImage view = shot.copy(m_plain.Device(Rect(panel::kView)));
    int black = 0;
    for (int y = 0; y < 400; y += 4) {
        for (int x = 0; x < 400; x += 4) {
            black += view.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    QVERIFY2(black < 100 * 100 * 9 / 10, "the default landscape is not on screen");
}

void TestEndToEnd::overviewShowsTheDefaultField()
{
    WaitForSplash(m_plain);
    Click(m_plain, QPoint(300, 220));
    QVERIFY(WaitForDisc(m_plain, m_view));
}

void TestEndToEnd::qualityModeAndCreateChangeTheField()
{
    QVERIFY(OpenMainWindow(m_plain));
    Click(m_plain, Middle(panel::kQualityPlus));
    Click(m_plain, Middle(panel::kCalcMode)); // linear
    QTest::qWait(300);
    QCOMPARE(DiscMismatches(m_plain, Shot(m_plain), m_view), 0); // nothing new before a create
    Click(m_plain, Middle(panel::kCreate));
    m_view.Quality = 30;
    m_view.LinearMode = kTrue16;
    QVERIFY(WaitForDisc(m_plain, m_view));
}

void TestEndToEnd::discClicksZoom()
{
    QVERIFY(OpenMainWindow(m_plain));
    RecordingHost arithmetic; // the program's own navigation, on a copy of the view
    arithmetic.state = m_view;
    Form_MouseDown(arithmetic, kLeftButton, 0, 540.0f, 190.0f);
    Click(m_plain, {540, 190}, 1);
    QVERIFY(arithmetic.state.ReMax - arithmetic.state.ReMin < 4.0);
    QVERIFY(WaitForDisc(m_plain, arithmetic.state));
    Form_MouseDown(arithmetic, kRightButton, 0, 560.0f, 205.0f);
    Click(m_plain, {560, 205}, 3);
    QVERIFY(WaitForDisc(m_plain, arithmetic.state));
    m_view = arithmetic.state;
}

void TestEndToEnd::cameraCommandsChangeTheView()
{
    QVERIFY(OpenMainWindow(m_plain));
    const QRect view = m_plain.Device(Rect(panel::kView));
    QImage before = Shot(m_plain).copy(view);
    for (QPoint area : {Middle(panel::kRotateRight), Middle(panel::kUp), Middle(panel::kZoomIn)}) {
        Click(m_plain, area);
        const QImage after = WaitForChange(m_plain, view, before);
        QVERIFY2(
            Differences(after, before) != 0,
            qPrintable(
                QStringLiteral("no new view after a click at %1,%2").arg(area.x()).arg(area.y())));
        before = after;
    }
}

// A hot area shows its tool tip when the pointer rests on it, though the window has not been
// clicked: the tip of quality up reaches past the window's right edge.
void TestEndToEnd::toolTipWithoutAClickFirst()
{
    QVERIFY(OpenMainWindow(m_plain));
    const QRect beside(m_plain.At({panel::kWidth, Middle(panel::kQualityPlus).y() - 5}),
                       QSize(200, 60));
    const QImage before = Shot(m_plain).copy(beside);
    Point(m_plain, Middle(panel::kQualityPlus));
    const QImage after = WaitForChange(m_plain, beside, before);
    QVERIFY2(Differences(after, before) > 100, "no tool tip beside the window");
}

// Real keys, wheel and drag through the X server: each reaches its command.
void TestEndToEnd::keysWheelAndDrag()
{
    QVERIFY(OpenMainWindow(m_plain));
    Click(m_plain,
          {panel::kWidth / 2, panel::kHeight - 8}); // the background: the window takes the keys
    const QRect view = m_plain.Device(Rect(panel::kView));
    QImage before = Shot(m_plain).copy(view);

    XDo(m_plain, {"key", "Right"}); // turn right
    QImage after = WaitForChange(m_plain, view, before);
    QVERIFY2(Differences(after, before) != 0, "Right did not turn the view");

    XDo(m_plain, {"key", "Page_Up", "l", "ctrl+Return"}); // quality up, linear, create
    m_view.Quality = 30;
    m_view.LinearMode = kTrue16;
    QVERIFY(WaitForDisc(m_plain, m_view));

    // The disc: in at the crosshair; then Tab on, so that the crosshair leaves the map.
    XDo(m_plain, {"key", "shift+Tab", "Right", "Right", "Return", "Tab"});
    RecordingHost arithmetic;
    arithmetic.state = m_view;
    Form_MouseDown(arithmetic, kLeftButton, 0, panel::kDiscCentreX + 2.0f, panel::kDiscCentreY);
    QVERIFY(WaitForDisc(m_plain, arithmetic.state));

    before = Shot(m_plain).copy(view);
    Point(m_plain, Middle({"", panel::kView, ""}));
    XDo(m_plain, {"click", "5"}); // the wheel towards the user: the eye moves farther out
    after = WaitForChange(m_plain, view, before);
    QVERIFY2(Differences(after, before) != 0, "the wheel did not move the eye");

    before = after;
    const QPoint from = m_plain.At(Middle({"", panel::kView, ""}));
    XDo(m_plain, {"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        XDo(m_plain,
            {"mousemove", QString::number(from.x() - 12 * step), QString::number(from.y())});
    }
    XDo(m_plain, {"mouseup", "1"});
    after = WaitForChange(m_plain, view, before);
    QVERIFY2(Differences(after, before) != 0, "the drag did not turn the view");
}

void TestEndToEnd::exitDotEndsWithCodeZero()
{
    QVERIFY(OpenMainWindow(m_plain));
    Click(m_plain, Middle(panel::kExit));
    QVERIFY(m_plain.program.waitForFinished(5000));
    QCOMPARE(m_plain.program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_plain.program.exitCode(), 0);
}

// Scaled by two: 1200 x 880 device pixels with the sharp skin, the 3D view drawn at full
// resolution, the hot areas and the disc where they are scaled to, each map cell 2 x 2.
void TestEndToEnd::scaledScreen()
{
    Session scaled;
    QVERIFY(StartServer(scaled, {2048, 1536}, 2));
    StartProgram(scaled);
    QVERIFY(scaled.program.waitForStarted(5000));
    auto stop = qScopeGuard([&] {
        scaled.program.kill();
        scaled.program.waitForFinished(3000);
        scaled.server.kill();
        scaled.server.waitForFinished(3000);
    });
    QTest::qWait(2000);
    Click(scaled, {300, 220}); // the splash
    const QImage skin = Asset("skin@2x.png");
    QCOMPARE(skin.size(), QSize(1200, 880));
    QCOMPARE(WaitForSkin(scaled, skin), 0);
    // The window is exactly 1200 x 880: black just outside it.
    const QImage shot = Shot(scaled);
    const QPoint origin = scaled.WindowOrigin();
    for (int x = 0; x < 1200; x += 7) {
        QCOMPARE(shot.pixel(origin + QPoint(x, -1)), qRgb(0, 0, 0));
        QCOMPARE(shot.pixel(origin + QPoint(x, 880)), qRgb(0, 0, 0));
    }

    ViewState view;
    QVERIFY(WaitForDisc(scaled, view));

    // The 3D view fills 800 x 800 device pixels with detail finer than a logical pixel.
    const QImage frame = Shot(scaled).copy(scaled.Device(Rect(panel::kView)));
    int uneven = 0, blocks = 0, litQuadrants = 0;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const QRect part((quadrant % 2) * 400, (quadrant / 2) * 400, 400, 400);
        bool lit = false;
        for (int y = part.top(); y < part.bottom(); y += 2) {
            for (int x = part.left(); x < part.right(); x += 2) {
                const QRgb a = frame.pixel(x, y);
                lit = lit || a != qRgb(0, 0, 0);
                ++blocks;
                uneven += a != frame.pixel(x + 1, y) || a != frame.pixel(x, y + 1) ||
                          a != frame.pixel(x + 1, y + 1);
            }
        }
        litQuadrants += lit;
    }
    QCOMPARE(litQuadrants, 4);
    QVERIFY2(uneven > blocks / 50,
             qPrintable(QStringLiteral("%1 of %2 blocks uneven").arg(uneven).arg(blocks)));

    // A hot area where it is scaled to: quality up moves the marker one character on.
    const QRect marker = scaled.Device(Rect(panel::kQualityBar.rect));
    const QImage markerBefore = shot.copy(marker);
    Click(scaled, Middle(panel::kQualityPlus));
    const QImage markerAfter = WaitForChange(scaled, marker, markerBefore);
    QVERIFY(Differences(markerAfter, markerBefore) != 0);

    // A lamp is crisp at this scale too: every pixel it changes is its fill or its border, all
    // inside its box, in the shape of a circle.
    constexpr int kMargin = 4;
    const QRect lamp = scaled.Device(Rect(panel::kCalcModeLamp.rect))
                           .adjusted(-kMargin, -kMargin, kMargin, kMargin);
    Click(scaled, Middle(panel::kCalcMode)); // its lamp lights
    const QImage lit = WaitForChange(scaled, lamp, shot.copy(lamp));
    const QImage beneath = skin.copy(QRect(lamp.topLeft() - scaled.WindowOrigin(), lamp.size()));
    const LampPixels pixels = CountLampPixels(lit, beneath);
    QVERIFY2(pixels.fill > 80 && pixels.border > 40 && pixels.other == 0,
             qPrintable(QStringLiteral("lamp at scale 2: fill %1, border %2, other %3")
                            .arg(pixels.fill)
                            .arg(pixels.border)
                            .arg(pixels.other)));
    const LampShape shape = ShapeOfLamp(lit, beneath, kMargin);
    QVERIFY2(shape.outside == 0 && shape.rows == kLampShape9x10AtScale2,
             qPrintable(QStringLiteral("lamp at scale 2: %1 pixels outside its box, and it is\n%2")
                            .arg(shape.outside)
                            .arg(shape.rows.join('\n'))));
    Click(scaled, Middle(panel::kCalcMode)); // back to logarithmic

    // The disc where it is scaled to: a left click zooms.
    RecordingHost arithmetic;
    arithmetic.state = view;
    arithmetic.state.Quality = 30;
    Form_MouseDown(arithmetic, kLeftButton, 0, 545.0f, 200.0f);
    Click(scaled, {545, 200});
    QVERIFY(WaitForDisc(scaled, arithmetic.state));

    Click(scaled, Middle(panel::kExit));
    QVERIFY(scaled.program.waitForFinished(5000));
    QCOMPARE(scaled.program.exitCode(), 0);
}

// Scaled by one and a half, a common laptop setting: the panel is the sharp skin drawn smaller,
// never the plain one blown up.
void TestEndToEnd::fractionalScale()
{
    Session scaled;
    QVERIFY(StartServer(scaled, {1800, 1320}, 1.5));
    StartProgram(scaled);
    QVERIFY(scaled.program.waitForStarted(5000));
    auto stop = qScopeGuard([&] {
        scaled.program.kill();
        scaled.program.waitForFinished(3000);
        scaled.server.kill();
        scaled.server.waitForFinished(3000);
    });
    QTest::qWait(2000);
    Click(scaled, {300, 220}); // the splash
    const QImage sharp = SkinAtScale(Asset("skin@2x.png"), 2.0, 1.5);
    const QImage blownUp = SkinAtScale(Asset("skin.png"), 1.0, 1.5);
    QCOMPARE(sharp.size(), QSize(900, 660));
    // The two differ in about a third of the window's pixels (the areas of one colour agree).
    const int apart = Differences(sharp, blownUp);
    QVERIFY2(apart > 900 * 660 / 4,
             qPrintable(QStringLiteral("the skins differ in only %1 pixels").arg(apart)));
    QCOMPARE(WaitForSkin(scaled, sharp), 0);
    // The window is exactly 900 x 660: black just outside it.
    const QImage shot = Shot(scaled);
    const QPoint origin = scaled.WindowOrigin();
    for (int x = 0; x < 900; x += 7) {
        QCOMPARE(shot.pixel(origin + QPoint(x, -1)), qRgb(0, 0, 0));
        QCOMPARE(shot.pixel(origin + QPoint(x, 660)), qRgb(0, 0, 0));
    }
    Click(scaled, Middle(panel::kExit));
    QVERIFY(scaled.program.waitForFinished(5000));
    QCOMPARE(scaled.program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
