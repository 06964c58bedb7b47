/*
 * These tests check the application's main window as a user meets it: control geometry and tool
 * tips, the start state, the busy cursor and lamps, the rendered 3D frame, the overview map,
 * clicks on hot areas and the disc, error boxes, progress bars, the startup splash and the
 * accessibility interfaces. WindowFixture gives one shared window with its ViewState, rendered
 * frame (Frame), screen grab (Screen), hot areas, labels, lamps and GL surface. Qt Test runs the
 * private slots in the order they are declared, so startState must come before any test that
 * clicks. Tests that change ViewState put it back, because later tests compare against the start
 * values and the default height field.
 */
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <qopengl.h>

#include "commands.h"
#include "createfractal.h"
#include "fstartup.h"
#include "lamppixels.h"
#include "terrain.h"
#include "windowfixture.h"

// The real main window under X: its controls, its start state, the feedback on screen, the
// 3D view's pixels, the overview map, and real clicks on the hot areas and the disc.
class TestWindow : public QObject, public WindowFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controls_data();
    void controls();
    void startState();
    void busyCursorDoesNotStack();
    void firstFrameShowsTheLandscape();
    void depthTestHidesTheGridBeneath();
    void elevatedDiffersFromFlat();
    void overviewMapShowsTheFieldAndSurvivesRepaint();
    void hotAreaClicks();
    void discClicks();
    void backgroundPressChangesNothing();
    void failingFrameShowsOneErrorBox();
    void allProgressBarsShowInTheirSlot_data();
    void allProgressBarsShowInTheirSlot();
    void lampsAreCrisp();
    void splashClosesOnClick();
    void splashIgnoresKeys();
    void splashClosesAfterFiveSeconds();
    void mainWindowHiddenDuringSplash();
    void accessibleHotAreas();
    void accessibleLampsAndBars();
};

void TestWindow::initTestCase()
{
    QVERIFY(Start());
    // Lets events queued by the start be processed before the first test reads widgets or pixels.
    QTest::qWait(100);
}

void TestWindow::cleanupTestCase()
{
    Stop();
}

void TestWindow::controls_data()
{
    // Each row names a child widget, its expected geometry in window coordinates and its exact
    // tool tip. An empty string means the control must have no tool tip.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("toolTip");
    // The GL view sits at (100, 20) and is 400 by 400. firstFrameShowsTheLandscape relies on this
    // offset when it compares frame pixels with screen pixels.
    QTest::newRow("GL") << "GL" << QRect(100, 20, 400, 400) << "";
    QTest::newRow("lblExit") << "lblExit" << QRect(1, 0, 17, 19) << "";
    QTest::newRow("lblCalcMode") << "lblCalcMode" << QRect(549, 291, 39, 37)
                                 << "Toggles calculation mode (linear or logarithmic)";
    QTest::newRow("lblCodeAltitude") << "lblCodeAltitude" << QRect(512, 250, 39, 37)
                                     << "Toggles value mapping (flat or elevated)";
    QTest::newRow("lblQualityPlus")
        << "lblQualityPlus" << QRect(576, 342, 12, 26) << "Increases fractal recursion depth";
    QTest::newRow("lblQualityMinus")
        << "lblQualityMinus" << QRect(513, 341, 12, 26) << "Decreases fractal recursion depth";
    QTest::newRow("lblQuality") << "lblQuality" << QRect(528, 345, 46, 20) << "";
    QTest::newRow("shpCalcMode") << "shpCalcMode" << QRect(537, 320, 9, 10) << "";
    QTest::newRow("shpCodeAltitude") << "shpCodeAltitude" << QRect(555, 250, 9, 10) << "";
    QTest::newRow("lblZoomIn") << "lblZoomIn" << QRect(75, 343, 12, 26)
                               << "Increase display zoom factor";
    QTest::newRow("lblZoomOut") << "lblZoomOut" << QRect(13, 341, 12, 26)
                                << "Decrease display zoom factor";
    QTest::newRow("lblZoom") << "lblZoom" << QRect(27, 346, 46, 20) << "";
    QTest::newRow("shpCreate") << "shpCreate" << QRect(580, 14, 9, 12) << "";
    QTest::newRow("shpRender") << "shpRender" << QRect(80, 15, 9, 10) << "";
    QTest::newRow("lblCreateProgress")
        << "lblCreateProgress" << QRect(513, 405, 79, 20) << "Creation progress";
    QTest::newRow("lblRenderProgress")
        << "lblRenderProgress" << QRect(12, 405, 79, 20) << "Rendering progress";
    QTest::newRow("lblDown") << "lblDown" << QRect(22, 294, 56, 30)
                             << "Lower display point of view";
    QTest::newRow("lblUp") << "lblUp" << QRect(21, 257, 56, 30) << "Raise display point of view";
    QTest::newRow("lblRotateRight")
        << "lblRotateRight" << QRect(53, 171, 31, 57) << "Turn right display point of view";
    QTest::newRow("lblRotateLeft")
        << "lblRotateLeft" << QRect(14, 171, 31, 57) << "Turn left display point of view";
    QTest::newRow("lblCreate") << "lblCreate" << QRect(523, 26, 56, 57)
                               << "Create and render fractal";
    QTest::newRow("lblRender") << "lblRender" << QRect(22, 26, 56, 57) << "Render display";
}

void TestWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, toolTip);
    auto* control = Window().findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), toolTip);
    // No control lies over the overview disc.
    const int r = static_cast<int>(panel::kDiscRadius);
    QVERIFY(!control->geometry().intersects(
        QRect(panel::kDiscCentreX - r, panel::kDiscCentreY - r, 2 * r, 2 * r)));
}

void TestWindow::startState()
{
    const fVeltrano& w = Window();
    // The window is frameless and 600 by 440, and it is centred on its screen, so its centre
    // equals the screen's centre.
    QCOMPARE(w.size(), QSize(600, 440));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = w.screen()->geometry();
    QCOMPARE(w.geometry().center(), screen.center());
    // A marker shows its setting by leading spaces before the bar. At the minimum, Quality 20,
    // there are none. hotAreaClicks expects " |" after one step up.
    QCOMPARE(Label("lblQuality")->text(), QString("|"));
    QCOMPARE(Label("lblZoom")->text(), QString("|"));
    QCOMPARE(Label("lblCreateProgress")->text(), QString());
    QCOMPARE(Label("lblRenderProgress")->text(), QString());
    for (const QWidget* lamp : {LampNamed("shpCalcMode"), LampNamed("shpCodeAltitude"),
                                LampNamed("shpCreate"), LampNamed("shpRender")}) {
        QVERIFY(lamp->isHidden());
    }
    // Checks both the window's own busy flag and Qt's override cursor, so no busy state is left
    // over from startup.
    QVERIFY(!w.BusyCursorSet());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // These values describe the start: the eye sits on the x axis at ViewDistance (EyeX 200) with
    // a view angle of 0, and the complex window spans -2 to 2 on both axes.
    const ViewState& s = Window().State();
    QCOMPARE(s.ViewAngle, 0.0);
    QCOMPARE(s.ViewHeight, 100.0);
    QCOMPARE(s.EyeX, 200.0);
    QCOMPARE(s.EyeY, 0.0);
    QCOMPARE(s.ViewDistance, 200.0);
    QCOMPARE(s.Elevated, int16_t(0));
    QCOMPARE(s.ReMin, -2.0);
    QCOMPARE(s.ImMin, -2.0);
    QCOMPARE(s.ReMax, 2.0);
    QCOMPARE(s.ImMax, 2.0);
    QCOMPARE(s.Quality, int16_t(20));
    QCOMPARE(s.LinearMode, int16_t(0));
    QCOMPARE(Label("lblQuality")->font().pixelSize(), 13);
    QVERIFY(Label("lblQuality")->font().bold());
    QVERIFY(!Label("lblCreateProgress")->font().bold());
    QCOMPARE(Label("lblQuality")->palette().color(QPalette::WindowText), QColor(0, 192, 192));
}

void TestWindow::busyCursorDoesNotStack()
{
    // Qt stacks override cursors, and each set needs its own restore. A second BeginBusy for the
    // same lamp must not push another cursor, or the single EndBusy below would leave one behind.
    Window().Feedback().BeginBusy(Lamp::Create);
    Window().Feedback().BeginBusy(Lamp::Create);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(LampNamed("shpCreate")->isVisible());
    Window().Feedback().EndBusy(Lamp::Create);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(LampNamed("shpCreate")->isHidden());
    Window().Feedback().EndBusy(Lamp::Create); // already out: nothing else happens
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Reads the frame already drawn at startup. No render is forced here.
void TestWindow::firstFrameShowsTheLandscape()
{
    const QImage frame = Frame();
    QCOMPARE(frame.size(), QSize(400, 400));
    QCOMPARE(frame.pixelColor(200, 3), QColor(Qt::black)); // sky above the horizon
    // The far grid shows grey between the horizon and the terrain; the flat terrain near the
    // eye shows the palette: escaped points (255) and the set itself (0).
    int grey = 0, orange = 0, blue = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const QColor c = frame.pixelColor(x, y);
            grey += c == QColor(120, 120, 120);
            orange += c == QColor(255, 128, 0);
            blue += c == QColor(0, 20, 255);
        }
    }
    // The lower bounds are loose counts, and the failure message prints all three so a changed
    // palette or camera can be seen at once.
    QVERIFY2(
        grey > 200 && orange > 20000 && blue > 5000,
        qPrintable(QStringLiteral("grey %1 orange %2 blue %3").arg(grey).arg(orange).arg(blue)));
    // What the user sees on screen is that frame.
    const QImage screen = Screen();
    // Screen point (300, 410) is the GL view's offset (100, 20) plus frame point (200, 390).
    QCOMPARE(screen.pixelColor(100 + 200, 20 + 390), frame.pixelColor(200, 390));
}

