#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

#include "createfractal.h"
#include "doubles.h"

// Field creation: the sample grid, the stored heights, the feedback while it runs, bad
// windows, and the vector kernels held to the scalar reference.
class TestField : public QObject {
    Q_OBJECT

private slots:
    void defaultWindowCells_data();
    void defaultWindowCells();
    void everyCellIsTheRoundedEscapeValue();
    void unwrittenEdgeStaysZero();
    void imMaxHasNoEffect();
    void feedbackWhileCreating();
    void badWindowsStayInRange_data();
    void badWindowsStayInRange();
    void kernelsMatchReference_data();
    void kernelsMatchReference();
};

void TestField::defaultWindowCells_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("height");
    QTest::newRow("(0,0) = -2-2i, linear") << 0 << 0 << -1 << 74;
    QTest::newRow("(0,0) = -2-2i, log") << 0 << 0 << 0 << 255;
}

void TestField::defaultWindowCells()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, mode);
    QFETCH(int, height);
    ViewState state;
    state.LinearMode = static_cast<Bool16>(mode);
    RecordingFeedback feedback;
    CreateFractal(state, feedback);
    QCOMPARE(state.HeightField(x, y), height);
    QCOMPARE(state.HeightField.cells[static_cast<std::size_t>(x + 152 * y)], height);
}

void TestField::everyCellIsTheRoundedEscapeValue()
{
    ViewState state;
    state.Quality = 60;
    state.ReMin = -0.8;
    state.ImMin = 0.05;
    state.ReMax = -0.7;
    RecordingFeedback feedback;
    for (int16_t mode : {kFalse16, kTrue16}) {
        state.LinearMode = mode;
        CreateFractal(state, feedback);
        const double step = (state.ReMax - state.ReMin) / 151;
        for (int y = 0; y <= 150; ++y) {
            for (int x = 0; x <= 150; ++x) {
                const double value = EscapeValue(state.ReMin + x * step, state.ImMin + y * step,
                                                 state.Quality, state.LinearMode);
                QCOMPARE(state.HeightField(x, y), RoundHalfEven(value));
            }
        }
    }
    // The far corner samples ReMax - step, never ReMax itself.
    ViewState fresh;
    CreateFractal(fresh, feedback);
    const double last = -2.0 + 150 * (4.0 / 151);
    QCOMPARE(fresh.HeightField(150, 150), RoundHalfEven(EscapeValue(last, last, 20, 0)));
    QVERIFY(std::fabs(last - 1.97351) < 1e-5);
}

void TestField::unwrittenEdgeStaysZero()
{
    ViewState state;
    state.LinearMode = kTrue16;  // every written cell is at least 30
    RecordingFeedback feedback;
    CreateFractal(state, feedback);
    CreateFractal(state, feedback);
    for (int i = 0; i <= 151; ++i) {
        QCOMPARE(state.HeightField(151, i), 0);
        QCOMPARE(state.HeightField(i, 151), 0);
    }
    for (int i = 0; i <= 150; ++i) {
        QVERIFY(state.HeightField(i, 150) >= 30);
    }
}

void TestField::imMaxHasNoEffect()
{
    RecordingFeedback feedback;
    ViewState square;
    ViewState skewed;
    skewed.ImMax = 17.0;
    CreateFractal(square, feedback);
    CreateFractal(skewed, feedback);
    QVERIFY(square.HeightField.cells == skewed.HeightField.cells);
}

void TestField::feedbackWhileCreating()
{
    ViewState state;
    RecordingFeedback feedback;
    CreateFractal(state, feedback);
    std::vector<std::string> expected{"cursor busy", "lamp Create on", "repaint lamp Create"};
    for (int n = 0; n <= 25; ++n) {  // rows 0, 6, ..., 150
        expected.push_back("text CreateProgress " + std::string(static_cast<std::size_t>(n), '|'));
        expected.push_back("repaint bar CreateProgress");
    }
    for (const char* step : {"cursor default", "lamp Create off", "repaint lamp Create",
                             "text CreateProgress ", "repaint bar CreateProgress"}) {
        expected.push_back(step);
    }
    QCOMPARE(feedback.steps, expected);
}

