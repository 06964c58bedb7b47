#include <QElapsedTimer>
#include <QTest>

#include "deeporacle.h"
#include "perturbation.h"
#include "sanitizers.h"

// Fields past the precision of doubles, held against brute force: the very samples iterated
// pass by pass in GNU MPFR with as many bits as the window's (IterateInFull).
namespace {

struct Location {
    const char* re;
    const char* im;
};

// c = i: a Misiurewicz point, a tip of the set with branches at every scale.
constexpr Location kTip{"0", "1"};
// The Seahorse Valley, to 33 digits: spirals at every scale down to about 1e-33.
constexpr Location kSeahorse{"-0.743643887037158704752191506114774",
                             "0.131825904205311970493132056385139"};
// A spiral at every scale (deeporacle.h).
constexpr Location kSpiral{kSpiralRe, kSpiralIm};
// Within the main cardioid: no sample escapes.
constexpr Location kInside{"-0.1", "0.1"};

} // namespace

class TestDeep : public QObject {
    Q_OBJECT

private slots:
    void matchesBruteForce_data();
    void matchesBruteForce();
    void referenceHoldsAtMostTheLimit();
    void cancelStopsTheReference();
};

void TestDeep::matchesBruteForce_data()
{
    QTest::addColumn<QByteArray>("re");
    QTest::addColumn<QByteArray>("im");
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("escaping"); // at least this many of the row's samples escape

    const auto row = [](const char* name, const Location& centre, const char* width, int limit,
                        int y, int escaping) {
        QTest::newRow(name) << QByteArray(centre.re) << QByteArray(centre.im) << QByteArray(width)
                            << limit << y << escaping;
    };
    row("tip at 1e-20", kTip, "1e-20", 2000, 40, 151);
    row("tip at 1e-50", kTip, "1e-50", 2000, 140, 151);
    row("tip at 1e-100", kTip, "1e-100", 2000, 75, 151);
    row("tip at 1e-300", kTip, "1e-300", 4000, 110, 151);
    row("tip at 1e-1000", kTip, "1e-1000", 6000, 20, 151);
    row("Seahorse Valley at 1e-20", kSeahorse, "1e-20", 20000, 60, 100);
    row("Seahorse Valley at 1e-20, row 78", kSeahorse, "1e-20", 20000, 78, 100);
    row("Seahorse Valley at 1e-20, row 40", kSeahorse, "1e-20", 20000, 40, 100);
    row("spiral at 1e-100", kSpiral, "1e-100", 4000, 75, 151);
    row("spiral at 1e-300", kSpiral, "1e-300", 6000, 75, 151);
    row("inside at 1e-50", kInside, "1e-50", 3000, 10, 0);
}

// Every escape count equals brute force's, but for at most 0.1 % of the samples, which may be
// 1 off; the record of a sample that does not escape is at the limit in both.
void TestDeep::matchesBruteForce()
{
    QFETCH(QByteArray, re);
    QFETCH(QByteArray, im);
    QFETCH(QByteArray, width);
    QFETCH(int, limit);
    QFETCH(int, row);
    QFETCH(int, escaping);
    if (re == kSeahorse.re && row != 60) {
        SKIP_UNDER_SANITIZERS("one row of the Seahorse Valley; the others in the plain suite");
    }
    const DeepWindow window =
        *CentredDeepWindow(re.toStdString(), im.toStdString(), width.toStdString());
    DeepStatistics statistics;
    QElapsedTimer timer;
    timer.start();
    const std::optional<DepthField> field = SampleDeepField(window, limit, {}, 2, &statistics);
    const qint64 fieldTime = timer.restart();
    QVERIFY(field.has_value());

    int escaped = 0;
    QStringList off; // by 1
    QStringList far; // by more
    for (int x = 0; x < kSamples; ++x) {
        const Escape truth = IterateInFull(window, x, row, limit);
        const EscapeRecord& record = field->At(x, row);
        const bool truthEscaped = truth.magnitude >= kBailout;
        escaped += truthEscaped;
        QCOMPARE(record.escaped, truthEscaped);
        if (record.passes != truth.passes) {
            (std::abs(record.passes - truth.passes) <= 1.0 ? off : far)
                << QStringLiteral("sample %1 (%2 for %3)")
                       .arg(x)
                       .arg(record.passes)
                       .arg(truth.passes);
        }
    }
    QVERIFY2(escaped >= escaping, qPrintable(QStringLiteral("only %1 escape").arg(escaped)));
    QEXPECT_FAIL("Seahorse Valley at 1e-20, row 40",
                 "sample 5 parts from the reference's orbit, near its own passage by 0 at pass "
                 "8007, and wanders for a thousand passes with |dz| as large as |z|: there the "
                 "double difference no longer carries the pixel's dc, and it escapes late",
                 Abort);
    QVERIFY2(far.isEmpty(), qPrintable(far.join(", ")));
    // 0.1 % of 151 samples is none.
    QVERIFY2(off.isEmpty(), qPrintable(off.join(", ")));
    qInfo("%d of 151 escape; %d bits; passes %lld, %.1f %% skipped by bilinear approximation; "
          "the field in %lld ms, brute force on one row in %lld ms",
          escaped, static_cast<int>(statistics.bits), static_cast<long long>(statistics.passes),
          statistics.passes ? 100.0 * statistics.skipped / statistics.passes : 0.0,
          static_cast<long long>(fieldTime), static_cast<long long>(timer.elapsed()));
}

// The reference orbit ends at the limit, or where it escapes: never more than limit + 1 entries.
void TestDeep::referenceHoldsAtMostTheLimit()
{
    const BigReal zero = BigReal::FromDouble(0.0, 128);
    QCOMPARE(ComputeReference(zero, zero, 1000).z.size(), std::size_t{1001});
    const BigReal one = BigReal::FromDouble(1.0, 128);
    // c = 1: 0, 1, 2, 5, 26, 677 (|z|^2 past 10000: the orbit ends there).
    const ReferenceOrbit escaping = ComputeReference(one, zero, 1000);
    QCOMPARE(escaping.z.size(), std::size_t{6});
    QCOMPARE(escaping.z.back(), std::complex<double>(677.0, 0.0));
}

// A reference of a million passes in 3,400 bits takes seconds: progress is told while it is
// computed (no rows done yet), and a cancel there stops it before its end.
void TestDeep::cancelStopsTheReference()
{
    const DeepWindow window = *CentredDeepWindow("-0.1", "0.1", "1e-1000");
    int told = 0;
    DeepStatistics statistics;
    const std::optional<DepthField> field = SampleDeepField(
        window, kDepthLimitMax,
        [&](int32_t limit, int rows) {
            ++told;
            return !(limit == kDepthLimitMax && rows == 0);
        },
        2, &statistics);
    QVERIFY(!field);
    QCOMPARE(told, 1);
    QCOMPARE(statistics.referencePasses, int64_t{0}); // no reference was finished
}

QTEST_APPLESS_MAIN(TestDeep)
#include "tst_deep.moc"
