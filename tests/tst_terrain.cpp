/*
 * Runs CompileSurface against a RecordingSurface and a RecordingFeedback on a 152 by 152 height
 * field, then checks the recorded calls. These cover the list opened around 75 by 75 fans of six
 * coloured vertices, the colours taken from PaletteEntry, and heights that are flat or elevated.
 * The test also checks the busy and progress steps and the plotting callback, which runs once per
 * fan. A failing surface call drops only what depends on it, while an exception from the callback
 * propagates.
 */
#include <QTest>

#include "recordingfeedback.h"
#include "recordingsurface.h"
#include "terrain.h"

// The terrain list: its palette, its exact call stream in both mappings, the feedback and the
// overview plotting alongside, and the step-by-step failure rule.
class TestTerrain : public QObject {
    Q_OBJECT

private slots:
    void palette_data();
    void palette();
    void streamShape();
    void fanVertices_data();
    void fanVertices();
    void onlyFanSamplesReachTheList();
    void feedbackAndPlotting();
    void failedStepsAreDropped();
    void deletedListWhenOpeningFails();
    void faultOtherThanTheSurfacePassesOn();
    void heightsOutsideRangeKeepToThePalette();
};

namespace {

// Each fan takes 15 calls, so with 5625 fans and the four list calls around them the stream holds
// 3 + 5625 * 15 + 1 = 84379 calls.
constexpr int kFanCalls = 1 + 1 + 12 + 1; // constant read, glBegin, 6 x (colour, vertex), glEnd

// The calls of the fans, without the two list operations around them.
std::vector<SurfaceCall> FanCalls(const RecordingSurface& gl)
{
    // glDeleteLists, Constant(Compile), glNewList come first; glEndList last.
    return {gl.calls.begin() + 3, gl.calls.end() - 1};
}

// Heights (x * 7 + y * 13) % 256 cover 0..255, and neighbouring samples always differ, so a
// vertex's colour and height show which sample it came from. For example, (1, 1) holds 20 and (2,
// 1) holds 27.
ViewState PatternedState()
{
    ViewState state;
    for (int y = 0; y < 152; ++y) {
        for (int x = 0; x < 152; ++x) {
            state.HeightField(x, y) = (x * 7 + y * 13) % 256;
        }
    }
    return state;
}

// The plotting callback appends each (k, j) it receives to `plotted`, and does nothing when
// `plotted` is null.
void Compile(RecordingSurface& gl, const ViewState& state, RecordingFeedback& feedback,
             std::vector<std::pair<int, int>>* plotted = nullptr)
{
    CompileSurface(gl, state, feedback, [plotted](int16_t k, int16_t j) {
        if (plotted) {
            plotted->emplace_back(k, j);
        }
    });
}

} // namespace

void TestTerrain::palette_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("0") << 0 << 0 << 20 << 255;
    // Green stays 20 below 200 and is v / 2 from 200 on, rounded half to even: 201 gives 100.5 ->
    // 100, but 203 gives 101.5 -> 102. In every row red is v and blue is 255 - v.
    QTest::newRow("199: last row with green 20") << 199 << 199 << 20 << 56;
    QTest::newRow("200: green jumps to 100") << 200 << 200 << 100 << 55;
    QTest::newRow("201: 100.5 -> 100") << 201 << 201 << 100 << 54;
    QTest::newRow("203: 101.5 -> 102") << 203 << 203 << 102 << 52;
    QTest::newRow("205: 102.5 -> 102") << 205 << 205 << 102 << 50;
    QTest::newRow("254") << 254 << 254 << 127 << 1;
    QTest::newRow("255: 127.5 -> 128") << 255 << 255 << 128 << 0;
}

void TestTerrain::palette()
{
    QFETCH(int, v);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const PaletteRow row = PaletteEntry(v);
    QCOMPARE(row.red, red);
    QCOMPARE(row.green, green);
    QCOMPARE(row.blue, blue);
}

void TestTerrain::streamShape()
{
    const ViewState state = PatternedState();
    RecordingSurface gl;
    RecordingFeedback feedback;
    Compile(gl, state, feedback);

    // Three calls come before the fans (deleting list 1, a constant read, glNewList), then 5625
    // fans of kFanCalls each, then glEndList.
    QCOMPARE(gl.calls.size(), std::size_t(3 + 5625 * kFanCalls + 1));
    QCOMPARE(gl.calls[0], (SurfaceCall{"glDeleteLists", {1, 1}}));
    QCOMPARE(gl.calls[1], (SurfaceCall{"Constant", {207}}));
    QCOMPARE(gl.calls[2], (SurfaceCall{"glNewList", {1, 207000}}));
    QCOMPARE(gl.calls.back(), (SurfaceCall{"glEndList", {}}));
    const auto fans = FanCalls(gl);
    // Each fan is a constant read, glBegin, six SetColor and glVertex3f pairs with alpha 1.0, and
    // glEnd.
    for (std::size_t f = 0; f < 5625; ++f) {
        const auto* fan = &fans[f * kFanCalls];
        QCOMPARE(fan[0], (SurfaceCall{"Constant", {61}}));
        QCOMPARE(fan[1], (SurfaceCall{"glBegin", {61000}}));
        for (int v = 0; v < 6; ++v) {
            QCOMPARE(fan[2 + 2 * v].op, std::string("SetColor"));
            QCOMPARE(fan[2 + 2 * v].args[3], 1.0);
            QCOMPARE(fan[3 + 2 * v].op, std::string("glVertex3f"));
        }
        QCOMPARE(fan[14], (SurfaceCall{"glEnd", {}}));
    }
    // Two runs on the same field and mode give the same list.
    RecordingSurface again;
    Compile(again, state, feedback);
    QVERIFY(again.calls == gl.calls);
}

