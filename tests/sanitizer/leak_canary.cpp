#include <QTest>

// Leaks on purpose, from inside a test function as Qt Test calls it. Under the leak checker
// with the suite's suppressions this must be reported: if it is not, the suppressions hide
// the leaks of every test too.
class LeakCanary : public QObject {
    Q_OBJECT

private slots:
    void leaksFourThousandBytes()
    {
        static char* volatile lost = nullptr;
        lost = new char[4000];
        lost[0] = 1;
        lost = nullptr; // nothing points to it any more
    }
};

QTEST_GUILESS_MAIN(LeakCanary)
#include "leak_canary.moc"
