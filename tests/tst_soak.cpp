#include <QtTest>
#include <QApplication>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <malloc.h>
#include <random>

#include "fveltrano.h"
#include "hotarea.h"
#include "overviewmap.h"

// A long session through the real window: 5,000 random commands and disc clicks, with a run of
// 60 zoom-ins and a run of 1,100 zoom-outs among them. The program must keep answering, every
// height must stay in 0..255, and the resident memory at the end must be within 5 % of what it
// was after the first 500 commands.
class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void fiveThousandCommands();

private:
    static double HeapMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }
    // Resident memory, after the allocator has handed back the free pages it keeps: what the
    // program holds, not how its allocator happens to be fragmented at that moment.
    static double ResidentMiB()
    {
        malloc_trim(0);
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
    }
};

void TestSoak::fiveThousandCommands()
{
    fVeltrano window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.State().HeightField(0, 0) == 255);

    const std::vector<HotArea*> commands{window.lblCalcMode,     window.lblCodeAltitude, window.lblQualityPlus,
                                         window.lblQualityMinus, window.lblZoomIn,       window.lblZoomOut,
                                         window.lblDown,         window.lblUp,          window.lblRotateRight,
                                         window.lblRotateLeft,   window.lblCreate,      window.lblRender};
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

    double afterFirst500 = 0.0;
    double heapAfterFirst500 = 0.0;
    int done = 0;
    auto count = [&] {
        if (++done == 500) {
            afterFirst500 = ResidentMiB();
            heapAfterFirst500 = HeapMiB();
        }
    };
    while (done < 5000) {
        if (done == 1500) {
            for (int i = 0; i < 60; ++i, count()) {
                QTest::mouseClick(&window, Qt::LeftButton, {}, discPoint());
            }
            checkHeights();
        } else if (done == 2500) {
            for (int i = 0; i < 1100; ++i, count()) {
                QTest::mouseClick(&window, Qt::RightButton, {}, discPoint());
            }
            checkHeights();
        } else {
            const auto pick = std::uniform_int_distribution<int>(0, 14)(random);
            if (pick < static_cast<int>(commands.size())) {
                QTest::mouseClick(commands[static_cast<std::size_t>(pick)], Qt::LeftButton);
            } else {
                QTest::mouseClick(&window, pick == 14 ? Qt::RightButton : Qt::LeftButton, {}, discPoint());
            }
            count();
            if (pick >= 10) {
                checkHeights();  // after a new field
            }
        }
    }
    const double atEnd = ResidentMiB();
    QCOMPARE(outOfRange, 0);

    // Still answering: queued events run, and a command draws a frame with its new camera.
    bool answered = false;
    QTimer::singleShot(0, this, [&] { answered = true; });
    QTRY_VERIFY(answered);
    window.State().ViewAngle = 0.0;
    window.State().ViewDistance = 200.0;
    QTest::mouseClick(window.lblRotateRight, Qt::LeftButton);
    QCOMPARE(window.State().ViewAngle, 10.0);
    QCOMPARE(window.State().EyeX, 196.0);
    QCOMPARE(window.State().EyeY, 34.0);

    qInfo("resident memory: %.1f MiB after 500 commands, %.1f MiB after 5,000 (%+.1f %%); heap in use %.1f and "
          "%.1f MiB",
          afterFirst500, atEnd, 100.0 * (atEnd - afterFirst500) / afterFirst500, heapAfterFirst500, HeapMiB());
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine on purpose; the bound holds for
    // the plain build.
    QVERIFY(atEnd > 0.0);
#else
    QVERIFY2(std::fabs(atEnd - afterFirst500) <= 0.05 * afterFirst500, "resident memory drifted by more than 5 %");
#endif
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