void TestWindow::depthTestHidesTheGridBeneath()
{
    // From below the ground, the grid (z = 0) is nearer than the flat terrain (z = 1) and
    // shows over it although it is drawn first.
    ViewState& s = Window().State();
    // A negative height puts the eye below the ground plane.
    s.ViewHeight = -200;
    Window().GL_Render();
    const QImage below = Frame();
    int greyOverTerrain = 0;
    // Counts only the lower half of the frame (rows 200 to 399), where the terrain lies in front
    // of the grid.
    for (int y = 200; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            greyOverTerrain += below.pixelColor(x, y) == QColor(120, 120, 120);
        }
    }
    // Height and frame are restored before the check. If QVERIFY2 fails it returns early, and the
    // state must not stay changed for later tests.
    s.ViewHeight = 100;
    Window().GL_Render();
    QVERIFY2(greyOverTerrain > 100, qPrintable(QString::number(greyOverTerrain)));
}

void TestWindow::elevatedDiffersFromFlat()
{
    const QImage flat = Frame();
    QTest::mouseClick(Hot("lblCodeAltitude"), Qt::LeftButton);
    QVERIFY(LampNamed("shpCodeAltitude")->isVisible());
    // Toggling the mode only lights its lamp. The frame stays as it was until the render hot area
    // is clicked.
    QCOMPARE(Frame(), flat); // the toggle alone redraws nothing
    QTest::mouseClick(Hot("lblRender"), Qt::LeftButton);
    const QImage elevated = Frame();
    QVERIFY(elevated != flat);
    // Toggles back and renders again, so later tests start from the flat frame with the lamp out.
    QTest::mouseClick(Hot("lblCodeAltitude"), Qt::LeftButton);
    QTest::mouseClick(Hot("lblRender"), Qt::LeftButton);
    QCOMPARE(Frame(), flat);
    QVERIFY(LampNamed("shpCodeAltitude")->isHidden());
}

void TestWindow::overviewMapShowsTheFieldAndSurvivesRepaint()
{
    QTest::mouseClick(Hot("lblRender"), Qt::LeftButton);
    const ViewState& s = Window().State();
    // The field spans its range in 151 steps. With the default range of 4 the step is about
    // 0.02649.
    const double step = (s.ReMax - s.ReMin) / 151;
    auto expectedAt = [&](int x, int y) {
        // Each screen pixel of the map stands for every second field cell and samples the odd
        // index. For x = kPlotOriginX, k = 1 and Re = -2 + 0.02649, about -1.9735.
        const int k = 2 * (x - panel::kPlotOriginX) + 1, j = 2 * (y - panel::kPlotOriginY) + 1;
        // The map draws the rounded escape value in the blue channel only, with red and green at
        // 0.
        const int h = RoundHalfEven(
            EscapeValue(s.ReMin + k * step, s.ImMin + j * step, s.Quality, s.LinearMode));
        return QColor(0, 0, h);
    };
    // The second pass runs after a full repaint and must see the same map.
    for (int pass = 0; pass < 2; ++pass) {
        const QImage screen = Screen();
        int checked = 0;
        for (int y = panel::kMap.top; y <= panel::kMap.bottom(); ++y) {
            for (int x = panel::kMap.left; x <= panel::kMap.right(); ++x) {
                const double dx = panel::kDiscCentreX - x, dy = panel::kDiscCentreY - y;
                // Only pixels strictly inside the disc are checked. A pixel at exactly kDiscRadius
                // is left out.
                if (std::sqrt(dx * dx + dy * dy) < panel::kDiscRadius) {
                    QCOMPARE(screen.pixelColor(x, y), expectedAt(x, y));
                    ++checked;
                }
            }
        }
        // Guards against a changed disc or map rectangle: if either changed, fewer or more pixels
        // would be compared.
        QCOMPARE(checked, 3205);
        Window().repaint(); // a repaint of the whole window keeps the map
    }
}