void TestTerrain::fanVertices_data()
{
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<int>("fan");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("j");
    QTest::newRow("first fan, flat") << false << 0 << 1 << 1;
    QTest::newRow("first fan, elevated") << true << 0 << 1 << 1;
    // Fans run with k in the outer loop and j in the inner one, both over 1, 3, ..., 149. Fan f
    // sits at k = 1 + 2 * (f / 75) and j = 1 + 2 * (f % 75), so fan 75 opens column k = 3.
    QTest::newRow("second fan: j is the inner loop") << true << 1 << 1 << 3;
    QTest::newRow("fan 75: next column") << true << 75 << 3 << 1;
    QTest::newRow("last fan, elevated") << true << 5624 << 149 << 149;
    QTest::newRow("last fan, flat") << false << 5624 << 149 << 149;
}

void TestTerrain::fanVertices()
{
    QFETCH(bool, elevated);
    QFETCH(int, fan);
    QFETCH(int, k);
    QFETCH(int, j);
    ViewState state = PatternedState();
    state.Elevated = elevated ? kTrue16 : kFalse16;
    RecordingSurface gl;
    RecordingFeedback feedback;
    Compile(gl, state, feedback);
    const auto fans = FanCalls(gl);
    const auto* calls = &fans[static_cast<std::size_t>(fan) * kFanCalls];
    // Sample k is drawn at 4 * k - 300: k = 1 gives -296 and k = 149 gives 296, inside the
    // -300..300 range that the level-field test checks.
    const int X = 4 * k - 300;
    const int Y = 4 * j - 300;
    // The centre comes first, then its four diagonal neighbours, with the first corner repeated to
    // close the fan.
    const int samples[6][2] = {{k, j},         {k - 1, j - 1}, {k - 1, j + 1},
                               {k + 1, j + 1}, {k + 1, j - 1}, {k - 1, j - 1}};
    const int offsets[6][2] = {{0, 0}, {-4, -4}, {-4, 4}, {4, 4}, {4, -4}, {-4, -4}};
    for (int v = 0; v < 6; ++v) {
        const int h = state.HeightField(samples[v][0], samples[v][1]);
        const PaletteRow colour = PaletteEntry(h);
        QCOMPARE(calls[2 + 2 * v],
                 (SurfaceCall{"SetColor",
                              {double(colour.red), double(colour.green), double(colour.blue), 1}}));
        // This is integer division: h = 20 gives 20 / 5 + 1 = 5. The flat mapping puts every
        // vertex at z = 1.
        const double z = elevated ? h / 5 + 1 : 1.0;
        QCOMPARE(
            calls[3 + 2 * v],
            (SurfaceCall{"glVertex3f", {double(X + offsets[v][0]), double(Y + offsets[v][1]), z}}));
    }
}

void TestTerrain::onlyFanSamplesReachTheList()
{
    ViewState state;
    state.Elevated = kTrue16;
    for (int i = 0; i < 152; ++i) {
        for (int j = 0; j < 152; ++j) {
            state.HeightField(i, j) = 100;
        }
    }
    RecordingSurface before;
    RecordingFeedback feedback;
    Compile(before, state, feedback);
    // A level field: one square at 100 div 5 + 1 = 21, in the colour of row 100.
    for (const auto& vertex : before.Named("glVertex3f")) {
        QCOMPARE(vertex.args[2], 21.0);
        QVERIFY(vertex.args[0] >= -300 && vertex.args[0] <= 300);
    }
    // Fan samples have both coordinates odd (a centre) or both even (a corner), and never exceed
    // 150. Each of these five cells has mixed parity or a 151 in a place no sample reaches, so no
    // vertex reads them.
    for (auto [x, y] : {std::pair{2, 3}, std::pair{3, 2}, std::pair{151, 151}, std::pair{151, 0},
                        std::pair{10, 151}}) {
        state.HeightField(x, y) = 255;
    }
    RecordingSurface after;
    Compile(after, state, feedback);
    QVERIFY(after.calls == before.calls);
    // Elevation steps: 0..4 -> 1, 5..9 -> 2, 254 -> 51, 255 -> 52.
    for (auto [h, z] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{5, 2}, std::pair{9, 2},
                        std::pair{254, 51}, std::pair{255, 52}}) {
        state.HeightField(1, 1) = h;
        RecordingSurface one;
        Compile(one, state, feedback);
        // Fan call 3 is the first glVertex3f, the centre at (1, 1), so its z is the elevation of
        // the height just set.
        QCOMPARE(FanCalls(one)[3].args[2], double(z));
    }
}

