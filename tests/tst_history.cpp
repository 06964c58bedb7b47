#include <QTest>

#include "windowhistory.h"

// The windows of a session, stepped back and forward through as a browser steps through pages.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void startsAtTheStartWindow();
    void backAndForward();
    void aNewVisitDropsTheStepsAhead();
    void theSameWindowIsNoNewStep();
    void keepsAThousandSteps();
};

namespace {

using Window = WindowHistory::Window;

Window Zoomed(int n)
{
    const double width = 4.0 / (1 << (n % 30));
    return {-2.0 + n * 1e-3, -2.0, -2.0 + n * 1e-3 + width, -2.0 + width};
}

} // namespace

void TestHistory::startsAtTheStartWindow()
{
    WindowHistory history;
    QCOMPARE(history.Size(), std::size_t{1});
    QVERIFY(!history.Back());
    QVERIFY(!history.Forward());
    ViewState state;
    state.ReMin = 7;
    WindowHistory::Apply(Window{-2, -2, 2, 2}, state);
    QVERIFY(WindowHistory::Of(state) == WindowHistory::Of(ViewState{}));
}

void TestHistory::backAndForward()
{
    WindowHistory history;
    history.Visit(Zoomed(1));
    history.Visit(Zoomed(2));
    QVERIFY(history.Back() == Zoomed(1));
    QVERIFY(history.Back() == Window({-2, -2, 2, 2}));
    QVERIFY(!history.Back());
    QVERIFY(history.Forward() == Zoomed(1));
    QVERIFY(history.Forward() == Zoomed(2));
    QVERIFY(!history.Forward());
}

void TestHistory::aNewVisitDropsTheStepsAhead()
{
    WindowHistory history;
    history.Visit(Zoomed(1));
    history.Visit(Zoomed(2));
    history.Back();
    history.Visit(Zoomed(3));
    QVERIFY(!history.Forward());
    QVERIFY(history.Back() == Zoomed(1));
    QCOMPARE(history.Size(), std::size_t{3});
}

void TestHistory::theSameWindowIsNoNewStep()
{
    WindowHistory history;
    history.Visit(Zoomed(1));
    history.Visit(Zoomed(1));
    QCOMPARE(history.Size(), std::size_t{2});
    history.Back();
    history.Visit(Window{-2, -2, 2, 2}); // home from home: no step, and the way ahead stays
    QVERIFY(history.Forward() == Zoomed(1));
}

void TestHistory::keepsAThousandSteps()
{
    WindowHistory history;
    for (int n = 1; n <= 1500; ++n) {
        history.Visit(Zoomed(n));
    }
    QCOMPARE(history.Size(), WindowHistory::kMaxSteps);
    int back = 0;
    std::optional<Window> oldest;
    while (auto window = history.Back()) {
        oldest = window;
        ++back;
    }
    QCOMPARE(back, 999);
    QVERIFY(oldest == Zoomed(501)); // the oldest 501 went first
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