void TestWindow::hotAreaClicks()
{
    fVeltrano& w = Window();
    ViewState& s = w.State();
    QTest::mouseClick(Hot("lblQualityPlus"), Qt::LeftButton);
    // One click on plus raises Quality from 20 to 30, a step of 10.
    QCOMPARE(s.Quality, int16_t(30));
    QCOMPARE(Label("lblQuality")->text(), QString(" |"));
    QTest::mouseClick(Hot("lblQualityMinus"), Qt::LeftButton);
    QTest::mouseClick(Hot("lblQualityMinus"), Qt::LeftButton);
    QCOMPARE(s.Quality, int16_t(20));
    QCOMPARE(Label("lblQuality")->text(), QString("|"));
    QTest::mouseClick(Hot("lblZoomIn"), Qt::LeftButton);
    QCOMPARE(s.ViewDistance, 220.0);
    QCOMPARE(Label("lblZoom")->text(), QString(" |"));
    // After zooming in at angle 0 the eye's x equals the new distance, 220. EyeX only gets this
    // value when a frame is computed.
    QCOMPARE(s.EyeX, 220.0); // a frame was drawn
    QTest::mouseClick(Hot("lblZoomOut"), Qt::LeftButton);
    QTest::mouseClick(Hot("lblRotateRight"), Qt::LeftButton);
    QCOMPARE(s.ViewAngle, 10.0);
    // The expected values are 200·cos 10° ≈ 196.96 and 200·sin 10° ≈ 34.73, cut to whole numbers,
    // with the distance back at 200 after zooming out.
    QCOMPARE(s.EyeX, 196.0);
    QCOMPARE(s.EyeY, 34.0);
    QTest::mouseClick(Hot("lblRotateLeft"), Qt::LeftButton);
    QTest::mouseClick(Hot("lblRotateLeft"), Qt::LeftButton);
    // Two left turns from 10 give 10 → 0 → 350, so turning left wraps below 0.
    QCOMPARE(s.ViewAngle, 350.0);
    QTest::mouseClick(Hot("lblRotateRight"), Qt::LeftButton);
    QCOMPARE(s.ViewAngle, 360.0); // right from 350 gives 360, not 0
    QTest::mouseClick(Hot("lblUp"), Qt::LeftButton);
    QCOMPARE(s.ViewHeight, 105.0);
    QTest::mouseClick(Hot("lblDown"), Qt::LeftButton);
    QCOMPARE(s.ViewHeight, 100.0);
    QTest::mouseClick(Hot("lblRotateRight"), Qt::RightButton); // only the left button clicks
    QCOMPARE(s.ViewAngle, 360.0);
    // Set directly, because another right turn would give 370 and no button returns to 0.
    s.ViewAngle = 0;

    // Calculation mode and quality show only after a create.
    QTest::mouseClick(Hot("lblCalcMode"), Qt::LeftButton);
    QVERIFY(LampNamed("shpCalcMode")->isVisible());
    // Cell (0, 0) keeps its value (255) through the mode toggle and a plain render. Only a create
    // recomputes the field with the new mode.
    QCOMPARE(s.HeightField(0, 0), 255);
    QTest::mouseClick(Hot("lblRender"), Qt::LeftButton);
    QCOMPARE(s.HeightField(0, 0), 255);
    QTest::mouseClick(Hot("lblCreate"), Qt::LeftButton);
    // After the create in linear mode the cell is 74. The create also clears both progress bars
    // and both busy lamps when it ends.
    QCOMPARE(s.HeightField(0, 0), 74);
    QCOMPARE(Label("lblCreateProgress")->text(), QString());
    QCOMPARE(Label("lblRenderProgress")->text(), QString());
    QVERIFY(LampNamed("shpCreate")->isHidden() && LampNamed("shpRender")->isHidden());
    QTest::mouseClick(Hot("lblCalcMode"), Qt::LeftButton);
    QVERIFY(LampNamed("shpCalcMode")->isHidden());
    // Creating again with the mode back off restores 255, so later tests see the default field.
    QTest::mouseClick(Hot("lblCreate"), Qt::LeftButton);
    QCOMPARE(s.HeightField(0, 0), 255);
}

void TestWindow::discClicks()
{
    fVeltrano& w = Window();
    ViewState& s = w.State();
    // A left click inside the disc zooms the complex window in around the clicked point and
    // recomputes the field.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(550, 198));
    QVERIFY(std::fabs(s.ReMin - -0.98675) < 1e-5 && std::fabs(s.ImMax - 1.01325) < 1e-5);
    const double step = (s.ReMax - s.ReMin) / 151;
    // Field cells are sampled at whole indices, unlike the map's odd ones. Cell (10, 20) uses
    // ReMin + 10·step and ImMin + 20·step at Quality 20 in the default mode.
    QCOMPARE(s.HeightField(10, 20),
             RoundHalfEven(EscapeValue(s.ReMin + 10 * step, s.ImMin + 20 * step, 20, 0)));
    // A right click at the same point zooms back out. The bounds come back close to, but not
    // exactly at, -2 and 2.
    QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(550, 198));
    QVERIFY(std::fabs(s.ReMin - -1.98013) < 1e-5 && std::fabs(s.ReMax - 2.01987) < 1e-5);
    // This point, 32 pixels right of the first click, lies on the disc's edge, so the press
    // changes nothing.
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(582, 198)); // exactly 32 away
    QVERIFY(std::fabs(s.ReMin - -1.98013) < 1e-5);
    // Resets the bounds and creates again, so the height field returns to its default for the
    // tests after this one.
    s.ReMin = s.ImMin = -2;
    s.ReMax = s.ImMax = 2;
    QTest::mouseClick(Hot("lblCreate"), Qt::LeftButton);
}