void TestTerrain::feedbackAndPlotting()
{
    const ViewState state = PatternedState();
    RecordingSurface gl;
    RecordingFeedback feedback;
    std::vector<std::pair<int, int>> plotted;
    Compile(gl, state, feedback, &plotted);

    std::vector<std::string> expected{"cursor busy", "lamp Render on", "repaint lamp Render"};
    // One progress text is shown every third column, at k = 1 + 6 * n for n = 0..24, with n bars.
    for (int n = 0; n <= 24; ++n) { // k = 1, 7, ..., 145
        expected.push_back("text RenderProgress " + std::string(static_cast<std::size_t>(n), '|'));
        expected.push_back("repaint bar RenderProgress");
    }
    // Emptied, then the lamp goes out before the pointer returns.
    for (const char* step : {"text RenderProgress ", "repaint bar RenderProgress",
                             "lamp Render off", "repaint lamp Render", "cursor default"}) {
        expected.push_back(step);
    }
    QCOMPARE(feedback.steps, expected);

    QCOMPARE(plotted.size(), std::size_t(5625));
    std::size_t i = 0;
    // The callback receives every fan centre once, in the same order the fans are drawn.
    for (int k = 1; k <= 149; k += 2) {
        for (int j = 1; j <= 149; j += 2) {
            QCOMPARE(plotted[i++], std::make_pair(k, j));
        }
    }
}

void TestTerrain::failedStepsAreDropped()
{
    const ViewState state = PatternedState();
    RecordingFeedback feedback;
    // From the second SetColor on, every SetColor fails: the vertices, the fans and the list
    // around them are still recorded, and the feedback still ends.
    RecordingSurface gl;
    gl.failOp = "SetColor";
    // The first SetColor goes through and every later one fails; only one is counted, so the
    // failed calls are not in the recording.
    gl.failOpAfter = 1;
    Compile(gl, state, feedback);
    QCOMPARE(gl.Named("SetColor").size(), std::size_t(1));
    QCOMPARE(gl.Named("glVertex3f").size(), std::size_t(5625 * 6));
    QCOMPARE(gl.calls.back(), (SurfaceCall{"glEndList", {}}));
    QCOMPARE(feedback.steps.back(), std::string("cursor default"));

    // One failure only: a read of the fan constant drops just that fan's glBegin.
    RecordingSurface once;
    once.failAt = 3; // the first fan's constant read
    Compile(once, state, feedback);
    // The failed read is not recorded and its fan's glBegin is skipped, so calls[3] becomes that
    // fan's first SetColor. Its glEnd and the other 5624 fans stay whole.
    QCOMPARE(once.Named("glBegin").size(), std::size_t(5624));
    QCOMPARE(once.Named("glEnd").size(), std::size_t(5625));
    QCOMPARE(once.Named("SetColor").size(), std::size_t(5625 * 6));
    QCOMPARE(once.calls[3].op, std::string("SetColor"));
}

// The step-by-step policy drops failures of the surface only: a fault in the plotting passes on.
void TestTerrain::faultOtherThanTheSurfacePassesOn()
{
    const ViewState state = PatternedState();
    RecordingFeedback feedback;
    RecordingSurface gl;
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             CompileSurface(gl, state, feedback, [](int16_t, int16_t) {
                                 throw std::logic_error("a fault in the plotting");
                             }));
}

void TestTerrain::deletedListWhenOpeningFails()
{
    const ViewState state = PatternedState();
    RecordingFeedback feedback;
    RecordingSurface gl;
    // Only glNewList fails, so the list has already been deleted by glDeleteLists before it.
    gl.failOp = "glNewList";
    Compile(gl, state, feedback);
    QVERIFY(!gl.surfaceExists);                              // deleted, and not opened again
    QCOMPARE(gl.Named("glBegin").size(), std::size_t(5625)); // the loop still runs
    QCOMPARE(feedback.steps.back(), std::string("cursor default"));
}

void TestTerrain::heightsOutsideRangeKeepToThePalette()
{
    ViewState state;
    state.HeightField(1, 1) = 1000;
    state.HeightField(0, 0) = -7;
    RecordingSurface gl;
    RecordingFeedback feedback;
    Compile(gl, state, feedback);
    const auto fans = FanCalls(gl);
    // A height of 1000 takes the colour of 255, and -7 takes that of 0. fans[2] and fans[4] are
    // the first fan's first two SetColor calls.
    QCOMPARE(fans[2], (SurfaceCall{"SetColor", {255, 128, 0, 1}})); // centre (1, 1)
    QCOMPARE(fans[4], (SurfaceCall{"SetColor", {0, 20, 255, 1}}));  // corner (0, 0)
}

QTEST_GUILESS_MAIN(TestTerrain)
#include "tst_terrain.moc"
