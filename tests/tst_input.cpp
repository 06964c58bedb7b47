#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "fveltrano.h"
#include "glsurface.h"
#include "navigation.h"
#include "overviewdisc.h"
#include "panellayout.h"
#include "recordinghost.h"
#include "viewgestures.h"

// The ways in beyond the mouse on the panel: keys, the keyboard focus and its ring, the
// overview disc by keyboard, and drags and the wheel on the 3D view. Every one runs an
// existing handler, so its effect is one click's effect.
class TestInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void shortcuts_data();
    void shortcuts();
    void tabFollowsTheReadingOrder();
    void focusRingOnlyFromTheKeyboard();
    void spaceAndEnterPressTheFocusedArea();
    void discByKeyboard();
    void arrowsBelongToTheDiscWhileItHasFocus();
    void dragTurnsAndRaises();
    void wheelMovesTheEyeByNotches();
    void gesturesCountWholeSteps();

private:
    QAbstractButton* Hot(const char* name) const
    {
        return m_window->findChild<QAbstractButton*>(name);
    }
    OverviewDisc* Disc() const { return m_window->findChild<OverviewDisc*>(); }
    GlSurface& Surface() const { return *GlSurface::Of(m_window->windowHandle()); }
    QImage Screen() const
    {
        return m_window->screen()
            ->grabWindow(m_window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, Surface().mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&Surface(), &event);
    }
    void Wheel(int delta)
    {
        const QPointF at(200, 200);
        QWheelEvent event(at, Surface().mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Surface(), &event);
    }

    fVeltrano* m_window = nullptr;
};

void TestInput::initTestCase()
{
    m_window = new fVeltrano(nullptr);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(m_window->State().HeightField(0, 0) == 255);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestInput::init()
{
    // Every function starts from the defaults, with no control focused.
    ViewState& s = m_window->State();
    const HeightGrid heights = s.HeightField;
    s = ViewState{};
    s.HeightField = heights;
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
}

void TestInput::cleanupTestCase()
{
    delete m_window;
}

void TestInput::shortcuts_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("after"); // from the defaults
    QTest::newRow("Left turns left") << QKeyCombination(Qt::Key_Left) << "angle" << 350.0;
    QTest::newRow("Right turns right") << QKeyCombination(Qt::Key_Right) << "angle" << 10.0;
    QTest::newRow("Up raises") << QKeyCombination(Qt::Key_Up) << "height" << 105.0;
    QTest::newRow("Down lowers") << QKeyCombination(Qt::Key_Down) << "height" << 95.0;
    QTest::newRow("Page Up: quality up") << QKeyCombination(Qt::Key_PageUp) << "quality" << 30.0;
    QTest::newRow("Page Down at 20 stays")
        << QKeyCombination(Qt::Key_PageDown) << "quality" << 20.0;
    QTest::newRow("+ zooms in") << QKeyCombination(Qt::Key_Plus) << "distance" << 220.0;
    QTest::newRow("= zooms in") << QKeyCombination(Qt::Key_Equal) << "distance" << 220.0;
    QTest::newRow("keypad + zooms in")
        << QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus) << "distance" << 220.0;
    QTest::newRow("- at 200 stays") << QKeyCombination(Qt::Key_Minus) << "distance" << 200.0;
    QTest::newRow("L: calculation mode") << QKeyCombination(Qt::Key_L) << "linear" << -1.0;
    QTest::newRow("E: value mapping") << QKeyCombination(Qt::Key_E) << "elevated" << -1.0;
}

void TestInput::shortcuts()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, field);
    QFETCH(double, after);
    Hot("lblRender")->setFocus(Qt::TabFocusReason); // whatever has focus
    QTest::keyClick(m_window, key.key(), key.keyboardModifiers());
    const ViewState& s = m_window->State();
    const std::map<QString, double> fields{{"angle", s.ViewAngle},   {"height", s.ViewHeight},
                                           {"quality", s.Quality},   {"distance", s.ViewDistance},
                                           {"linear", s.LinearMode}, {"elevated", s.Elevated}};
    QCOMPARE(fields.at(field), after);
    if (field == "angle" || field == "height" || field == "distance") {
        const double radians = s.ViewAngle * 0.017453292519; // a frame was drawn
        QCOMPARE(s.EyeX, std::floor(s.ViewDistance * std::cos(radians)));
    }
    if (field == "linear" || field == "elevated") { // the lamp shows it, as the click does
        QVERIFY(m_window->findChild<QWidget*>(field == "linear" ? "shpCalcMode" : "shpCodeAltitude")
                    ->isVisible());
    }
}