void TestWindow::backgroundPressChangesNothing()
{
    const ViewState before = Window().State();
    // Both points lie outside every control geometry listed in controls_data and outside the disc.
    QTest::mouseClick(&Window(), Qt::LeftButton, {}, QPoint(300, 432));
    QTest::mouseClick(&Window(), Qt::RightButton, {}, QPoint(45, 380));
    const ViewState& after = Window().State();
    // The whole height field is compared cell by cell, so no recompute took place.
    QVERIFY(after.HeightField.cells == before.HeightField.cells);
    QCOMPARE(after.ReMin, before.ReMin);
    QCOMPARE(after.ViewAngle, before.ViewAngle);
}

void TestWindow::failingFrameShowsOneErrorBox()
{
    // A failure that persists: every frame fails, also the one asked for while the box is open.
    struct UnderTheBox {
        // Records what the window shows while the box is open: the box's title, text and icon, the
        // eye position, the render lamp and the busy cursor.
        QString box;
        double eyeX = 0;
        bool lampLit = false;
        bool busy = false;
    };
    QList<UnderTheBox> boxes;
    QTimer closer;
    // The timer fires inside the box's event loop and handles the box there, so the test never
    // blocks.
    closer.setInterval(50);
    bool failAgain = true;
    // Each time a modal message box is active, the timer asks for a frame at 180°, records the
    // state, may inject another failure and closes the box.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // A frame asked for while the box is open waits until it has closed.
            Window().State().ViewAngle = 180;
            Window().GL_Render();
            boxes << UnderTheBox{box->windowTitle() + " / " + box->text() + " / " +
                                     QString::number(box->icon()),
                                 Window().State().EyeX, LampNamed("shpRender")->isVisible(),
                                 QApplication::overrideCursor() != nullptr};
            if (failAgain) {
                Surface().InjectFailure(GL_INVALID_ENUM); // the waiting frame fails as well
            }
            box->accept();
        }
    });
    closer.start();
    Window().State().ViewAngle = 0;
    // GL_Render returns only after the timer has closed the box. boxes is already filled by the
    // time it is checked.
    Surface().InjectFailure(GL_INVALID_ENUM); // leaves GL_INVALID_ENUM for the next check
    Window().GL_Render();
    const QString expected =
        "GL reports error / invalid enumerant / " + QString::number(QMessageBox::Critical);
    // The frame asked for under the box also failed, yet no second box appeared, because it
    // belongs to the same action.
    QCOMPARE(boxes.size(), 1); // the waiting frame failed too, but for the same action
    QCOMPARE(boxes[0].box, expected);
    // The eye still shows 0° (EyeX 200). The 180° frame asked for under the box had not been
    // computed.
    QCOMPARE(boxes[0].eyeX, 200.0); // not drawn under the box
    QVERIFY(boxes[0].lampLit &&
            boxes[0].busy); // the failed frame's busy state lasts until the box closes
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(LampNamed("shpRender")->isHidden());

    // The next user action that fails tells the user again; the frame waiting under that box
    // is drawn once it closes.
    failAgain = false;
    Surface().InjectFailure(GL_INVALID_ENUM);
    QTest::mouseClick(Hot("lblRotateRight"), Qt::LeftButton);
    closer.stop();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].box, expected);
    // The waiting frame at 180° was drawn after the box closed: 200·cos 180° = -200.
    QCOMPARE(Window().State().EyeX, -200.0); // the frame at 180 degrees
    QCOMPARE(Window().State().EyeY, 0.0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(LampNamed("shpRender")->isHidden());
    Window().State().ViewAngle = 0;
    // A normal render after the errors works again and resets the eye for later tests.
    Window().GL_Render(); // the program goes on drawing
    QCOMPARE(Window().State().EyeX, 200.0);
}

void TestWindow::allProgressBarsShowInTheirSlot_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<QRect>("slot"); // the painted slot
    QTest::addColumn<int>("bars");
    const QRect create = QtRect(panel::kCreateProgressBar.slot),
                render = QtRect(panel::kRenderProgressBar.slot);
    // Each bar is tried at 24 and at 25 characters.
    QTest::newRow("creation, 25") << int(Bar::CreateProgress) << create << 25;
    QTest::newRow("creation, 24") << int(Bar::CreateProgress) << create << 24;
    QTest::newRow("rendering, 24") << int(Bar::RenderProgress) << render << 24;
    QTest::newRow("rendering, 25") << int(Bar::RenderProgress) << render << 25;
}

