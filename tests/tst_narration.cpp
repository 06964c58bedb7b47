#include <QTest>

#include "narration.h"

// What the program says in words: settings after their commands, the view window after a new
// field, and the point under the overview map's crosshair, rounded to what the window tells
// apart.
class TestNarration : public QObject {
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
    void window_data();
    void window();
    void mapPoint_data();
    void mapPoint();
    void results_data();
    void results();
};

namespace {

const QString kMinus = QString(QChar(0x2212));

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void TestNarration::settings_data()
{
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("expected");
    ViewState state;
    QTest::newRow("start camera") << Q(CameraText(state))
                                  << QStringLiteral("angle 0°, height 100, distance 200");
    QTest::newRow("start iterations") << Q(QualityText(state)) << "iterations 20";
    QTest::newRow("start calculation") << Q(CalculationText(state)) << "logarithmic";
    QTest::newRow("start mapping") << Q(MappingText(state)) << "flat";
    state.ViewAngle = 350;
    state.ViewHeight = -5;
    state.ViewDistance = 240;
    state.Quality = 40;
    state.LinearMode = kTrue16;
    state.Elevated = kTrue16;
    QTest::newRow("angle 350") << Q(AngleText(state)) << QStringLiteral("angle 350°");
    QTest::newRow("height -5, a true minus") << Q(HeightText(state)) << "height " + kMinus + "5";
    QTest::newRow("distance 240") << Q(DistanceText(state)) << "distance 240";
    QTest::newRow("iterations 40") << Q(QualityText(state)) << "iterations 40";
    QTest::newRow("linear") << Q(CalculationText(state)) << "linear";
    QTest::newRow("elevated") << Q(MappingText(state)) << "elevated";
}

void TestNarration::settings()
{
    QFETCH(QString, said);
    QFETCH(QString, expected);
    QCOMPARE(said, expected);
}

void TestNarration::window_data()
{
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("expected");
    // A sample step of 4 / 151 = 0.0265 is told apart by three decimals.
    QTest::newRow("start window") << -2.0 << -2.0 << 4.0 << "centre 0 + 0 i, width 4";
    // A left press at the disc's centre: about -0.98675 to 1.01325 on both axes.
    QTest::newRow("zoomed in at the centre")
        << -2.0 + 76 * 4.0 / 151 - 1 << -2.0 + 76 * 4.0 / 151 - 1 << 2.0
        << "centre 0.013 + 0.013 i, width 2";
    QTest::newRow("below the real axis, left of 0")
        << -0.7453 - 0.03125 << -0.1127 - 0.03125 << 0.0625
        << "centre " + kMinus + "0.7453 " + kMinus + " 0.1127 i, width 0.0625";
    QTest::newRow("deep: more decimals")
        << -0.75 << 0.1 << 1e-9
        << "centre " + kMinus + "0.7499999995 + 0.1000000005 i, width 1e-09";
}

void TestNarration::window()
{
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, width);
    QFETCH(QString, expected);
    ViewState state;
    state.ReMin = reMin;
    state.ImMin = imMin;
    state.ReMax = reMin + width;
    state.ImMax = imMin + width;
    QCOMPARE(Q(WindowText(state)), expected);
}

void TestNarration::mapPoint_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("reMin");
    QTest::addColumn<QString>("expected");
    // Start window, 20 passes. A press on the pixel (x, y) zooms at cell (2 (x - 512),
    // 2 (y - 160)), which samples -2 + cell * 4 / 151; a map pixel is 0.053 wide, told apart by
    // 3 decimals.
    QTest::newRow("centre: cell (76, 76), 0.01325 + 0.01325 i, bounded")
        << 550 << 198 << -2.0 << "0.013 + 0.013 i, no escape within 20 iterations";
    QTest::newRow("top: cell (76, 14), escapes after 5 passes")
        << 550 << 167 << -2.0
        << "0.013 " + kMinus + " 1.629 i, escapes after 5 iterations, height 211";
    QTest::newRow("left: cell (14, 76), escapes after 19 passes")
        << 519 << 198 << -2.0
        << kMinus + "1.629 + 0.013 i, escapes after 19 iterations, height 211";
    QTest::newRow("far out at 1000 + 0 i: escapes after 1 pass")
        << 550 << 198 << 1000.0 << "1002.013 + 0.013 i, escapes after 1 iteration, height 211";
    QTest::newRow("off the disc: nothing") << 582 << 198 << -2.0 << "";
}

void TestNarration::mapPoint()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(double, reMin);
    QFETCH(QString, expected);
    ViewState state;
    state.ReMin = reMin;
    state.ReMax = reMin + 4;
    // The height said is the field's own: a marker value where the field would hold it.
    state.HeightField(2 * (x - 512), 2 * (y - 160)) = 211;
    QCOMPARE(Q(MapPointText(state, 20, x, y)), expected);
}

