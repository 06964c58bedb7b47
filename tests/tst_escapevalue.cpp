/*
 * Checks the escape-time rule one point at a time. EscapeValue turns a point, a quality (the pass
 * limit) and a mode into a height in 0..255. Iterate gives the raw outcome: the passes made and
 * the |z|^2 where it stopped. RoundHalfEven and LogHeight turn heights into integers. Each data
 * function feeds rows through QTest columns to its paired slot; the heights rows trace the rule by
 * hand and the exactIteration rows pin Iterate's exact bits. The last slot holds the
 * threshold-based LogHeight to the rounded log height of MapHeight.
 */
#include <QTest>
#include <cmath>
#include <limits>

#include "escapevalue.h"
#include "logheight.h"

// Heights of single points, against the figures worked out by hand for the escape-time rule.
class TestEscapeValue : public QObject {
    Q_OBJECT

private slots:
    void heights_data();
    void heights();
    void exactIteration_data();
    void exactIteration();
    void neverOutsideRange_data();
    void neverOutsideRange();
    void roundHalfEven_data();
    void roundHalfEven();
    void logHeightTableMatchesTheLogarithm();
};

// Mode values passed to EscapeValue: 0 selects the logarithmic height, and any non-zero value
// selects the linear one, as the last heights row shows.
constexpr int16_t kLinear = -1;
constexpr int16_t kLog = 0;

// The linear rows fit 30 + 220·n/Q for n passes under limit Q. For example, -2-2i makes 4 passes
// of 20, so 30 + 44 = 74, and a bounded point makes all Q passes and gets 250. Q-10 makes no pass
// and leaves 30, while Q0 gives 0/0, a NaN that clamps to 0. The log rows fit 20·ln|z|^2 + 30 for
// every Q, clamped to 0..255, so 3347240 gives about 330.5 and clamps to 255.
void TestEscapeValue::heights_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("0, linear, Q20: bounded, 250")
        << 0.0 << 0.0 << 20 << int(kLinear) << 250.0 << 1e-9;
    QTest::newRow("0, linear, Q120: bounded, 250")
        << 0.0 << 0.0 << 120 << int(kLinear) << 250.0 << 1e-9;
    // z stays at 0 in every pass, so |z|^2 is 0, its logarithm is minus infinity and the height
    // clamps to 0.
    QTest::newRow("0, log: ln 0 clamps to 0") << 0.0 << 0.0 << 20 << int(kLog) << 0.0 << 0.0;
    // The orbit of -1 alternates 0, -1, 0, and so on, so after an even pass limit it stops at z =
    // 0 and its log height is 0, as for the origin.
    QTest::newRow("-1, even Q, log: ends at z = 0") << -1.0 << 0.0 << 20 << int(kLog) << 0.0 << 0.0;
    QTest::newRow("-1, even Q, linear: 250") << -1.0 << 0.0 << 40 << int(kLinear) << 250.0 << 1e-9;
    QTest::newRow("-2-2i, Q20, linear: 4 passes, 74")
        << -2.0 << -2.0 << 20 << int(kLinear) << 74.0 << 0.0;
    QTest::newRow("-2-2i, Q20, log: 330.5 clamps to 255")
        << -2.0 << -2.0 << 20 << int(kLog) << 255.0 << 0.0;
    // One pass takes z to 200, and |z|^2 = 40000 is past the bailout, so n = 1 and the height is
    // 30 + 220/40 = 35.5, which a double holds exactly.
    QTest::newRow("200, Q40, linear: exactly 35.5")
        << 200.0 << 0.0 << 40 << int(kLinear) << 35.5 << 0.0;
    QTest::newRow("200, Q20, log: 241.93")
        << 200.0 << 0.0 << 20 << int(kLog) << 20.0 * std::log(40000.0) + 30.0 << 0.0;
    QTest::newRow("200, Q120, log: same for every Q")
        << 200.0 << 0.0 << 120 << int(kLog) << 20.0 * std::log(40000.0) + 30.0 << 0.0;
    // |z|^2 reaching exactly 10000 escapes: the bailout test is "at least", not "beyond".
    QTest::newRow("100, Q20, log: |z|^2 exactly 10000 in pass 1, 214.2")
        << 100.0 << 0.0 << 20 << int(kLog) << 20.0 * std::log(10000.0) + 30.0 << 0.0;
    QTest::newRow("-100, Q20, log: exactly on the bailout, 214.2")
        << -100.0 << 0.0 << 20 << int(kLog) << 20.0 * std::log(10000.0) + 30.0 << 0.0;
    QTest::newRow("60+80i, Q120, log: exactly on the bailout, 214.2")
        << 60.0 << 80.0 << 120 << int(kLog) << 20.0 * std::log(10000.0) + 30.0 << 0.0;
    QTest::newRow("100, Q20, linear: one pass, 41")
        << 100.0 << 0.0 << 20 << int(kLinear) << 41.0 << 0.0;
    QTest::newRow("0.3, Q40, linear: exactly 112.5")
        << 0.3 << 0.0 << 40 << int(kLinear) << 112.5 << 0.0;
    QTest::newRow("0.3, Q20, linear: 195") << 0.3 << 0.0 << 20 << int(kLinear) << 195.0 << 0.0;
    // 0.25 stays bounded, and its final |z|^2 of about 0.2421 gives 20·ln 0.2421 + 30 ≈ 1.64;
    // hence this row's looser tolerance.
    QTest::newRow("0.25, Q120, log: 1.64") << 0.25 << 0.0 << 120 << int(kLog) << 1.64 << 5e-3;
    QTest::newRow("any point, Q0, log: no pass, 0") << 0.3 << 0.1 << 0 << int(kLog) << 0.0 << 0.0;
    QTest::newRow("any point, Q-10, log: 0") << 0.3 << 0.1 << -10 << int(kLog) << 0.0 << 0.0;
    QTest::newRow("any point, Q0, linear: NaN clamps to 0")
        << 0.3 << 0.1 << 0 << int(kLinear) << 0.0 << 0.0;
    QTest::newRow("any point, Q-10, linear: 30")
        << 0.3 << 0.1 << -10 << int(kLinear) << 30.0 << 0.0;
    QTest::newRow("any non-zero mode is linear") << 0.3 << 0.0 << 40 << 1 << 112.5 << 0.0;
}