// Every bar character is its own stroke on screen, and the last one lies inside the slot.
void TestWindow::allProgressBarsShowInTheirSlot()
{
    QFETCH(int, bar);
    QFETCH(QRect, slot);
    QFETCH(int, bars);
    // The area is widened by 10 pixels on each side, so strokes drawn past the slot show up in
    // first and last.
    const QRect area = slot.adjusted(-10, 0, 10, 0);
    Window().Feedback().ClearProgress(static_cast<Bar>(bar));
    // The empty grab is the reference. Only pixels that change when the bar is shown count as lit.
    const QImage empty = Screen().copy(area);
    Window().Feedback().ShowProgress(static_cast<Bar>(bar), bars);
    const QImage shown = Screen().copy(area);
    Window().Feedback().ClearProgress(static_cast<Bar>(bar));
    int strokes = 0, first = -1, last = -1;
    bool inStroke = false;
    // A column is lit if any pixel in it differs. A stroke is counted at each change from an unlit
    // column to a lit one, so the columns 0110110 count 2 strokes.
    for (int x = 0; x < area.width(); ++x) {
        bool lit = false;
        for (int y = 0; y < area.height(); ++y) {
            lit = lit || shown.pixel(x, y) != empty.pixel(x, y);
        }
        if (lit) {
            last = area.left() + x;
            first = first < 0 ? last : first;
        }
        strokes += lit && !inStroke;
        inStroke = lit;
    }
    QCOMPARE(strokes, bars);
    QVERIFY2(first >= slot.left() && last <= slot.right(),
             qPrintable(QStringLiteral("strokes from x %1 to %2").arg(first).arg(last)));
}

// The lamps are drawn crisp: every pixel a lamp changes is its fill or its border colour, all
// inside its box, in the shape of a circle.
void TestWindow::lampsAreCrisp()
{
    // Two pixels of margin around each lamp catch changes just outside its box.
    constexpr int kMargin = 2;
    for (const char* name : {"shpCalcMode", "shpCodeAltitude", "shpCreate", "shpRender"}) {
        auto* lamp = LampNamed(name);
        QVERIFY(lamp);
        const bool wasVisible = lamp->isVisible();
        const QRect around = lamp->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin);
        // Each lamp is grabbed hidden and then shown, with a repaint of the area each time, so
        // only the lamp's own pixels differ.
        lamp->hide();
        Window().repaint(around);
        const QImage off = Screen().copy(around);
        lamp->show();
        Window().repaint(around);
        const QImage on = Screen().copy(around);
        // Puts back the lamp's earlier visibility, since other tests read the lamps' states.
        lamp->setVisible(wasVisible);
        Window().repaint(around);
        const LampPixels pixels = CountLampPixels(on, off);
        const LampShape shape = ShapeOfLamp(on, off, kMargin);
        // A lamp 12 pixels high must match the 9x12 shape, and any other must match the 9x10 one.
        // The shape must change no pixel outside its box.
        QVERIFY2(shape.outside == 0 &&
                     shape.rows == (lamp->height() == 12 ? kLampShape9x12 : kLampShape9x10),
                 qPrintable(QStringLiteral("%1 changes %2 pixels outside its box, and is\n%3")
                                .arg(name)
                                .arg(shape.outside)
                                .arg(shape.rows.join('\n'))));
        // other counts changed pixels that are neither fill nor border colour. It must be 0, so no
        // blended edge pixels are drawn.
        QVERIFY2(pixels.fill > 20 && pixels.border > 12 && pixels.other == 0,
                 qPrintable(QStringLiteral("%1: fill %2, border %3, other %4")
                                .arg(name)
                                .arg(pixels.fill)
                                .arg(pixels.border)
                                .arg(pixels.other)));
    }
}

void TestWindow::splashClosesOnClick()
{
    fStartup splash;
    QCOMPARE(splash.size(), QSize(200, 150));
    // The close timer runs from construction, before the splash is shown.
    QCOMPARE(splash.tmrTimer.interval(), 5000);
    QVERIFY(splash.tmrTimer.isActive());
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCOMPARE(splash.geometry().center(), splash.screen()->geometry().center());
    // A left click anywhere on the splash hides it and stops the timer, so it will not fire later.
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(20, 130));
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.tmrTimer.isActive());
}

void TestWindow::splashIgnoresKeys()
{
    fStartup splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.activateWindow();
    // Escape, Return and Space must neither close the splash nor stop its timer.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyClick(&splash, key);
        QVERIFY2(splash.isVisible(), qPrintable(QKeySequence(key).toString()));
    }
    QVERIFY(splash.tmrTimer.isActive());
}