// Every result said after a zoom, a view action or a step through the history, word for word.
void TestNarration::results_data()
{
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("expected");
    ViewState start;
    ViewState zoomed; // a left press at the disc's centre: centre 2 / 151 off 0, width 2
    zoomed.ReMin = zoomed.ImMin = -2.0 + 76.0 * 4 / 151 - 1;
    zoomed.ReMax = zoomed.ImMax = zoomed.ReMin + 2;
    const QString centre = QStringLiteral("centre 0 + 0 i, width 4");
    QTest::newRow("zoomed in") << Q(ZoomText(Zoomed::In, zoomed))
                               << "zoomed in, centre 0.013 + 0.013 i, width 2";
    QTest::newRow("zoomed out") << Q(ZoomText(Zoomed::Out, start)) << "zoomed out, " + centre;
    QTest::newRow("at the limit in")
        << Q(ZoomText(Zoomed::CannotZoomIn, start)) << "cannot zoom in further";
    QTest::newRow("at the limit out")
        << Q(ZoomText(Zoomed::CannotZoomOut, start)) << "cannot zoom out further";
    QTest::newRow("beside the disc") << Q(ZoomText(Zoomed::No, start)) << "";
    QTest::newRow("opened") << Q(ViewActionText(ViewAction::Opened, start, "kept.veltrano"))
                            << "opened kept.veltrano, " + centre;
    QTest::newRow("pasted") << Q(ViewActionText(ViewAction::Pasted, start))
                            << "pasted view, " + centre;
    QTest::newRow("dropped") << Q(ViewActionText(ViewAction::Dropped, start))
                             << "dropped view, " + centre;
    QTest::newRow("back") << Q(ViewActionText(ViewAction::Back, start)) << "back, " + centre;
    QTest::newRow("forward") << Q(ViewActionText(ViewAction::Forward, zoomed))
                             << "forward, centre 0.013 + 0.013 i, width 2";
    QTest::newRow("start window") << Q(ViewActionText(ViewAction::StartWindow, start))
                                  << "start window, " + centre;
    QTest::newRow("went to") << Q(ViewActionText(ViewAction::WentTo, zoomed))
                             << "went to centre 0.013 + 0.013 i, width 2";
    QTest::newRow("no earlier") << Q(kNoEarlierViewText) << "no earlier window";
    QTest::newRow("no later") << Q(kNoLaterViewText) << "no later window";
    QTest::newRow("saved") << Q(SavedText("kept.veltrano")) << "saved kept.veltrano";
    QTest::newRow("copied") << Q(kCopiedText) << "view copied";
    QTest::newRow("picture saved") << Q(PictureSavedText("landscape.png", 400))
                                   << "picture saved as landscape.png, 400 by 400 pixels";
    QTest::newRow("edge") << Q(kEdgeOfMapText) << "edge of the map";
    QTest::newRow("created") << Q(CreatedText(start)) << "created, " + centre;
    ViewState elevated;
    elevated.Elevated = kTrue16;
    QTest::newRow("rendered") << Q(RenderedText(elevated)) << "rendered, elevated";
    // Beyond the panel's rules the passes of the field follow the window.
    ViewState deep = zoomed;
    deep.Depth.automatic = true;
    deep.FieldLimit = 3840;
    QTest::newRow("automatic depth on")
        << Q(AutomaticDepthText(deep)) << "automatic depth on, iterations 3840";
    QTest::newRow("created with automatic depth")
        << Q(CreatedText(deep)) << "created, centre 0.013 + 0.013 i, width 2, iterations 3840";
    QTest::newRow("zoomed in by 16 with automatic depth")
        << Q(ZoomText(Zoomed::InBy16, deep))
        << "zoomed in by 16, centre 0.013 + 0.013 i, width 2, iterations 3840";
    ViewState relief = start;
    relief.Depth.relief = true;
    relief.FieldLimit = 20;
    QTest::newRow("relief on") << Q(ReliefText(relief)) << "relief on, iterations 20";
    QTest::newRow("zoomed out by 16 with relief")
        << Q(ZoomText(Zoomed::OutBy16, relief))
        << "zoomed out by 16, " + centre + ", iterations 20";
    start.FieldLimit = 120;
    QTest::newRow("automatic depth off")
        << Q(AutomaticDepthText(start)) << "automatic depth off, iterations 120";
    QTest::newRow("relief off") << Q(ReliefText(start)) << "relief off, iterations 120";
    QTest::newRow("cancelled") << Q(kFieldCancelledText) << "cancelled, the view is as it was";
}

void TestNarration::results()
{
    QFETCH(QString, said);
    QFETCH(QString, expected);
    QCOMPARE(said, expected);
}

QTEST_GUILESS_MAIN(TestNarration)
#include "tst_narration.moc"
