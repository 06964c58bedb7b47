/*
 * Checks where the overview map puts each grid point and what colour it gives it.
 * PlotOverviewPoint is driven in two ways: one point at a time against a height set by hand, or
 * through CompileSurface over a whole fractal field. PixelLog collects each pixel handed to it, in
 * order. The plotted pixels must form a disc of radius 32 around (550, 198), and OnOverviewDisc is
 * tested on its own against that same edge.
 */
#include <QTest>
#include <map>

#include "createfractal.h"
#include "overviewmap.h"
#include "recordingfeedback.h"
#include "recordingsurface.h"
#include "terrain.h"

// The overview map: which grid points are plotted, where, and in which colour.
class TestOverview : public QObject {
    Q_OBJECT

private slots:
    void pixelOfGridPoint_data();
    void pixelOfGridPoint();
    void wholeMap();
    void disc_data();
    void disc();
};

namespace {

// Records every pixel the plotter hands over, in call order, so a test can compare count,
// position, colour and order.
class PixelLog : public PixelSink {
public:
    std::vector<OverviewPixel> pixels;
    void PlotPixel(int x, int y, uint32_t colour) override { pixels.push_back({x, y, colour}); }
};

} // namespace

void TestOverview::pixelOfGridPoint_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("j");
    QTest::addColumn<bool>("plotted");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Cell (2u + 1, 2v + 1) lands on pixel (512 + u, 160 + v): k = 77 gives u = 38, so x = 550,
    // and likewise y = 198, the disc centre.
    QTest::newRow("(77, 77): the centre pixel") << 77 << 77 << true << 550 << 198;
    QTest::newRow("(139, 77): u = 69, 31 from the centre") << 139 << 77 << true << 581 << 198;
    // u = 70 gives x = 582, exactly the radius from 550: the edge itself counts as outside, so
    // nothing is plotted.
    QTest::newRow("(141, 77): u = 70, exactly 32 away") << 141 << 77 << false << 0 << 0;
    QTest::newRow("(77, 141): v = 70, exactly 32 away") << 77 << 141 << false << 0 << 0;
    QTest::newRow("(1, 1): corner, outside") << 1 << 1 << false << 0 << 0;
    QTest::newRow("(13, 77): u = 6, 32 away") << 13 << 77 << false << 0 << 0;
    QTest::newRow("(15, 77): u = 7, 31 away") << 15 << 77 << true << 519 << 198;
}

void TestOverview::pixelOfGridPoint()
{
    QFETCH(int, k);
    QFETCH(int, j);
    QFETCH(bool, plotted);
    QFETCH(int, x);
    QFETCH(int, y);
    ViewState state;
    // The height 200 must come back in the pixel's colour, shifted into the third byte.
    state.HeightField(k, j) = 200;
    PixelLog log;
    PlotOverviewPoint(state, log, static_cast<int16_t>(k), static_cast<int16_t>(j));
    if (!plotted) {
        QVERIFY(log.pixels.empty());
        return;
    }
    QCOMPARE(log.pixels.size(), std::size_t(1));
    QCOMPARE(log.pixels[0], (OverviewPixel{x, y, 200u * 65536u})); // 0x00BBGGRR: blue 200
}

void TestOverview::wholeMap()
{
    ViewState state;
    RecordingFeedback feedback;
    CreateFractal(state, feedback);
    RecordingSurface gl;
    PixelLog log;
    CompileSurface(gl, state, feedback,
                   [&](int16_t k, int16_t j) { PlotOverviewPoint(state, log, k, j); });
    // The number of grid points the plotter accepted over the whole field.
    QCOMPARE(log.pixels.size(), std::size_t(3205));
    // The field spans -2 to 2 in 151 steps, so cell k sits at -2 + k·step; cell 77 is at about
    // 0.04.
    const double step = 4.0 / 151;
    int previousX = 0, previousY = 0;
    for (const OverviewPixel& pixel : log.pixels) {
        // Pixel (512 + u, 160 + v) shows cell (2u + 1, 2v + 1), the height of its sample.
        const int k = 2 * (pixel.x - 512) + 1;
        const int j = 2 * (pixel.y - 160) + 1;
        // The expected height is the escape value at that cell's point, called with 20 and 0,
        // rounded half to even, so the colour is height << 16.
        const int height = RoundHalfEven(EscapeValue(-2 + k * step, -2 + j * step, 20, 0));
        QCOMPARE(pixel.colour, static_cast<uint32_t>(height) << 16);
        QVERIFY(pixel.x > previousX ||
                (pixel.x == previousX && pixel.y > previousY)); // column by column
        previousX = pixel.x;
        previousY = pixel.y;
    }
    // Only cells with two odd indexes show: changing an even one changes nothing.
    state.HeightField(76, 76) = 99;
    PixelLog again;
    RecordingSurface gl2;
    CompileSurface(gl2, state, feedback,
                   [&](int16_t k, int16_t j) { PlotOverviewPoint(state, again, k, j); });
    // The same pixels in the same order show that the even cell was never read.
    QVERIFY(again.pixels == log.pixels);
}

void TestOverview::disc_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("on");
    QTest::newRow("centre") << 550.0 << 198.0 << true;
    QTest::newRow("(581, 198)") << 581.0 << 198.0 << true;
    // A point exactly 32 from the centre is off the disc, while the row above at 31 is on it.
    QTest::newRow("(582, 198): 32 away") << 582.0 << 198.0 << false;
    QTest::newRow("(550, 230): 32 away") << 550.0 << 230.0 << false;
    QTest::newRow("(518, 198): 32 away") << 518.0 << 198.0 << false;
    // An offset of 22.5 along each axis is 22.5·√2 ≈ 31.82 from the centre, just inside.
    QTest::newRow("(572.5, 220.5): 31.8 away") << 572.5 << 220.5 << true;
}

void TestOverview::disc()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, on);
    QCOMPARE(OnOverviewDisc(x, y), on);
}

QTEST_GUILESS_MAIN(TestOverview)
#include "tst_overview.moc"
