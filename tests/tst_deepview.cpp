#include <QTest>
#include <cmath>
#include <regex>

#include "createfractal.h"
#include "deepcsv.h"
#include "deepwindow.h"
#include "narration.h"
#include "navigation.h"
#include "overviewmap.h"
#include "recordinghost.h"
#include "samestate.h"
#include "viewcodec.h"
#include "windowentry.h"

// A window narrower than doubles, as a view keeps it: the map's zooms into it, on to 1e-1000 and
// back out to doubles, the field and words it gets, and its text in a view file and in Go to.
class TestDeepView : public QObject {
    Q_OBJECT

private slots:
    void mapZoomsGoOnPastDoubles();
    void zoomStopsAtTheNarrowestWindow();
    void words_data();
    void words();
    void viewFileKeepsTheWindowExactly();
    void viewFileRefusals_data();
    void viewFileRefusals();
    void goToTakesANarrowWindow();
};

namespace {

constexpr const char* kSeahorseRe = "-0.743643887037158704752191506114774";
constexpr const char* kSeahorseIm = "0.131825904205311970493132056385139";

// |a - b| in units of `width`, in many bits.
double Apart(const BigReal& a, const BigReal& b, const BigReal& width)
{
    BigReal difference(4000);
    mpfr_sub(difference.get(), a.get(), b.get(), MPFR_RNDN);
    mpfr_div(difference.get(), difference.get(), width.get(), MPFR_RNDN);
    return std::fabs(difference.ToDouble());
}

DeepText DeepAround(const char* re, const char* im, const char* width)
{
    return TextOf(*CentredDeepWindow(re, im, width));
}

} // namespace

// With a depth that goes deep, the press at which the panel's settings stop (the samples would
// no longer differ in doubles) zooms on, in as many bits as it needs: the window is half as
// wide, centred on the pressed sample, and its field has relief. A press out comes back to the
// very window of doubles it left.
void TestDeepView::mapZoomsGoOnPastDoubles()
{
    RecordingHost host;
    host.onCreate = [&host] { CreateField(host.state, host.feedback); };
    CentredWindow(-0.743643887037158, 0.131825904205312, 1e-12).ApplyTo(host.state);
    const float x = kDiscCentreX, y = kDiscCentreY; // sample 76, 76
    Zoomed zoomed = Zoomed::In;
    int presses = 0;
    while ((zoomed = Form_MouseDown(host, kLeftButton, 0, x, y)) == Zoomed::In) {
        QVERIFY(++presses < 20);
    }
    QCOMPARE(zoomed, Zoomed::CannotZoomIn); // the panel's rules stop where doubles do
    QVERIFY(host.state.Deep.Empty());
    const ViewState atTheGuard = host.state;
    const PlaneWindow doubles = PlaneWindow::Of(atTheGuard);

    host.state.Depth.limit = 20000; // a fixed limit above the panel's goes deep
    host.state.Depth.relief = true;
    QCOMPARE(Form_MouseDown(host, kLeftButton, 0, x, y), Zoomed::In);
    QVERIFY(!host.state.Deep.Empty());
    const DeepWindow deep = *DeepWindowOf(host.state.Deep);
    // Half as wide, exactly, and centred on sample 76 of the window left.
    BigReal width(200), step(200), want(200);
    mpfr_set_d(width.get(), doubles.reMax, MPFR_RNDN);
    mpfr_sub_d(width.get(), width.get(), doubles.reMin, MPFR_RNDN);
    mpfr_div_2ui(want.get(), width.get(), 1, MPFR_RNDN);
    QCOMPARE(mpfr_cmp(deep.width.get(), want.get()), 0);
    mpfr_div_ui(step.get(), width.get(), kSamples, MPFR_RNDN);
    for (const auto& [first, start] :
         {std::pair{&deep.reMin, doubles.reMin}, std::pair{&deep.imMin, doubles.imMin}}) {
        mpfr_mul_ui(want.get(), step.get(), 76, MPFR_RNDN);
        mpfr_add_d(want.get(), want.get(), start, MPFR_RNDN);
        BigReal quarter(200);
        mpfr_div_2ui(quarter.get(), width.get(), 2, MPFR_RNDN);
        mpfr_sub(want.get(), want.get(), quarter.get(), MPFR_RNDN);
        QVERIFY2(Apart(*first, want, width) < 1e-15,
                 qPrintable(QString::number(Apart(*first, want, width))));
    }
    // The state's doubles are the window's nearest, and the field has relief.
    QVERIFY(PlaneWindow::Of(host.state).Identical(NearestDoubles(deep)));
    QCOMPARE(host.state.FieldLimit, 20000);
    const auto [low, high] = std::minmax_element(host.state.HeightField.cells.begin(),
                                                 host.state.HeightField.cells.end());
    QVERIFY2(*high - *low >= 100, qPrintable(QStringLiteral("%1..%2").arg(*low).arg(*high)));
    const std::string said = ZoomText(Zoomed::In, host.state);
    QVERIFY2(
        std::regex_search(said, std::regex("^zoomed in, centre \u22120\\.7436438870371\\d* \\+ "
                                           "0\\.131825904205\\d* i, width [0-9.]+ times 10 "
                                           "to the minus 1[34], iterations 20000")),
        said.c_str());

    // Ctrl zooms by 16 go on in bits; a press out comes back to doubles.
    QCOMPARE(Form_MouseDown(host, kLeftButton, kCtrlMask, x, y), Zoomed::InBy16);
    QCOMPARE(Form_MouseDown(host, kRightButton, kCtrlMask, x, y), Zoomed::OutBy16);
    QVERIFY(!host.state.Deep.Empty());
    host.onCreate = {};
    QCOMPARE(Form_MouseDown(host, kRightButton, 0, x, y), Zoomed::Out);
    QVERIFY2(host.state.Deep.Empty(), host.state.Deep.width.c_str());
    QVERIFY(host.state.ReMax - host.state.ReMin == doubles.reMax - doubles.reMin);
}

