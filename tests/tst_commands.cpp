/*
 * Drives each panel command and the overview's mouse navigation against a RecordingHost, which
 * holds a ViewState and records, as text, the work a command runs (field, surface, frame, lamps,
 * unload) and the markers its feedback shows. The data-driven cases write one field through Write,
 * run the command, and then check with SameState that no other field moved. They also compare the
 * recorded work and marker text. The navigation cases press a button with modifier keys at a pixel
 * and check the new square window and its rebuild. Other slots press until the view stops moving,
 * and check that loading a view or the start window sets the state and rebuilds in CREATE's order.
 */
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands.h"
#include "createfractal.h"
#include "field.h"
#include "navigation.h"
#include "recordinghost.h"
#include "samestate.h"
#include "viewcommands.h"

// The panel commands and the overview navigation, on a recording host: arithmetic, limits,
// wrap rules, lamps and markers, and the work each runs afterwards.
class TestCommands : public QObject {
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void turningWraps();
    void toggles();
    void depthAndRelief();
    void navigation_data();
    void navigation();
    void leftThenRightDoesNotRestore();
    void zoomStopsAtTheLimitsOfDoubles_data();
    void zoomStopsAtTheLimitsOfDoubles();
    void showViewSetsEveryFieldThenRebuilds();
    void showStartWindowRebuildsAsAZoomDoes();
};

using Command = void (*)(CommandHost&);
// Registers the function-pointer type so that addColumn<Command> and QFETCH can carry a command in
// a data row.
Q_DECLARE_METATYPE(Command)

namespace {

// Picks the ViewState member that Read and Write touch; None marks commands with no field of their
// own, so Write leaves the state alone and command() skips the value check.
enum Field { None = -1, Quality, Distance, Height, Angle };

// Any value other than Quality, Distance or Height falls through to ViewAngle, None included, so
// callers read only when the field is not None.
double Read(const ViewState& s, int field)
{
    switch (field) {
    case Quality:
        return s.Quality;
    case Distance:
        return s.ViewDistance;
    case Height:
        return s.ViewHeight;
    default:
        return s.ViewAngle;
    }
}

// Quality is stored as int16_t, so a fractional value would truncate; the rows use whole numbers
// only.
void Write(ViewState& s, int field, double v)
{
    switch (field) {
    case None:
        break;
    case Quality:
        s.Quality = static_cast<int16_t>(v);
        break;
    case Distance:
        s.ViewDistance = v;
        break;
    case Height:
        s.ViewHeight = v;
        break;
    default:
        s.ViewAngle = v;
        break;
    }
}

} // namespace