void TestEscapeValue::heights()
{
    QFETCH(double, re);
    QFETCH(double, im);
    QFETCH(int, quality);
    QFETCH(int, mode);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    // The int columns are narrowed to EscapeValue's int16_t parameters. A tolerance of 0 demands
    // equality, and a NaN result fails every row. The message prints 17 significant digits so that
    // a last-bit difference shows.
    const double value =
        EscapeValue(re, im, static_cast<int16_t>(quality), static_cast<int16_t>(mode));
    QVERIFY2(std::fabs(value - expected) <= tolerance,
             qPrintable(QStringLiteral("got %1, expected %2")
                            .arg(value, 0, 'g', 17)
                            .arg(expected, 0, 'g', 17)));
}

// The exact IEEE results of the rule as written, worked out independently (no fused
// multiply-add anywhere). A build that contracted multiply-adds would change these bits.
void TestEscapeValue::exactIteration_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::addColumn<int>("quality");
    QTest::addColumn<double>("passes");
    QTest::addColumn<double>("magnitude");

    QTest::newRow("0.25 stays bounded") << 0.25 << 0.0 << 120 << 120.0 << 0x1.eff3948ec22c9p-3;
    QTest::newRow("-0.75+0.1i escapes after 36")
        << -0.75 << 0.1 << 120 << 36.0 << 0x1.cae1d48f5f3f5p+23;
    QTest::newRow("-0.1+0.65i escapes after 78")
        << -0.1 << 0.65 << 120 << 78.0 << 0x1.674ce623afbf2p+24;
    QTest::newRow("-0.74543+0.11301i, chaotic, bounded")
        << -0.74543 << 0.11301 << 120 << 120.0 << 0x1.16cf02dfee52ep-1;
    QTest::newRow("0.3 escapes after 15") << 0.3 << 0.0 << 40 << 15.0 << 0x1.dc05fa7fe552fp+18;
    // The row name lists |z|^2 after each pass. z goes from -2-2i (8) to 8i + c = -2+6i (40), and
    // so on. The fourth value is past 10000, so a fifth pass never starts.
    QTest::newRow("-2-2i: 8, 40, 1832, 3347240") << -2.0 << -2.0 << 20 << 4.0 << 3347240.0;
    // One pass reaches 40000, and the bailout is checked at the head of the next pass, so the
    // count stays 1 and the magnitude is the value reached, not a further square.
    QTest::newRow("200: stops at the head of pass 2") << 200.0 << 0.0 << 20 << 1.0 << 40000.0;
    QTest::newRow("100: exactly 10000, stops at the head of pass 2")
        << 100.0 << 0.0 << 20 << 1.0 << 10000.0;
    QTest::newRow("60+80i: exactly 10000 after pass 1") << 60.0 << 80.0 << 40 << 1.0 << 10000.0;
    // With Q15 the point escapes in its 15th and final pass, giving the same outcome as the Q40
    // row: passes equal to Q, with the escape magnitude kept.
    QTest::newRow("escape in the last pass still counts Q")
        << 0.3 << 0.0 << 15 << 15.0 << 0x1.dc05fa7fe552fp+18;
}