// A zoom that would make the window narrower than 1e-1000 does nothing and says so.
void TestDeepView::zoomStopsAtTheNarrowestWindow()
{
    RecordingHost host;
    host.state.Depth.automatic = true;
    host.state.Deep = DeepAround("-1.5", "0", "3e-1000");
    NearestDoubles(*DeepWindowOf(host.state.Deep)).ApplyTo(host.state);
    const ViewState before = host.state;
    QCOMPARE(Form_MouseDown(host, kLeftButton, kCtrlMask, kDiscCentreX, kDiscCentreY),
             Zoomed::CannotZoomIn);
    QVERIFY(SameState(host.state, before));
    QVERIFY(host.work.empty());
    QCOMPARE(ZoomText(Zoomed::CannotZoomIn, host.state), std::string("cannot zoom in further"));
    QCOMPARE(Form_MouseDown(host, kLeftButton, 0, kDiscCentreX, kDiscCentreY), Zoomed::In);
    QCOMPARE(Form_MouseDown(host, kLeftButton, 0, kDiscCentreX, kDiscCentreY),
             Zoomed::CannotZoomIn); // 7.5e-1001
    QCOMPARE(WindowText(host.state).substr(WindowText(host.state).find("width")),
             std::string("width 1.5 times 10 to the minus 1000"));
}

// The window's words: the centre to the digits one sample resolves, at most 20 significant,
// and the width as a power of ten; the crosshair's words as they are, from the field's record.
void TestDeepView::words_data()
{
    QTest::addColumn<QByteArray>("re");
    QTest::addColumn<QByteArray>("im");
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QString>("said");
    QTest::newRow("Seahorse Valley at 3.2e-101")
        << QByteArray(kSeahorseRe) << QByteArray(kSeahorseIm) << QByteArray("3.2e-101")
        << QStringLiteral("centre \u22120.74364388703715870475 + 0.13182590420531197049 i, width "
                          "3.2 times 10 to the minus 101");
    QTest::newRow("just past doubles: the digits a sample resolves")
        << QByteArray("-0.75") << QByteArray("-0.1") << QByteArray("1e-15")
        << QStringLiteral("centre \u22120.75 \u2212 0.1 i, width 10 to the minus 15");
    QTest::newRow("at the narrowest")
        << QByteArray("0.25") << QByteArray("0.0000001") << QByteArray("1e-1000")
        << QStringLiteral("centre 0.25 + 0.0000001 i, width 10 to the minus 1000");
}

void TestDeepView::words()
{
    QFETCH(QByteArray, re);
    QFETCH(QByteArray, im);
    QFETCH(QByteArray, width);
    QFETCH(QString, said);
    ViewState state;
    state.Deep = DeepAround(re.constData(), im.constData(), width.constData());
    NearestDoubles(*DeepWindowOf(state.Deep)).ApplyTo(state);
    QCOMPARE(QString::fromStdString(WindowText(state)), said);

    // The crosshair over sample (76, 76) says its record: escape count, or the limit.
    state.FieldPasses(76, 76) = 12345;
    state.HeightField(76, 76) = 77;
    const std::string point = MapPointText(state, 20000, kDiscCentreX, kDiscCentreY);
    const std::string escapes = " i, escapes after 12345 iterations, height 77";
    QVERIFY2(point.size() > escapes.size() &&
                 point.compare(point.size() - escapes.size(), escapes.size(), escapes) == 0,
             point.c_str());
    state.AtLimit(76, 76) = true;
    const std::string inside = MapPointText(state, 20000, kDiscCentreX, kDiscCentreY);
    QVERIFY2(inside.find(" i, no escape within 20000 iterations") != std::string::npos,
             inside.c_str());
}