// before goes into the host, after into a copy that becomes the expected state; work is the
// recorded list joined by spaces, and a row with an empty marker expects no feedback at all.
void TestCommands::command_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("marker"); // text of the marker set, "" for none
    QTest::addColumn<QString>("work");

    // The marker's spaces count steps above the bottom of the range, taken from the value after
    // the command: Quality (30 - 20) / 10 = 1 space, and 120 gives 10.
    QTest::newRow("quality up") << Command(lblQualityPlus_Click) << int(Quality) << 20.0 << 30.0
                                << " |"
                                << "";
    // At the top of its range Quality stays put and records no work, unlike the zoom rows below.
    QTest::newRow("quality up at 120 stays, n = 10")
        << Command(lblQualityPlus_Click) << int(Quality) << 120.0 << 120.0 << "          |"
        << "";
    QTest::newRow("quality down") << Command(lblQualityMinus_Click) << int(Quality) << 70.0 << 60.0
                                  << "    |"
                                  << "";
    QTest::newRow("quality down at 20 stays, n = 0")
        << Command(lblQualityMinus_Click) << int(Quality) << 20.0 << 20.0 << "|"
        << "";
    // Zoom steps by 20 between 200 and 400, so the marker for 220 has (220 - 200) / 20 = 1 space;
    // a frame is recorded even when the distance is clamped.
    QTest::newRow("zoom in") << Command(lblZoomIn_Click) << int(Distance) << 200.0 << 220.0 << " |"
                             << "frame";
    QTest::newRow("zoom in at 400: clamped, frame all the same")
        << Command(lblZoomIn_Click) << int(Distance) << 400.0 << 400.0 << "          |"
        << "frame";
    QTest::newRow("zoom out") << Command(lblZoomOut_Click) << int(Distance) << 300.0 << 280.0
                              << "    |"
                              << "frame";
    QTest::newRow("zoom out at 200 stays")
        << Command(lblZoomOut_Click) << int(Distance) << 200.0 << 200.0 << "|"
        << "frame";
    // Height moves by 5 between -200 and 200, sets no marker and still records a frame at its
    // bound.
    QTest::newRow("raise") << Command(lblUp_Click) << int(Height) << 100.0 << 105.0 << ""
                           << "frame";
    QTest::newRow("raise at 200 stays")
        << Command(lblUp_Click) << int(Height) << 200.0 << 200.0 << ""
        << "frame";
    QTest::newRow("lower") << Command(lblDown_Click) << int(Height) << 0.0 << -5.0 << ""
                           << "frame";
    QTest::newRow("lower at -200 stays")
        << Command(lblDown_Click) << int(Height) << -200.0 << -200.0 << ""
        << "frame";
    // Turning right from 350 stores 360, not 0, and only 360 wraps on to 10; turning left from 0
    // or from 360 gives 350, so both 0 and 360 are stored angles.
    QTest::newRow("turn right from 350 gives 360")
        << Command(lblRotateRight_Click) << int(Angle) << 350.0 << 360.0 << ""
        << "frame";
    QTest::newRow("turn right from 360 gives 10")
        << Command(lblRotateRight_Click) << int(Angle) << 360.0 << 10.0 << ""
        << "frame";
    QTest::newRow("turn left from 0 gives 350")
        << Command(lblRotateLeft_Click) << int(Angle) << 0.0 << 350.0 << ""
        << "frame";
    QTest::newRow("turn left from 360 gives 350")
        << Command(lblRotateLeft_Click) << int(Angle) << 360.0 << 350.0 << ""
        << "frame";
    QTest::newRow("turn left from 10 gives 0")
        << Command(lblRotateLeft_Click) << int(Angle) << 10.0 << 0.0 << ""
        << "frame";
    // Work is listed in the order it runs: CREATE rebuilds the field before the surface and the
    // frame, RENDER skips the field.
    QTest::newRow("create: no field of its own")
        << Command(lblCreate_Click) << int(None) << 0.0 << 0.0 << ""
        << "field surface frame";
    QTest::newRow("render: no field of its own")
        << Command(lblRender_Click) << int(None) << 0.0 << 0.0 << ""
        << "surface frame";
    QTest::newRow("exit: no field of its own")
        << Command(lblExit_Click) << int(None) << 0.0 << 0.0 << ""
        << "unload";
}

void TestCommands::command()
{
    QFETCH(Command, command);
    QFETCH(int, field);
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(QString, marker);
    QFETCH(QString, work);
    RecordingHost host;
    // The expected copy is taken after writing before, so every other field equals the host's
    // start and only the command's own field is changed to after.
    Write(host.state, field, before);
    ViewState expected = host.state;
    Write(expected, field, after);
    command(host);
    QVERIFY2(SameState(host.state, expected), "a field other than the command's own changed");
    if (field != None) {
        // Checked again on its own so that a failure prints the value rather than only SameState's
        // message.
        QCOMPARE(Read(host.state, field), after);
    }
    QStringList done;
    for (const auto& w : host.work) {
        done << QString::fromStdString(w);
    }
    QCOMPARE(done.join(' '), work);
    if (marker.isEmpty()) {
        QVERIFY(host.feedback.steps.empty());
    } else {
        // Quality rows check the Quality bar's text; every other row that has a marker checks the
        // Zoom bar.
        const std::string bar = field == Quality ? "Quality" : "Zoom";
        QCOMPARE(host.feedback.steps,
                 std::vector<std::string>{"text " + bar + " " + marker.toStdString()});
    }
}