void TestInput::tabFollowsTheReadingOrder()
{
    Hot("lblExit")->setFocus(Qt::TabFocusReason);
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 13; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             (QStringList{"lblExit", "lblRender", "lblRotateLeft", "lblRotateRight", "lblUp",
                          "lblDown", "lblZoomOut", "lblZoomIn", "lblCreate", "lblCodeAltitude",
                          "lblCalcMode", "lblQualityMinus", "lblQualityPlus", "OverviewDisc"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lblQualityPlus"));
}

// The ring shows when focus came from the keyboard, not from a click, and in the lamps' colour.
void TestInput::focusRingOnlyFromTheKeyboard()
{
    QAbstractButton* area = Hot("lblCreate");
    const QRect where = area->geometry();
    const QImage plain = Screen().copy(where);
    area->setFocus(Qt::MouseFocusReason);
    m_window->repaint();
    QCOMPARE(Screen().copy(where), plain);
    area->clearFocus();
    area->setFocus(Qt::TabFocusReason);
    m_window->repaint();
    const QImage ringed = Screen().copy(where);
    int teal = 0;
    for (int y = 0; y < ringed.height(); ++y) {
        for (int x = 0; x < ringed.width(); ++x) {
            teal += ringed.pixel(x, y) == qRgb(0, 192, 192);
        }
    }
    QVERIFY2(teal > 100, qPrintable(QString::number(teal)));
    area->clearFocus();
    m_window->repaint();
    QCOMPARE(Screen().copy(where), plain);
}

void TestInput::spaceAndEnterPressTheFocusedArea()
{
    Hot("lblQualityPlus")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(m_window->State().Quality, int16_t(30));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_window->State().Quality, int16_t(40));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(m_window->State().Quality, int16_t(50));
    QCOMPARE(m_window->findChild<QLabel*>("lblQuality")->text(), QStringLiteral("   |"));
}

// The crosshair starts at the disc's centre, moves one map pixel (eight with Shift), stays on
// the disc, and Enter, Shift+Enter and Backspace press where it points, as the mouse would.
void TestInput::discByKeyboard()
{
    OverviewDisc* disc = Disc();
    disc->setFocus(Qt::TabFocusReason);
    const QPoint centre(panel::kDiscCentreX, panel::kDiscCentreY);
    QCOMPARE(disc->Crosshair(), centre);
    QTest::keyClick(disc, Qt::Key_Right);
    QTest::keyClick(disc, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(disc->Crosshair(), centre + QPoint(1, -8));
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(disc, Qt::Key_Left, Qt::ShiftModifier);
    }
    const QPoint edge = disc->Crosshair();
    QVERIFY(OnOverviewDisc(edge.x(), edge.y()));
    QVERIFY(!OnOverviewDisc(edge.x() - 1, edge.y())); // as far as the disc goes
    QCOMPARE(edge.y(), centre.y() - 8);

    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int16_t button;
    };
    for (const Press& press : {Press{Qt::Key_Return, {}, kLeftButton},
                               Press{Qt::Key_Enter, Qt::ShiftModifier, kRightButton},
                               Press{Qt::Key_Backspace, {}, kRightButton}}) {
        RecordingHost arithmetic; // the program's own navigation, on a copy of the view
        arithmetic.state = m_window->State();
        const QPoint at = disc->Crosshair();
        Form_MouseDown(arithmetic, press.button, 0, static_cast<float>(at.x()),
                       static_cast<float>(at.y()));
        QTest::keyClick(disc, press.key, press.modifiers);
        QCOMPARE(m_window->State().ReMin, arithmetic.state.ReMin);
        QCOMPARE(m_window->State().ImMax, arithmetic.state.ImMax);
        QCOMPARE(arithmetic.work, (std::vector<std::string>{"field", "surface", "frame"}));
    }
    // The crosshair is drawn over the map and leaves its pixels as they are.
    const QRect map(panel::kMap.left, panel::kMap.top, panel::kMap.width, panel::kMap.height);
    const QImage withCrosshair = Screen().copy(map);
    disc->clearFocus();
    m_window->repaint();
    const QImage without = Screen().copy(map);
    int changed = 0, ring = 0;
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            const bool differs = withCrosshair.pixel(x, y) != without.pixel(x, y);
            if (OnOverviewDisc(map.left() + x, map.top() + y)) {
                changed += differs;
            } else {
                ring += differs;
            }
        }
    }
    QVERIFY2(changed > 0 && changed < 40,
             qPrintable(QString::number(changed)));          // on the map: the crosshair alone
    QVERIFY2(ring > 100, qPrintable(QString::number(ring))); // around it: the focus ring
    m_window->State() = ViewState{};
    m_window->CreateFractal();
    m_window->CompileSurface();
}

