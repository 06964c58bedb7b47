#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <qopengl.h>

#include <cmath>
#include <fstream>
#include <malloc.h>
#include <random>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes the program holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "overviewmap.h"
#include "windowfixture.h"

// A long session through the real window: random commands and disc clicks, with runs of
// zoom-ins and zoom-outs up to the limits of doubles and frames that fail now and then. The
// program must keep answering, every height must stay in 0..255, and the memory at the end
// must be within 5 % of what it was after the first tenth of the session.
//
// Under the sanitizers every step costs several times as much, so the session is shorter and
// its zoom runs start near their limits; it still takes every command, both limits and the
// error path. Memory is then the heap the sanitizer counts: its quarantine keeps freed memory
// resident on purpose.
class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void longSession();

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr int kCommands = 300;
    static constexpr bool kFullZoomRuns = false;
    static double MemoryMiB()
    {
        return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
    }
    static constexpr const char* kMemory = "heap in use";
#else
    static constexpr int kCommands = 2500;
    static constexpr bool kFullZoomRuns = true;
    // Resident memory, after the allocator has handed back the free pages it keeps: what the
    // program holds, not how its allocator happens to be fragmented at that moment.
    static double MemoryMiB()
    {
        malloc_trim(0);
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
    }
    static constexpr const char* kMemory = "resident memory";
#endif
};

void TestSoak::longSession()
{
    if (!kFullZoomRuns) {
        qInfo("under the sanitizers: a session of %d commands instead of 2,500, zoom runs started "
              "near their limits",
              kCommands);
    }
    WindowFixture fixture;
    // Started as after the splash, with the keys: what taking them first costs (the keyboard's
    // state) is then paid before the measuring starts, not at the first error box.
    QVERIFY(fixture.Start(WindowFixture::Keys::Taken));
    fVeltrano& window = fixture.Window();

    std::vector<QAbstractButton*> commands;
    for (const char* name : {"lblCalcMode", "lblCodeAltitude", "lblQualityPlus", "lblQualityMinus",
                             "lblZoomIn", "lblZoomOut", "lblDown", "lblUp", "lblRotateRight",
                             "lblRotateLeft", "lblCreate", "lblRender"}) {
        commands.push_back(fixture.Hot(name));
        QVERIFY(commands.back());
    }
    std::mt19937 random(20261213);
    auto discPoint = [&] {
        std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
        std::uniform_real_distribution<double> radius(0.0, kDiscRadius - 1.5);
        const double a = angle(random);
        const double r = radius(random);
        return QPoint(kDiscCentreX + static_cast<int>(std::lround(r * std::cos(a))),
                      kDiscCentreY + static_cast<int>(std::lround(r * std::sin(a))));
    };
    int outOfRange = 0;
    auto checkHeights = [&] {
        for (int32_t height : window.State().HeightField.cells) {
            outOfRange += height < 0 || height > 255;
        }
    };

    // The error path: a frame that fails opens the box, which is closed as a user would.
    int boxes = 0;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    closer.start();
    int failures = 0;
    auto failingFrame = [&] {
        fixture.Surface().InjectFailure(GL_INVALID_ENUM);
        QTest::mouseClick(commands[8], Qt::LeftButton); // turn right
        ++failures;
    };

    const int warmUp = kCommands / 10;
    double memoryAfterWarmUp = 0.0;
    int done = 0;
    auto count = [&] {
        if (++done == warmUp) {
            memoryAfterWarmUp = MemoryMiB();
        }
    };
    // Presses at one point until one changes nothing: the limit of doubles is reached.
    auto zoomToTheLimit = [&](Qt::MouseButton button, QPoint at, int most) {
        for (int i = 0; i < most; ++i, count()) {
            const ViewState before = window.State();
            QTest::mouseClick(&window, button, {}, at);
            if (window.State().ReMin == before.ReMin && window.State().ReMax == before.ReMax) {
                checkHeights();
                return true;
            }
        }
        return false;
    };

    for (QAbstractButton* command : commands) { // every command at least once
        QTest::mouseClick(command, Qt::LeftButton);
        count();
    }
    int nextFailure = 5;
    bool zoomedIn = false, zoomedOut = false;
    while (done < kCommands) {
        if (done >= nextFailure) {
            failingFrame();
            count();
            nextFailure += kCommands / 10;
        } else if (!zoomedIn && done >= kCommands * 3 / 10) {
            zoomedIn = true;
            if (!kFullZoomRuns) { // start close to the limit: a window about 1e-13 wide
                ViewState& s = window.State();
                s.ReMin = -0.75;
                s.ImMin = 0.1;
                s.ReMax = s.ReMin + 1e-13;
                s.ImMax = s.ImMin + 1e-13;
            }
            QVERIFY2(zoomToTheLimit(Qt::LeftButton, {541, 203}, 200), "zooming in never stopped");
        } else if (!zoomedOut && done >= kCommands * 5 / 10) {
            zoomedOut = true;
            if (!kFullZoomRuns) { // start close to the limit: a window about 1e305 wide
                ViewState& s = window.State();
                s.ReMin = s.ImMin = -0.5e305;
                s.ReMax = s.ImMax = 0.5e305;
            }
            QVERIFY2(zoomToTheLimit(Qt::RightButton, {560, 190}, 1200),
                     "zooming out never stopped");
            QVERIFY(std::isfinite(window.State().ReMin) && std::isfinite(window.State().ReMax));
            QTest::mouseClick(&window, Qt::LeftButton, {},
                              QPoint(kDiscCentreX, kDiscCentreY)); // and back in
            count();
        } else {
            const auto pick = std::uniform_int_distribution<int>(0, 14)(random);
            if (pick < static_cast<int>(commands.size())) {
                QTest::mouseClick(commands[static_cast<std::size_t>(pick)], Qt::LeftButton);
            } else {
                QTest::mouseClick(&window, pick == 14 ? Qt::RightButton : Qt::LeftButton, {},
                                  discPoint());
            }
            count();
            if (pick >= 10) {
                checkHeights(); // after a new field
            }
        }
    }
    const double atEnd = MemoryMiB();
    closer.stop();
    QCOMPARE(outOfRange, 0);
    QCOMPARE(boxes, failures); // each failing frame told the user once
    QVERIFY(failures >= 10 && zoomedIn && zoomedOut);

    // Still answering: queued events run, and a command draws a frame with its new camera.
    bool answered = false;
    QTimer::singleShot(0, this, [&] { answered = true; });
    QTRY_VERIFY(answered);
    window.State().ViewAngle = 0.0;
    window.State().ViewDistance = 200.0;
    QTest::mouseClick(commands[8], Qt::LeftButton);
    QCOMPARE(window.State().ViewAngle, 10.0);
    QCOMPARE(window.State().EyeX, 196.0);
    QCOMPARE(window.State().EyeY, 34.0);

    qInfo("%s: %.1f MiB after %d commands, %.1f MiB after %d (%+.1f %%)", kMemory,
          memoryAfterWarmUp, warmUp, atEnd, done,
          100.0 * (atEnd - memoryAfterWarmUp) / memoryAfterWarmUp);
    QVERIFY2(std::fabs(atEnd - memoryAfterWarmUp) <= 0.05 * memoryAfterWarmUp,
             "memory drifted by more than 5 %");
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