// Thirty-six right turns climb 10, 20 … 360 and the 37th gives 10; from 0, thirty-six left turns
// step down 350 … 0. The total work is 36 + 1 + 36 = 73 frames.
void TestCommands::turningWraps()
{
    RecordingHost host;
    for (int i = 1; i <= 36; ++i) {
        lblRotateRight_Click(host);
        QCOMPARE(host.state.ViewAngle, 10.0 * i);
    }
    lblRotateRight_Click(host);
    QCOMPARE(host.state.ViewAngle, 10.0);
    host.state.ViewAngle = 0;
    for (int i = 1; i <= 36; ++i) {
        lblRotateLeft_Click(host);
        QCOMPARE(host.state.ViewAngle, 360.0 - 10.0 * i);
    }
    QCOMPARE(host.work.size(), std::size_t(73)); // a frame every time
}

void TestCommands::toggles()
{
    RecordingHost host;
    // These flags are 16-bit with -1 for on and 0 for off; each toggle only lights its lamp, with
    // no field, surface or frame.
    lblCalcMode_Click(host);
    QCOMPARE(host.state.LinearMode, int16_t(-1));
    lblCalcMode_Click(host);
    QCOMPARE(host.state.LinearMode, int16_t(0));
    lblCodeAltitude_Click(host);
    QCOMPARE(host.state.Elevated, int16_t(-1));
    host.state.Elevated = 1; // any non-zero value reads as True; the toggle inverts all bits
    lblCodeAltitude_Click(host);
    QCOMPARE(host.state.Elevated, int16_t(-2));
    // The fourth entry is "on" because inverting every bit of 1 gives -2, which is still non-zero.
    const std::vector<std::string> expected{"lamp CalcMode on", "lamp CalcMode off",
                                            "lamp CodeAltitude on", "lamp CodeAltitude on"};
    QCOMPARE(host.work, expected); // no field, surface or frame
}

// A and R turn automatic depth and relief on and off, each shown at once; the quality commands
// keep their steps and turn automatic and fixed depth off, but not relief. The Quality marker is
// full while the field on show went past 120 passes.
void TestCommands::depthAndRelief()
{
    RecordingHost host;
    const std::vector<std::string> rebuilt{"field", "surface", "frame"};
    // Each of the two toggles rebuilds field, surface and frame at once.
    AutomaticDepth_Toggle(host);
    QVERIFY(host.state.Depth.automatic);
    QCOMPARE(host.work, rebuilt);
    host.work.clear();
    Relief_Toggle(host);
    QVERIFY(host.state.Depth.relief);
    QCOMPARE(host.work, rebuilt);

    // DepthMarker places the Quality marker from the field's pass limit: 3000 passes gives the
    // full position 10, and 120 gives 0.
    host.state.FieldLimit = 3000;
    QCOMPARE(DepthMarker(host.state), 10);
    host.state.FieldLimit = 120;
    QCOMPARE(DepthMarker(host.state), 0); // Quality 20's place
    // A fixed limit is set so the check below shows that the quality command clears it: automatic
    // off, limit 0, relief still on.
    host.state.Depth.limit = 5000;
    lblQualityPlus_Click(host);
    QCOMPARE(host.state.Quality, int16_t(30));
    QCOMPARE(host.state.Depth, (DepthSettings{false, 0, true}));
    lblQualityMinus_Click(host);
    QCOMPARE(host.state.Quality, int16_t(20));

    // On, off and relief off return DepthSettings to its default, which AsPanel accepts; three
    // toggles with three rebuild steps each give 9 entries.
    host.work.clear();
    AutomaticDepth_Toggle(host);
    AutomaticDepth_Toggle(host);
    Relief_Toggle(host);
    QCOMPARE(host.state.Depth, DepthSettings{});
    QVERIFY(host.state.Depth.AsPanel());
    QCOMPARE(host.work.size(), std::size_t{9});
}