void TestField::badWindowsStayInRange_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("reMax");
    QTest::addColumn<int>("quality");
    QTest::newRow("NaN bounds") << nan << nan << nan << 120;
    QTest::newRow("infinite bounds") << -inf << -inf << inf << 20;
    QTest::newRow("infinite width from finite min") << -1e308 << -1e308 << inf << 20;
    QTest::newRow("zero width") << 0.1 << 0.1 << 0.1 << 40;
    QTest::newRow("huge") << -1e300 << -1e300 << 1e300 << 120;
    QTest::newRow("tiny") << -0.75 << 0.1 << -0.75 + 1e-300 << 120;
    QTest::newRow("quality 0") << -2.0 << -2.0 << 2.0 << 0;
    QTest::newRow("quality negative") << -2.0 << -2.0 << 2.0 << -30;
}

void TestField::badWindowsStayInRange()
{
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, reMax);
    QFETCH(int, quality);
    for (int16_t mode : {kFalse16, kTrue16}) {
        ViewState state;
        state.ReMin = reMin;
        state.ImMin = imMin;
        state.ReMax = reMax;
        state.Quality = static_cast<int16_t>(quality);
        state.LinearMode = mode;
        RecordingFeedback feedback;
        CreateFractal(state, feedback);
        for (int32_t height : state.HeightField.cells) {
            QVERIFY(height >= 0 && height <= 255);
        }
    }
}

void TestField::kernelsMatchReference_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("width");
    QTest::newRow("default") << -2.0 << -2.0 << 4.0;
    QTest::newRow("inside the set") << -0.105 << 0.095 << 0.01;
    QTest::newRow("zoomed edge") << -0.7454 << 0.1130 << 0.0008;
    QTest::newRow("far out, |c| ~ 1e5") << 1e5 << -1e5 << 3e4;
    QTest::newRow("far out, |c| ~ 1e300") << 1e300 << 1e300 << 1e299;
    QTest::newRow("NaN") << nan << 0.0 << 1.0;
    QTest::newRow("infinite") << -inf << -inf << inf;
}

void TestField::kernelsMatchReference()
{
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, width);
    std::vector<double> re, im;
    const double step = width / 151;
    for (int y = 0; y <= 150; y += 3) {  // every third row keeps the test quick
        for (int x = 0; x <= 150; ++x) {
            re.push_back(reMin + x * step);
            im.push_back(imMin + y * step);
        }
    }
    const auto kernels = SupportedKernels();
    QVERIFY(kernels.size() >= 2);
    std::vector<Escape> expected(re.size()), actual(re.size());
    for (int quality = 1; quality <= 130; ++quality) {
        ScalarKernel()(re.data(), im.data(), re.size(), static_cast<int16_t>(quality), expected.data());
        for (const NamedKernel& kernel : kernels) {
            // Odd counts and offsets exercise partly filled vectors.
            for (std::size_t first : {std::size_t{0}, std::size_t{7}}) {
                const std::size_t count = re.size() - first;
                kernel.kernel(re.data() + first, im.data() + first, count,
                              static_cast<int16_t>(quality), actual.data());
                for (std::size_t i = 0; i < count; ++i) {
                    const Escape& want = expected[first + i];
                    if (std::memcmp(&want, &actual[i], sizeof(Escape)) != 0) {
                        QFAIL(qPrintable(QStringLiteral("%1 differs at point %2, Q %3: n %4 vs %5, |z|^2 %6 vs %7")
                                             .arg(kernel.name).arg(first + i).arg(quality)
                                             .arg(actual[i].passes).arg(want.passes)
                                             .arg(actual[i].magnitude, 0, 'a').arg(want.magnitude, 0, 'a')));
                    }
                }
            }
        }
    }
    qInfo("kernels checked: %zu (best: %s)", kernels.size(), kernels.back().name);
}

QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