void TestWindow::splashClosesAfterFiveSeconds()
{
    QElapsedTimer clock;
    clock.start();
    // ShowModal blocks until the splash's timer closes it. The accepted window is 4.9 to 7
    // seconds, to allow for a slow test machine.
    fStartup::ShowModal();
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 4900 && elapsed < 7000, qPrintable(QString::number(elapsed)));
}

void TestWindow::mainWindowHiddenDuringSplash()
{
    // Starts true, so the test also fails if the callback never runs.
    bool anyWindowShown = true;
    // The callback given to a second fVeltrano checks that no top-level window other than the
    // fixture's window is visible at that point. The second window must stay hidden.
    fVeltrano second([&] {
        anyWindowShown = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != &Window() && top->isVisible()) {
                anyWindowShown = true;
            }
        }
    });
    QVERIFY(!anyWindowShown);
    QVERIFY(!second.isVisible());
}

// Every hot area is a button named by its tool tip, the exit dot "Exit"; the two mode buttons
// are toggles, checked while their mode is on.
void TestWindow::accessibleHotAreas()
{
    const auto areas = Window().findChildren<HotArea*>();
    // 13 hot areas: the exit dot and the twelve labelled controls that have tool tips in
    // controls_data.
    QCOMPARE(areas.size(), 13);
    for (HotArea* area : areas) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(area);
        QVERIFY(face);
        const bool toggle = area == Hot("lblCalcMode") || area == Hot("lblCodeAltitude");
        QCOMPARE(face->role(), toggle ? QAccessible::CheckBox : QAccessible::Button);
        const QString expected = area == Hot("lblExit") ? QStringLiteral("Exit") : area->toolTip();
        QCOMPARE(face->text(QAccessible::Name), expected);
        // Every hot area must offer the press action, so a screen reader can click it.
        QVERIFY(face->actionInterface() && face->actionInterface()->actionNames().contains(
                                               QAccessibleActionInterface::pressAction()));
        QCOMPARE(bool(face->state().checkable), toggle);
    }
    ViewState& state = Window().State();
    const ViewState before = state;
    // Pointers to members pair each toggle with the ViewState field it flips, so one loop checks
    // both toggles.
    const std::pair<const char*, Bool16 ViewState::*> toggles[] = {
        {"lblCalcMode", &ViewState::LinearMode}, {"lblCodeAltitude", &ViewState::Elevated}};
    for (const auto& [name, mode] : toggles) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Hot(name));
        // Pressing twice through accessibility brings each mode back to where it started. After
        // each press, the accessible checked state and the widget's own checked state must follow
        // the field.
        for (int press = 0; press < 2; ++press) {
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(bool(face->state().checked), state.*mode != 0);
            QCOMPARE(Hot(name)->isChecked(), state.*mode != 0);
        }
    }
    QCOMPARE(state.LinearMode, before.LinearMode);
    QCOMPARE(state.Elevated, before.Elevated);
}