// A view file keeps the deep window as exact decimals (version 3), and reads back to the same
// view; a window doubles can show after all is read as doubles.
void TestDeepView::viewFileKeepsTheWindowExactly()
{
    View view = ViewOf(ViewState{});
    view.Depth.automatic = true;
    view.Depth.relief = true;
    view.deep = DeepAround(kSeahorseRe, kSeahorseIm, "1.5e-300");
    view.window = NearestDoubles(*DeepWindowOf(view.deep));
    const QByteArray text = EncodeView(view);
    QVERIFY2(text.contains("\"version\": 3") && text.contains("\"width\": \"1.5e-300\"") &&
                 !text.contains("reMax"),
             text.constData());
    const Decoded read = DecodeView(text);
    QVERIFY2(read.view, qPrintable(read.problem));
    QVERIFY(IdenticalViews(*read.view, view));

    QByteArray wide = text;
    wide.replace("1.5e-300", "0.5");
    const Decoded doubles = DecodeView(wide);
    QVERIFY2(doubles.view, qPrintable(doubles.problem));
    QVERIFY(doubles.view->deep.Empty());
    QCOMPARE(doubles.view->window.reMax - doubles.view->window.reMin, 0.5);
}

void TestDeepView::viewFileRefusals_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("problem");
    QTest::newRow("narrower than 1e-1000")
        << QByteArray("\"1.5e-300\"") << QByteArray("\"9e-1001\"")
        << QStringLiteral("\"width\" in \"window\" is \"9e-1001\", but it must be at least "
                          "1e-1000, the narrowest window Veltrano shows");
    QTest::newRow("not a decimal")
        << QByteArray("\"1.5e-300\"") << QByteArray("\"1.5e-30x\"")
        << QStringLiteral("\"width\" in \"window\" is \"1.5e-30x\", but it must be a decimal "
                          "number such as -0.75 or 1.5e-3");
    QTest::newRow("a number, not a string")
        << QByteArray("\"1.5e-300\"") << QByteArray("1.5e-300")
        << QStringLiteral("\"width\" in \"window\" must be a string, but it is a number");
    QTest::newRow("far out") << QByteArray("\"reMin\": \"-") << QByteArray("\"reMin\": \"-9")
                             << QStringLiteral("\"reMin\" in \"window\" is \"-97.4");
}

void TestDeepView::viewFileRefusals()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, problem);
    View view = ViewOf(ViewState{});
    view.Depth.automatic = true;
    view.deep = DeepAround(kSeahorseRe, kSeahorseIm, "1.5e-300");
    QByteArray text = EncodeView(view);
    QVERIFY(text.contains(from));
    text.replace(from, to);
    const Decoded read = DecodeView(text);
    QVERIFY(!read.view);
    QVERIFY2(read.problem.startsWith(problem), qPrintable(read.problem));
}

// Go to (and --window) take a window narrower than doubles exactly, with its nearest doubles.
void TestDeepView::goToTakesANarrowWindow()
{
    const WindowEntry entry =
        WindowAround(QStringLiteral("-0.75"), QStringLiteral("0.1"), QStringLiteral("1e-300"));
    QVERIFY2(!entry.window && entry.tooNarrow && entry.deep, qPrintable(entry.problem));
    const DeepWindow deep = *DeepWindowOf(entry.deep->text);
    const std::optional<DeepWindow> want = CentredDeepWindow("-0.75", "0.1", "1e-300");
    QCOMPARE(mpfr_cmp(deep.reMin.get(), want->reMin.get()), 0);
    QCOMPARE(mpfr_cmp(deep.imMin.get(), want->imMin.get()), 0);
    QCOMPARE(mpfr_cmp(deep.width.get(), want->width.get()), 0);
    QVERIFY(entry.deep->nearest.Identical(NearestDoubles(deep)));
    QCOMPARE(entry.deep->text.width, std::string("1e-300"));

    // Narrower than 1e-1000, or far from the set: refused as before, with no deep window.
    QVERIFY(!WindowAround(QStringLiteral("-0.75"), QStringLiteral("0.1"), QStringLiteral("1e-1001"))
                 .deep);
    QVERIFY(
        !WindowAround(QStringLiteral("100"), QStringLiteral("0.1"), QStringLiteral("1e-20")).deep);
}

QTEST_APPLESS_MAIN(TestDeepView)
#include "tst_deepview.moc"
