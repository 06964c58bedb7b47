#include <QTest>

#include "viewhistory.h"

// The views of a session, stepped back and forward through as a browser steps through pages.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void startsAtTheStartWindow();
    void backAndForward();
    void aNewVisitDropsTheStepsAhead();
    void theSameViewIsNoNewStep();
    void keepsWholeViews();
    void keepsAThousandSteps();
};

namespace {

const View kStart = ViewOf(ViewState{});

View Zoomed(int n)
{
    const double width = 4.0 / (1 << (n % 30));
    View view = kStart;
    view.window.reMin = -2.0 + n * 1e-3;
    view.window.reMax = view.window.reMin + width;
    view.window.imMax = view.window.imMin + width;
    return view;
}

bool Is(const std::optional<View>& view, const View& expected)
{
    return view && IdenticalViews(*view, expected);
}

} // namespace

void TestHistory::startsAtTheStartWindow()
{
    ViewHistory history;
    QCOMPARE(history.Size(), std::size_t{1});
    QVERIFY(!history.Back());
    QVERIFY(!history.Forward());
    history.Visit(Zoomed(1));
    QVERIFY(Is(history.Back(), kStart));
}

void TestHistory::backAndForward()
{
    ViewHistory history;
    history.Visit(Zoomed(1));
    history.Visit(Zoomed(2));
    QVERIFY(Is(history.Back(), Zoomed(1)));
    QVERIFY(Is(history.Back(), kStart));
    QVERIFY(!history.Back());
    QVERIFY(Is(history.Forward(), Zoomed(1)));
    QVERIFY(Is(history.Forward(), Zoomed(2)));
    QVERIFY(!history.Forward());
}

void TestHistory::aNewVisitDropsTheStepsAhead()
{
    ViewHistory history;
    history.Visit(Zoomed(1));
    history.Visit(Zoomed(2));
    history.Back();
    history.Visit(Zoomed(3));
    QVERIFY(!history.Forward());
    QVERIFY(Is(history.Back(), Zoomed(1)));
    QCOMPARE(history.Size(), std::size_t{3});
}

void TestHistory::theSameViewIsNoNewStep()
{
    ViewHistory history;
    history.Visit(Zoomed(1));
    history.Visit(Zoomed(1));
    QCOMPARE(history.Size(), std::size_t{2});
    history.Back();
    history.Visit(kStart); // home from home: no step, and the way ahead stays
    QVERIFY(Is(history.Forward(), Zoomed(1)));
}

// A step is the whole view: the same window with other settings or another camera (an opened
// file, say) is a step of its own, and a step back gives every setting back, bit for bit.
void TestHistory::keepsWholeViews()
{
    ViewHistory history;
    View opened = kStart;
    opened.Quality = 90;
    opened.LinearMode = kTrue16;
    opened.Elevated = kTrue16;
    opened.ViewAngle = 250;
    opened.ViewHeight = -35;
    opened.ViewDistance = 320;
    history.Visit(opened);
    QCOMPARE(history.Size(), std::size_t{2});
    View turned = opened;
    turned.ViewAngle = 260; // one turn more
    history.Visit(turned);
    QCOMPARE(history.Size(), std::size_t{3});
    QVERIFY(Is(history.Back(), opened));
    QVERIFY(Is(history.Back(), kStart));
    QVERIFY(Is(history.Forward(), opened));
}

void TestHistory::keepsAThousandSteps()
{
    ViewHistory history;
    for (int n = 1; n <= 1500; ++n) {
        history.Visit(Zoomed(n));
    }
    QCOMPARE(history.Size(), ViewHistory::kMaxSteps);
    int back = 0;
    std::optional<View> oldest;
    while (auto window = history.Back()) {
        oldest = window;
        ++back;
    }
    QCOMPARE(back, 999);
    QVERIFY(Is(oldest, Zoomed(501))); // the oldest 501 went first
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