// The lamps tell whether they are on and keep their place when out, the markers their
// setting's value, the progress bars their length.
void TestWindow::accessibleLampsAndBars()
{
    fVeltrano& w = Window();
    QAccessibleInterface* lamp = QAccessible::queryAccessibleInterface(LampNamed("shpCalcMode"));
    QVERIFY(lamp);
    QCOMPARE(lamp->role(), QAccessible::CheckBox);
    // A lamp is a read-only check box. It reports a mode, and a user cannot change it.
    QVERIFY(lamp->state().readOnly);
    QCOMPARE(lamp->text(QAccessible::Name), QStringLiteral("Linear calculation mode"));
    const bool wasOn = LampNamed("shpCalcMode")->isVisible();
    QCOMPARE(lamp->text(QAccessible::Value), wasOn ? QStringLiteral("on") : QStringLiteral("off"));
    QTest::mouseClick(Hot("lblCalcMode"), Qt::LeftButton);
    // Clicking the hot area flips the lamp's accessible checked state and its value text together.
    QCOMPARE(lamp->state().checked, !wasOn);
    QCOMPARE(lamp->text(QAccessible::Value), wasOn ? QStringLiteral("off") : QStringLiteral("on"));
    QTest::mouseClick(Hot("lblCalcMode"), Qt::LeftButton);
    QCOMPARE(lamp->state().checked, wasOn);
    for (const panel::Lamp& place : panel::kLamps) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(LampNamed(place.name));
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QCOMPARE(face->text(QAccessible::Name), QString::fromUtf8(place.accessibleName));
        // In its place on the panel, lit or not.
        const QRect expected(Window().mapToGlobal(QPoint(place.rect.left, place.rect.top)),
                             QSize(place.rect.width, place.rect.height));
        QCOMPARE(face->rect(), expected);
        // The calculation mode lamp is skipped, because its value depends on wasOn. The other
        // lamps are out while nothing is busy.
        if (&place != &panel::kCalcModeLamp) {
            QCOMPARE(face->text(QAccessible::Value), QStringLiteral("off")); // idle
        }
    }

    // The markers read as their settings: Quality 20 to 120 by 10, the distance 200 to 400
    // by 20.
    QAccessibleInterface* quality = QAccessible::queryAccessibleInterface(Label("lblQuality"));
    QVERIFY(quality && quality->valueInterface());
    QCOMPARE(quality->role(), QAccessible::Slider);
    QCOMPARE(quality->text(QAccessible::Name), QStringLiteral("Fractal recursion depth"));
    QCOMPARE(quality->valueInterface()->minimumValue().toInt(), 20);
    QCOMPARE(quality->valueInterface()->maximumValue().toInt(), 120);
    QCOMPARE(quality->valueInterface()->minimumStepSize().toInt(), 10);
    const int16_t before = w.State().Quality;
    // Starts from 20 so that two plus clicks give a known 40.
    w.State().Quality = 20;
    QTest::mouseClick(Hot("lblQualityPlus"), Qt::LeftButton);
    QTest::mouseClick(Hot("lblQualityPlus"), Qt::LeftButton);
    QCOMPARE(quality->valueInterface()->currentValue().toInt(), 40);
    QCOMPARE(quality->text(QAccessible::Value), QStringLiteral("iterations 40"));
    // A value set through accessibility writes through to Quality.
    quality->valueInterface()->setCurrentValue(30); // a screen reader's step down
    QCOMPARE(w.State().Quality, int16_t(30));
    QCOMPARE(quality->valueInterface()->currentValue().toInt(), 30);
    // Setting Quality alone does not update the label, so the marker text is restored directly as
    // well.
    w.State().Quality = before;
    w.Feedback().MarkerText(Bar::Quality, QualityMarker(before));

    QAccessibleInterface* zoom = QAccessible::queryAccessibleInterface(Label("lblZoom"));
    QCOMPARE(zoom->text(QAccessible::Name), QStringLiteral("Display zoom factor"));
    QCOMPARE(zoom->valueInterface()->minimumValue().toInt(), 200);
    QCOMPARE(zoom->valueInterface()->maximumValue().toInt(), 400);
    QCOMPARE(zoom->valueInterface()->minimumStepSize().toInt(), 20);
    const double distance = w.State().ViewDistance;
    // One zoom-in step from 220 gives 240, a step of 20.
    w.State().ViewDistance = 220;
    QTest::mouseClick(Hot("lblZoomIn"), Qt::LeftButton);
    QCOMPARE(zoom->valueInterface()->currentValue().toInt(), 240);
    QCOMPARE(zoom->text(QAccessible::Value), QStringLiteral("distance 240"));
    w.State().ViewDistance = distance;
    w.Feedback().MarkerText(Bar::Zoom, ZoomMarker(distance));

    // The progress bars: a value from 0 that grows with the bar on screen and returns to 0.
    QAccessibleInterface* progress =
        QAccessible::queryAccessibleInterface(Label("lblCreateProgress"));
    QAccessibleInterface* render =
        QAccessible::queryAccessibleInterface(Label("lblRenderProgress"));
    QCOMPARE(progress->role(), QAccessible::ProgressBar);
    QCOMPARE(render->role(), QAccessible::ProgressBar);
    for (QAccessibleInterface* bar : {progress, render}) {
        QVERIFY(bar->valueInterface());
        QCOMPARE(bar->valueInterface()->minimumValue().toInt(), 0);
        QCOMPARE(bar->valueInterface()->currentValue().toInt(), 0);
    }
    // The maxima differ: 25 for creation, 24 for rendering.
    QCOMPARE(progress->valueInterface()->maximumValue().toInt(), 25);
    QCOMPARE(render->valueInterface()->maximumValue().toInt(), 24);
    w.Feedback().ShowProgress(Bar::CreateProgress, 7);
    QCOMPARE(progress->valueInterface()->currentValue().toInt(), 7);
    QCOMPARE(progress->text(QAccessible::Description), QStringLiteral("7 of 25"));
    // Only the program sets a progress bar: a screen reader's wish changes nothing.
    progress->valueInterface()->setCurrentValue(9);
    QCOMPARE(progress->valueInterface()->currentValue().toInt(), 7);
    QVERIFY(progress->actionInterface() == nullptr ||
            progress->actionInterface()->actionNames().isEmpty());
    // Clearing the bar brings its accessible value back to 0, so no progress is left for later
    // tests.
    w.Feedback().ClearProgress(Bar::CreateProgress);
    QCOMPARE(progress->valueInterface()->currentValue().toInt(), 0);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