void TestCommands::navigation_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("side"); // 0: nothing happens
    QTest::addColumn<int>("shift");   // the keys held: 1 Shift, 2 Ctrl, 4 Alt

    // d is the starting side of 4 divided by 151; the off-centre rows express the clicked point
    // with it.
    const double d = 4.0 / 151;
    // The centre pixel maps to 0.01325 + 0.01325i, and the left button halves the side from 4 to 2
    // around it, so ReMin = 0.01325 - 1 = -0.98675.
    QTest::newRow("left at the centre") << 1 << 550.0 << 198.0 << -0.98675 << -0.98675 << 2.0 << 0;
    // With Ctrl, by 16 around the same point, 0.01325 + 0.01325 i: 4 / 16 = 0.25 and 4 * 16.
    QTest::newRow("Ctrl+left at the centre")
        << 1 << 550.0 << 198.0 << 0.01325 - 0.125 << 0.01325 - 0.125 << 0.25 << 2;
    // Shift value 3 is Shift with Ctrl and acts as Ctrl alone, by 16: 4 × 16 = 64, and ReMin =
    // 0.01325 - 32.
    QTest::newRow("Ctrl+Shift+right at the centre")
        << 2 << 550.0 << 198.0 << 0.01325 - 32 << 0.01325 - 32 << 64.0 << 3;
    // Shift alone and Alt alone keep the plain factor of 2, halving on the left and doubling on
    // the right.
    QTest::newRow("Shift+left at the centre: by 2")
        << 1 << 550.0 << 198.0 << -0.98675 << -0.98675 << 2.0 << 1;
    QTest::newRow("Alt+right at the centre: by 2")
        << 2 << 550.0 << 198.0 << -3.98675 << -3.98675 << 8.0 << 4;
    QTest::newRow("right at the centre") << 2 << 550.0 << 198.0 << -3.98675 << -3.98675 << 8.0 << 0;
    // A press 31 pixels from the centre still counts as inside; ReMin is the point's real part
    // minus half the new side of 2.
    QTest::newRow("left at (581, 198): inside")
        << 1 << 581.0 << 198.0 << -2 + 69 * 2 * d - 1 << -0.98675 << 2.0 << 0;
    QTest::newRow("left at (530, 180)")
        << 1 << 530.0 << 180.0 << -2 + 18 * 2 * d - 1 << -2 + 20 * 2 * d - 1 << 2.0 << 0;
    // A press exactly 32 pixels away, sideways or down, counts as outside; side 0 expects the
    // window left at -2 to 2 and no work.
    QTest::newRow("left at (582, 198): exactly 32 away")
        << 1 << 582.0 << 198.0 << -2.0 << -2.0 << 0.0 << 0;
    QTest::newRow("right at (550, 230): exactly 32 away")
        << 2 << 550.0 << 230.0 << -2.0 << -2.0 << 0.0 << 0;
    QTest::newRow("middle button inside") << 4 << 550.0 << 198.0 << -2.0 << -2.0 << 0.0 << 0;
    QTest::newRow("no button inside") << 0 << 550.0 << 198.0 << -2.0 << -2.0 << 0.0 << 0;
    QTest::newRow("left on the background") << 1 << 300.0 << 10.0 << -2.0 << -2.0 << 0.0 << 0;
}

void TestCommands::navigation()
{
    QFETCH(int, button);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, side);
    QFETCH(int, shift);
    RecordingHost host;
    // The rows are ints and doubles, and are cast to the widths that Form_MouseDown takes.
    Form_MouseDown(host, static_cast<int16_t>(button), static_cast<int16_t>(shift),
                   static_cast<float>(x), static_cast<float>(y));
    const ViewState& s = host.state;
    // The tolerance matches the five decimals of the expected values; a failure prints the actual
    // bound to 12 digits.
    QVERIFY2(std::fabs(s.ReMin - reMin) < 1e-5, qPrintable(QString::number(s.ReMin, 'g', 12)));
    QVERIFY2(std::fabs(s.ImMin - imMin) < 1e-5, qPrintable(QString::number(s.ImMin, 'g', 12)));
    // Side 0 means the press changed nothing, so the starting window of -2 to 2 must remain and
    // nothing may be rebuilt.
    if (side == 0.0) {
        QCOMPARE(s.ReMax, 2.0);
        QCOMPARE(s.ImMax, 2.0);
        QVERIFY(host.work.empty());
    } else {
        QCOMPARE(s.ReMax, s.ReMin + side);
        QCOMPARE(s.ImMax, s.ImMin + side);
        QCOMPARE(host.work, (std::vector<std::string>{"field", "surface", "frame"}));
    }
}