void TestInput::arrowsBelongToTheDiscWhileItHasFocus()
{
    Disc()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Disc(), Qt::Key_Right);
    QTest::keyClick(Disc(), Qt::Key_Up);
    QCOMPARE(m_window->State().ViewAngle, 0.0);
    QCOMPARE(m_window->State().ViewHeight, 100.0);
    QTest::keyClick(Disc(), Qt::Key_PageUp); // the other shortcuts still work
    QCOMPARE(m_window->State().Quality, int16_t(30));
}

// A drag turns the camera one step per 16 pixels across, the landscape following the pointer,
// and raises or lowers the eye one step per 16 pixels down or up; each step draws a frame. A
// click without movement does nothing.
void TestInput::dragTurnsAndRaises()
{
    const ViewState& s = m_window->State();
    Mouse(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {200, 200}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(s.ViewAngle, 0.0);
    QCOMPARE(s.ViewHeight, 100.0);

    Mouse(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {185, 200}, Qt::NoButton, Qt::LeftButton); // 15 px: not yet a step
    QCOMPARE(s.ViewAngle, 0.0);
    Mouse(QEvent::MouseMove, {160, 200}, Qt::NoButton, Qt::LeftButton); // 40 px left: two steps
    QCOMPARE(s.ViewAngle, 20.0); // turned right: the landscape went left with the pointer
    QCOMPARE(s.EyeX, 187.0);     // and drew its frame
    Mouse(QEvent::MouseMove, {200, 248}, Qt::NoButton,
          Qt::LeftButton); // 32 right of the last step, 48 down
    QCOMPARE(s.ViewAngle, 0.0);
    QCOMPARE(s.ViewHeight, 115.0);
    Mouse(QEvent::MouseButtonRelease, {200, 248}, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton); // no button held
    QCOMPARE(s.ViewAngle, 0.0);
    QCOMPARE(s.ViewHeight, 115.0);
}

void TestInput::wheelMovesTheEyeByNotches()
{
    const ViewState& s = m_window->State();
    Wheel(-120); // towards the user: farther
    QCOMPARE(s.ViewDistance, 220.0);
    QCOMPARE(s.EyeX, 220.0);
    QCOMPARE(m_window->findChild<QLabel*>("lblZoom")->text(), QStringLiteral(" |"));
    for (int i = 0; i < 3; ++i) {
        Wheel(40); // a fine-grained wheel: three add up to a notch away, nearer
    }
    QCOMPARE(s.ViewDistance, 200.0);
    Wheel(-240);
    QCOMPARE(s.ViewDistance, 240.0);
}

void TestInput::gesturesCountWholeSteps()
{
    ViewGestures gestures;
    QCOMPARE(gestures.Drag({100, 100}), QPoint()); // nothing pressed
    gestures.Press({100, 100});
    QCOMPARE(gestures.Drag({84, 131}), QPoint(-1, 1));
    QCOMPARE(gestures.Drag({84, 133}), QPoint(0, 1)); // the 31 px kept 15, two more make 16
    QCOMPARE(gestures.Drag({132, 133}), QPoint(3, 0));
    gestures.Release();
    QCOMPARE(gestures.Drag({0, 0}), QPoint());
    QCOMPARE(gestures.Wheel(119), 0);
    QCOMPARE(gestures.Wheel(1), 1);
    QCOMPARE(gestures.Wheel(-360), -3);
}

QTEST_MAIN(TestInput)
#include "tst_input.moc"
