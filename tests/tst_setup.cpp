/*
 * Checks the one-time setup GL_SetupRC and its grid CompileGrid against a RecordingSurface that
 * logs each surface call. A Cycle hands the setup four callbacks that note how many calls had been
 * made when each one ran, so their timing can be checked against the call list. Ops flattens the
 * calls to names, tagging each Constant with its number, so the head and tail of the sequence can
 * be compared. The data-driven test makes one operation fail and checks what the setup still does.
 */
#include <QTest>

#include "recordingfeedback.h"
#include "recordingsurface.h"
#include "setup.h"

// The one-time setup: its fifteen steps in order, the reference grid, and the failure rule.
class TestSetup : public QObject {
    Q_OBJECT

private slots:
    void stepsInOrder();
    void grid();
    void failedStepsAreDropped_data();
    void failedStepsAreDropped();
};

namespace {

// Each callback logs its name with the count of surface calls made so far; gl must be set before
// the callbacks run, since they read it.
struct Cycle {
    std::vector<std::string> log;
    RecordingSurface* gl = nullptr;
    SetupCycle Steps()
    {
        auto note = [this](const char* what) {
            return [this, what] {
                log.push_back(what + std::string(" after call ") +
                              std::to_string(gl->calls.size()));
            };
        };
        return {note("repaint"), note("field"), note("surface"), note("frame")};
    }
};

// Only Constant calls carry their first argument into the name, as an integer, so the comparison
// shows which constant was asked for.
std::vector<std::string> Ops(const std::vector<SurfaceCall>& calls)
{
    std::vector<std::string> ops;
    for (const auto& call : calls) {
        std::string op = call.op;
        if (op == "Constant") {
            op += ' ';
            op += std::to_string(static_cast<int>(call.args[0]));
        }
        ops.push_back(op);
    }
    return ops;
}

} // namespace

void TestSetup::stepsInOrder()
{
    RecordingSurface gl;
    Cycle cycle{{}, &gl};
    GL_SetupRC(gl, cycle.Steps());
    const auto ops = Ops(gl.calls);
    // The first fifteen calls: begin, two enables, one state value and one state pair, then the
    // grid's list opened and begun, and its colour set.
    std::vector<std::string> head{"BeginSetup",   "Constant 164", "glEnable",      "Constant 183",
                                  "glEnable",     "Constant 133", "SetStateValue", "Constant 305",
                                  "Constant 132", "SetStatePair", "Constant 207",  "glNewList",
                                  "Constant 56",  "glBegin",      "SetColor"};
    QCOMPARE(std::vector<std::string>(ops.begin(), ops.begin() + 15), head);
    std::vector<std::string> tail{"glEnd",      "glEndList", "FlushDrawing", "SetColor",
                                  "Constant 4", "glClear",   "ShowFrame",    "FlushDrawing"};
    QCOMPARE(std::vector<std::string>(ops.end() - 8, ops.end()), tail);
    // As these checks expect, each constant n reaches the next call as n·1000: Constant 164 is
    // followed by glEnable with 164000.
    QCOMPARE(gl.calls[2], (SurfaceCall{"glEnable", {164000}}));
    QCOMPARE(gl.calls[9], (SurfaceCall{"SetStatePair", {305000, 132000}}));
    QCOMPARE(gl.calls[gl.calls.size() - 5], (SurfaceCall{"SetColor", {0, 0, 0, 0}}));
    QCOMPARE(gl.calls[gl.calls.size() - 3], (SurfaceCall{"glClear", {4000}})); // colour buffer only
    // The window repaints after the grid is flushed; the first cycle runs after the black view.
    const std::size_t total = gl.calls.size();
    // With the tail above, the FlushDrawing after glEndList is call total − 6, so a repaint logged
    // with total − 5 calls made ran right after that flush and before SetColor. The other three
    // steps run after the last flush.
    const std::vector<std::string> expected{"repaint after call " + std::to_string(total - 5),
                                            "field after call " + std::to_string(total),
                                            "surface after call " + std::to_string(total),
                                            "frame after call " + std::to_string(total)};
    QCOMPARE(cycle.log, expected);
}

void TestSetup::grid()
{
    RecordingSurface gl;
    CompileGrid(gl);
    // calls[0] is the Constant for 207, so the list is opened at index 1 and begun at index 3,
    // after the Constant for 56.
    QCOMPARE(gl.calls[1], (SurfaceCall{"glNewList", {2, 207000}}));
    QCOMPARE(gl.calls[3], (SurfaceCall{"glBegin", {56000}}));
    QCOMPARE(gl.calls[4], (SurfaceCall{"SetColor", {120, 120, 120, 1}}));
    const auto vertices = gl.Named("glVertex3f");
    QCOMPARE(vertices.size(), std::size_t(44));
    // Eleven passes at i = −500, −400, …, 500 each give two segments, one along y at x = i and one
    // along x at y = i, so 11 · 4 = 44 vertices. Pass 5, for example, gives (0, −500)–(0, 500) and
    // (−500, 0)–(500, 0).
    for (int pass = 0; pass < 11; ++pass) {
        const double i = -500 + 100 * pass;
        QCOMPARE(vertices[4 * pass + 0].args, (std::vector<double>{i, -500, 0}));
        QCOMPARE(vertices[4 * pass + 1].args, (std::vector<double>{i, 500, 0}));
        QCOMPARE(vertices[4 * pass + 2].args, (std::vector<double>{-500, i, 0}));
        QCOMPARE(vertices[4 * pass + 3].args, (std::vector<double>{500, i, 0}));
    }
    QCOMPARE(gl.calls[gl.calls.size() - 2].op, std::string("glEnd"));
    QCOMPARE(gl.calls.back().op, std::string("glEndList"));
    // The list is compiled over without deleting or testing for an earlier one.
    QVERIFY(gl.Named("glDeleteLists").empty() && gl.Named("glIsList").empty());
}

void TestSetup::failedStepsAreDropped_data()
{
    QTest::addColumn<QString>("failOp");
    QTest::addColumn<int>("failAfter");
    QTest::addColumn<int>("vertices");
    QTest::newRow("BeginSetup") << "BeginSetup" << 0 << 44;
    QTest::newRow("glEnable") << "glEnable" << 0 << 44;
    QTest::newRow("SetStateValue") << "SetStateValue" << 0 << 44;
    QTest::newRow("SetStatePair") << "SetStatePair" << 0 << 44;
    // Failing the vertex after ten have gone through stops the grid, leaving ten recorded vertices
    // and no glEndList.
    QTest::newRow("a grid vertex: the rest of the grid is abandoned") << "glVertex3f" << 10 << 10;
    QTest::newRow("ShowFrame") << "ShowFrame" << 0 << 44;
}

void TestSetup::failedStepsAreDropped()
{
    QFETCH(QString, failOp);
    QFETCH(int, failAfter);
    QFETCH(int, vertices);
    RecordingSurface gl;
    gl.failOp = failOp.toStdString();
    gl.failOpAfter = failAfter;
    Cycle cycle{{}, &gl};
    GL_SetupRC(gl, cycle.Steps());
    QCOMPARE(gl.Named("glVertex3f").size(), std::size_t(vertices));
    // The list is closed only when all 44 vertices went through; a failure in any other step
    // leaves the grid whole.
    QCOMPARE(gl.Named("glEndList").size(), std::size_t(vertices == 44 ? 1 : 0));
    QCOMPARE(cycle.log.size(), std::size_t(4)); // the first cycle still runs
    // Whatever failed, the clear to black still happens exactly once.
    QVERIFY(gl.Named("glClear").size() == 1);
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