void TestCommands::leftThenRightDoesNotRestore()
{
    RecordingHost host;
    host.state.ImMax = 99; // whatever ImMax held, the new window is square
    Form_MouseDown(host, 1, 0, 550, 198);
    // The new side is taken from the real extent, so ImMax does not carry the 99 over.
    QCOMPARE(host.state.ImMax - host.state.ImMin, 2.0);
    Form_MouseDown(host, 2, 0, 550, 198);
    // The right press doubles around where pixel (550, 198) falls in the halved window, not around
    // the first point, so the window lands at -1.98013 to 2.01987 rather than -2 to 2.
    QVERIFY(std::fabs(host.state.ReMin - -1.98013) < 1e-5);
    QVERIFY(std::fabs(host.state.ReMax - 2.01987) < 1e-5);
    QVERIFY(std::fabs(host.state.ImMin - -1.98013) < 1e-5);
    QVERIFY(std::fabs(host.state.ImMax - 2.01987) < 1e-5);
}

void TestCommands::zoomStopsAtTheLimitsOfDoubles_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("in at the centre") << 1 << 550.0f << 198.0f;
    QTest::newRow("in off the centre") << 1 << 541.0f << 203.0f;
    // Far up the imaginary axis, near the real 0: the imaginary samples run out first.
    QTest::newRow("in where the imaginary part is large") << 1 << 550.0f << 175.0f;
    QTest::newRow("out at the centre") << 2 << 550.0f << 198.0f;
    QTest::newRow("out off the centre") << 2 << 560.0f << 190.0f;
}

// Pressing again and again at one place: zooming in stops before the samples stop growing,
// zooming out before a bound overflows. The press at the limit does nothing at all, and the
// other button still moves the view from there.
void TestCommands::zoomStopsAtTheLimitsOfDoubles()
{
    QFETCH(int, button);
    QFETCH(float, x);
    QFETCH(float, y);
    RecordingHost host;
    // Quality is set to 40 before the run of presses begins.
    host.state.Quality = 40;
    int moves = 0;
    bool stopped = false;
    // The cap of 5000 presses makes a missing limit fail the test instead of looping without end.
    while (!stopped && moves < 5000) {
        const ViewState before = host.state;
        const std::size_t workBefore = host.work.size();
        Form_MouseDown(host, static_cast<int16_t>(button), 0, x, y);
        // A press counts as stopped when it records no work, and then the whole state must equal
        // the state before it.
        stopped = host.work.size() == workBefore;
        if (stopped) {
            const ViewState& after = host.state;
            QVERIFY(SameState(before, after));
        } else {
            ++moves;
        }
    }
    QVERIFY2(stopped, "no limit reached");
    const ViewState& s = host.state;
    const double width = s.ReMax - s.ReMin;
    // Only the limits of doubles stop it: a window about as narrow as the spacing of doubles
    // where it lies, or as wide as the largest double.
    const double reach =
        std::max({std::fabs(s.ReMin), std::fabs(s.ReMax), std::fabs(s.ImMin), std::fabs(s.ImMax)});
    // Zooming in must end with the width below 1e-12 of the largest bound; zooming out must end
    // with a bound above 1e300.
    QVERIFY2(button == 1 ? width / reach < 1e-12 : reach > 1e300,
             qPrintable(
                 QStringLiteral("%1 moves, width %2, reach %3").arg(moves).arg(width).arg(reach)));
    QVERIFY(std::isfinite(s.ReMin) && std::isfinite(s.ReMax) && std::isfinite(s.ImMin) &&
            std::isfinite(s.ImMax));
    QVERIFY(std::isfinite(width) && width > 0.0);
    // The imaginary axis uses the step from the real bounds, since the window is square;
    // successive samples along each axis must still grow.
    QVERIFY(SamplesIncrease(s.ReMin, SampleStep(s.ReMin, s.ReMax)));
    QVERIFY(SamplesIncrease(s.ImMin, SampleStep(s.ReMin, s.ReMax)));
    RecordingFeedback feedback;
    // Building the field at the limit must still give heights from 0 to 255.
    CreateFractal(host.state, feedback);
    for (int32_t h : host.state.HeightField.cells) {
        QVERIFY(h >= 0 && h <= 255);
    }

    // The other button brings the view back.
    const std::size_t workBefore = host.work.size();
    // One press of the other button at the centre must move the view again: three work entries,
    // with the width doubled after zooming in or halved after zooming out.
    Form_MouseDown(host, static_cast<int16_t>(button == 1 ? 2 : 1), 0, 550.0f, 198.0f);
    QCOMPARE(host.work.size(), workBefore + 3);
    const double newWidth = host.state.ReMax - host.state.ReMin;
    QCOMPARE(newWidth / width, button == 1 ? 2.0 : 0.5);
}