void TestEscapeValue::exactIteration()
{
    QFETCH(double, re);
    QFETCH(double, im);
    QFETCH(int, quality);
    QFETCH(double, passes);
    QFETCH(double, magnitude);
    const Escape escape = Iterate(re, im, static_cast<int16_t>(quality));
    QCOMPARE(escape.passes, passes);
    // Formatting both magnitudes as hexadecimal floats with 13 digits writes out all 52 fraction
    // bits, so this compares bits rather than values within a tolerance.
    QCOMPARE(QString::number(escape.magnitude, 'a', 13), QString::number(magnitude, 'a', 13));
}

void TestEscapeValue::neverOutsideRange_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::newRow("NaN") << nan << nan;
    QTest::newRow("+inf") << inf << 0.0;
    QTest::newRow("-inf") << -inf << -inf;
    QTest::newRow("1e300") << 1e300 << 1e300;
    QTest::newRow("-1e-300") << -1e-300 << 0.0;
    QTest::newRow("1e5") << 1e5 << -1e5;
}

void TestEscapeValue::neverOutsideRange()
{
    QFETCH(double, re);
    QFETCH(double, im);
    // The qualities include a negative limit, zero and a single pass, the cases where the linear
    // rule divides by a non-positive or tiny limit.
    for (int16_t quality : {int16_t(-5), int16_t(0), int16_t(1), int16_t(20), int16_t(120)}) {
        for (int16_t mode : {kLog, kLinear}) {
            const double value = EscapeValue(re, im, quality, mode);
            QVERIFY2(value >= 0.0 && value <= 255.0, qPrintable(QString::number(value)));
        }
    }
}

void TestEscapeValue::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    // Ties go to the even neighbour (112.5 to 112, 35.5 to 36, 0.5 to 0), while values off a tie
    // round to the nearest integer.
    QTest::newRow("112.5 -> 112") << 112.5 << 112;
    QTest::newRow("35.5 -> 36") << 35.5 << 36;
    QTest::newRow("46.5 -> 46") << 46.5 << 46;
    QTest::newRow("0.5 -> 0") << 0.5 << 0;
    QTest::newRow("254.5 -> 254") << 254.5 << 254;
    QTest::newRow("241.93 -> 242") << 241.93 << 242;
    QTest::newRow("1.64 -> 2") << 1.64 << 2;
    QTest::newRow("249.9999999 -> 250") << 249.9999999 << 250;
}

void TestEscapeValue::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(RoundHalfEven(value), rounded);
}

void TestEscapeValue::logHeightTableMatchesTheLogarithm()
{
    // The reference is the rounded log height of an outcome with zero passes and magnitude m.
    // Quality 20 has no effect here, since the log rule gives the same height for every Q.
    auto reference = [](double m) { return RoundHalfEven(MapHeight({0, m}, 20, 0)); };
    // Both sides of every threshold, and special values.
    for (int k = 1; k <= 255; ++k) {
        // Each threshold t = LogThreshold(k) is probed at t itself, at its neighbouring doubles
        // and 0.1% either side. One representable step below t, the height must be k - 1.
        const double t = LogThreshold(k);
        for (double m :
             {t, std::nextafter(t, 0.0), std::nextafter(t, HUGE_VAL), t * 1.001, t * 0.999}) {
            QCOMPARE(LogHeight(m), reference(m));
        }
        QCOMPARE(LogHeight(t), k == 255 ? 255 : reference(t));
        QVERIFY(LogHeight(std::nextafter(t, 0.0)) == k - 1);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zeros of both signs, a tiny value, the bounded magnitude of 0.25, the bailout and -2-2i
    // magnitudes, and then huge, infinite and NaN inputs.
    for (double m : {0.0, -0.0, 1e-300, 0.2421, 1.0, 10000.0, 3347240.0, 1e300, HUGE_VAL, nan}) {
        QCOMPARE(LogHeight(m), reference(m));
    }
    // A sweep over many magnitudes.
    for (double m = 1e-3; m < 1e7; m *= 1.000123) {
        QCOMPARE(LogHeight(m), reference(m));
    }
}

// Runs the slots without a GUI application object; the moc include supplies the Q_OBJECT code for
// the class defined in this source file.
QTEST_GUILESS_MAIN(TestEscapeValue)
#include "tst_escapevalue.moc"