// A view from a file or the clipboard: its settings, the lamps and markers that show them, then
// the field, the surface and a frame, as CREATE runs them; the eye and field follow from there.
void TestCommands::showViewSetsEveryFieldThenRebuilds()
{
    RecordingHost host;
    // EyeX is set beforehand to show that ShowView leaves it alone.
    host.state.EyeX = 123;
    // Window, quality, the two flags, then angle, height and distance, in that order, as the
    // expected fields below read them.
    const View view{{-0.75, 0.1, -0.7, 0.15}, 60, kTrue16, kTrue16, 350.0, -35.0, 260.0};
    ShowView(host, view);
    ViewState expected;
    expected.EyeX = 123;
    expected.ReMin = -0.75;
    expected.ImMin = 0.1;
    expected.ReMax = -0.7;
    expected.ImMax = 0.15;
    expected.Quality = 60;
    expected.LinearMode = kTrue16;
    expected.Elevated = kTrue16;
    expected.ViewAngle = 350;
    expected.ViewHeight = -35;
    expected.ViewDistance = 260;
    QVERIFY(SameState(host.state, expected));
    QCOMPARE(host.work, (std::vector<std::string>{"lamp CalcMode on", "lamp CodeAltitude on",
                                                  "field", "surface", "frame"}));
    // Quality 60 gives (60 - 20) / 10 = 4 spaces and distance 260 gives (260 - 200) / 20 = 3
    // spaces, each after the separating space.
    QCOMPARE(host.feedback.steps,
             (std::vector<std::string>{"text Quality     |", "text Zoom    |"}));
    // The default view turns both lamps off at entries 5 and 6, after the five from the first
    // load, and sets the Quality marker back to no spaces.
    ShowView(host, ViewOf(ViewState{}));
    QCOMPARE(host.work[5], std::string("lamp CalcMode off"));
    QCOMPARE(host.work[6], std::string("lamp CodeAltitude off"));
    QCOMPARE(host.feedback.steps[2], std::string("text Quality |"));
}

void TestCommands::showStartWindowRebuildsAsAZoomDoes()
{
    RecordingHost host;
    host.state.ReMin = -1.0;
    host.state.ImMin = -0.5;
    host.state.ReMax = 0.5;
    host.state.ImMax = 1.0;
    host.state.Quality = 70;
    host.state.ViewAngle = 40;
    // Only the window returns to its default; Quality and ViewAngle stay, and no marker is shown.
    ShowStartWindow(host);
    ViewState expected;
    expected.Quality = 70; // the settings stay
    expected.ViewAngle = 40;
    QVERIFY(SameState(host.state, expected));
    QCOMPARE(host.work, (std::vector<std::string>{"field", "surface", "frame"}));
    QVERIFY(host.feedback.steps.empty());
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this file.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
