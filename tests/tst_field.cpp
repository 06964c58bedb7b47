/*
 * Checks how a ViewState's height field is sampled. SampleField runs a kernel over a 151 × 151
 * grid of points, stores rounded heights in cells 152 to a row and reports each finished block of
 * rows. Every FieldKernel has an iterate step, which turns points into passes and final |z|^2 and
 * tells a FinishedBlocks receiver as blocks finish. It also has a heights step, which turns those
 * outcomes into integer heights. Every kernel that SupportedKernels lists is held bit for bit to
 * ScalarKernel, and the other slots check the grid mapping, the unwritten edge, bad windows and
 * the order of block and row reports.
 */
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>

#include "field.h"
#include "logheight.h"
#include "sanitizers.h"

// Field sampling: the sample grid, the stored heights, the rows stored block by block, bad
// windows, and the vector kernels held to the scalar reference.
namespace {

// A whole field, told of nothing.
void Sample(ViewState& state)
{
    // Uses kSamples as the second argument and an empty callback, so nothing is reported, and
    // leaves the kernel argument to its default.
    SampleField(state, kSamples, {});
}

} // namespace

class TestField : public QObject {
    Q_OBJECT

private slots:
    void defaultWindowCells_data();
    void defaultWindowCells();
    void everyCellIsTheRoundedEscapeValue();
    void unwrittenEdgeStaysZero();
    void imMaxHasNoEffect();
    void badWindowsStayInRange_data();
    void badWindowsStayInRange();
    void kernelsMatchReference_data();
    void kernelsMatchReference();
    void kernelHeightsAtEdges();
    void blocksReportedInOrder_data();
    void blocksReportedInOrder();
    void rowsStoredBlockByBlock();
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
    // Cell (0,0) of a default ViewState is -2-2i, and its heights, 74 linear and 255 log, match
    // the Q20 rows of the escape-value test. The second check reads the same cell through the
    // row-major cells array, 152 cells per row.
    ViewState state;
    state.LinearMode = static_cast<Bool16>(mode);
    Sample(state);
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
    for (int16_t mode : {kFalse16, kTrue16}) {
        state.LinearMode = mode;
        Sample(state);
        // The imaginary axis uses the same step as the real one, width over 151, so the grid is
        // square and ImMax plays no part. x and y run over 0..150, the 151 sampled columns and
        // rows.
        const double step = (state.ReMax - state.ReMin) / 151;
        for (int y = 0; y <= 150; ++y) {
            for (int x = 0; x <= 150; ++x) {
                const double value = EscapeValue(state.ReMin + x * step, state.ImMin + y * step,
                                                 state.Quality, state.LinearMode);
                QCOMPARE(state.HeightField(x, y), RoundHalfEven(value));
            }
        }
    }
}

void TestField::unwrittenEdgeStaysZero()
{
    ViewState state;
    state.LinearMode = kTrue16; // every written cell is at least 30
    Sample(state);
    // Sampling a second time, over a field already filled, must still leave column 151 and row 151
    // at zero.
    Sample(state);
    for (int i = 0; i <= 151; ++i) {
        QCOMPARE(state.HeightField(151, i), 0);
        QCOMPARE(state.HeightField(i, 151), 0);
    }
    // Row 150, the last sampled row, is written, so the zeros checked above begin exactly at index
    // 151.
    for (int i = 0; i <= 150; ++i) {
        QVERIFY(state.HeightField(i, 150) >= 30);
    }
}

void TestField::imMaxHasNoEffect()
{
    ViewState square;
    ViewState skewed;
    // An ImMax far from a square window changes no cell, because the vertical step comes from the
    // real width.
    skewed.ImMax = 17.0;
    Sample(square);
    Sample(skewed);
    QVERIFY(square.HeightField.cells == skewed.HeightField.cells);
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
        Sample(state);
        // The check covers all 152 × 152 cells, including the unwritten edge, in both modes; zero
        // width, NaN steps and quality 0 or below must still give heights in 0..255.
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
    // A window of width 0 samples one point everywhere: every lane holds it, so no other lane
    // escapes in the same pass and stops the vector for it. Each point reaches |z|^2 = 10000
    // exactly in its first pass, and escapes there.
    QTest::newRow("one point on the bailout: 100") << 100.0 << 0.0 << 0.0;
    QTest::newRow("one point on the bailout: -100") << -100.0 << 0.0 << 0.0;
    QTest::newRow("one point on the bailout: 60+80i") << 60.0 << 80.0 << 0.0;
    QTest::newRow("NaN") << nan << 0.0 << 1.0;
    QTest::newRow("infinite") << -inf << -inf << inf;
}

void TestField::kernelsMatchReference()
{
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, width);
    std::vector<double> re, im;
    // Uses the same mapping as the field, width over 151 per step, built from every third row: 51
    // rows of 151 points, 7701 in all.
    const double step = width / 151;
    for (int y = 0; y <= 150; y += 3) { // every third row keeps the test quick
        for (int x = 0; x <= 150; ++x) {
            re.push_back(reMin + x * step);
            im.push_back(imMin + y * step);
        }
    }
    const auto kernels = SupportedKernels();
    // Every kernel this processor can run is checked; one it cannot run is named as unchecked.
    QStringList names;
    for (const FieldKernel& kernel : kernels) {
        names << QString::fromLatin1(kernel.name);
    }
    // SupportedKernels must list exactly the scalar and sse2 kernels, plus avx2 and avx512 where
    // the processor has them, in that order. __builtin_cpu_init sets up the feature data that
    // __builtin_cpu_supports reads.
    QStringList runnable{"scalar", "sse2"};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        runnable << "avx2";
    } else {
        qWarning("NOT CHECKED here: the avx2 kernel (this processor lacks AVX2)");
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq")) {
        runnable << "avx512";
    } else {
        qWarning("NOT CHECKED here: the avx512 kernel (this processor lacks AVX-512 F, VL or DQ)");
    }
    QCOMPARE(names, runnable);
    // The best kernel must be the last one listed.
    QCOMPARE(BestKernel().name, kernels.back().name);
    const std::size_t size = re.size();
    std::vector<double> wantPasses(size), wantMagnitude(size), passes(size), magnitude(size);
    std::vector<int32_t> wantHeights(size), heights(size + 1);
    // A single AllAtOnce receiver serves every iterate call here; this slot compares outcomes
    // only, not the order of blocks.
    AllAtOnce blocks;
    // Every limit from 1 to 130; under the sanitizers the first three, the last two and every
    // seventh between them.
    SayShortenedUnderSanitizers("limits 1-3, 129, 130 and every seventh, not all 130");
    for (int q = 1; q <= 130; ++q) {
        // Under the sanitizers this keeps q = 1, 2, 3, then 7, 14, ... up to 126, then 129 and
        // 130.
        if (kUnderSanitizers && q > 3 && q < 129 && q % 7 != 0) {
            continue;
        }
        const auto quality = static_cast<int16_t>(q);
        // The scalar kernel's outcomes for the whole point set are the reference for this limit.
        ScalarKernel().iterate(re.data(), im.data(), size, quality, wantPasses.data(),
                               wantMagnitude.data(), blocks);
        for (const FieldKernel& kernel : kernels) {
            // Odd counts and offsets exercise partly filled vectors.
            for (std::size_t first : {std::size_t{0}, std::size_t{7}}) {
                const std::size_t count = size - first;
                kernel.iterate(re.data() + first, im.data() + first, count, quality, passes.data(),
                               magnitude.data(), blocks);
                for (std::size_t i = 0; i < count; ++i) {
                    const std::size_t at = first + i;
                    // memcmp compares the doubles bit for bit, so NaN results and the sign of zero
                    // must match as well, which == would not check.
                    if (std::memcmp(&wantPasses[at], &passes[i], sizeof(double)) != 0 ||
                        std::memcmp(&wantMagnitude[at], &magnitude[i], sizeof(double)) != 0) {
                        QFAIL(qPrintable(
                            QStringLiteral(
                                "%1 differs at point %2, Q %3: n %4 vs %5, |z|^2 %6 vs %7")
                                .arg(kernel.name)
                                .arg(at)
                                .arg(q)
                                .arg(passes[i])
                                .arg(wantPasses[at])
                                .arg(magnitude[i], 0, 'a')
                                .arg(wantMagnitude[at], 0, 'a')));
                    }
                }
            }
            // The heights of both rules, from the reference outcomes.
            for (int16_t mode : {kFalse16, kTrue16}) {
                // The reference heights come from the scalar heights step applied to the reference
                // outcomes, so each kernel's heights step is tested apart from its iterate step.
                ScalarKernel().heights(wantPasses.data(), wantMagnitude.data(), size, quality, mode,
                                       wantHeights.data());
                for (std::size_t first : {std::size_t{0}, std::size_t{5}}) {
                    const std::size_t count = size - first;
                    // Refilling with -1, a value no height takes, lets the check after the loop
                    // catch a write one past count.
                    heights.assign(size + 1, -1);
                    kernel.heights(wantPasses.data() + first, wantMagnitude.data() + first, count,
                                   quality, mode, heights.data());
                    for (std::size_t i = 0; i < count; ++i) {
                        if (heights[i] != wantHeights[first + i]) {
                            QFAIL(qPrintable(
                                QStringLiteral(
                                    "%1 height differs at point %2, Q %3, mode %4: %5 vs %6")
                                    .arg(kernel.name)
                                    .arg(first + i)
                                    .arg(q)
                                    .arg(mode)
                                    .arg(heights[i])
                                    .arg(wantHeights[first + i])));
                        }
                    }
                    QCOMPARE(heights[count], -1); // nothing written past the end
                }
            }
        }
    }
    qInfo("kernels checked: %zu (best: %s)", kernels.size(), kernels.back().name);
}

// Heights of outcomes at the edges of both rules: every log threshold and its neighbours,
// halves of the linear rule, and the values that clamp.
void TestField::kernelHeightsAtEdges()
{
    std::vector<double> passes, magnitude;
    auto add = [&](double n, double m) {
        passes.push_back(n);
        magnitude.push_back(m);
    };
    for (int k = 1; k <= 255; ++k) {
        const double t = LogThreshold(k);
        // Pass counts k % 130, plus one and plus two, vary n alongside the threshold probes, so
        // the linear rule also sees many counts.
        add(k % 130, std::nextafter(t, 0.0));
        add(k % 130 + 1, t);
        add(k % 130 + 2, std::nextafter(t, HUGE_VAL));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each special magnitude is paired with each special count, including NaN, infinite and
    // negative counts that no iteration would give.
    for (double m : {0.0, -0.0, -1.0, 1e-320, nan, -nan, inf, -inf, 1e300, 0.2, 1e4}) {
        for (double n : {0.0, 1.0, 7.0, 9.0, 15.0, 120.0, 1e6, nan, inf, -inf, -1.0}) {
            add(n, m);
        }
    }
    const std::size_t size = passes.size();
    std::vector<int32_t> want(size), got(size);
    for (const FieldKernel& kernel : SupportedKernels()) {
        for (int16_t mode : {kFalse16, kTrue16}) {
            // Quality -3 is included so that a negative limit also goes through both rules.
            for (int16_t quality :
                 {int16_t{1}, int16_t{16}, int16_t{20}, int16_t{44}, int16_t{120}, int16_t{-3}}) {
                ScalarKernel().heights(passes.data(), magnitude.data(), size, quality, mode,
                                       want.data());
                kernel.heights(passes.data(), magnitude.data(), size, quality, mode, got.data());
                for (std::size_t i = 0; i < size; ++i) {
                    if (got[i] != want[i]) {
                        QFAIL(qPrintable(QStringLiteral("%1: n %2, m %3, Q %4, mode %5: %6 vs %7")
                                             .arg(kernel.name)
                                             .arg(passes[i])
                                             .arg(magnitude[i], 0, 'a')
                                             .arg(quality)
                                             .arg(mode)
                                             .arg(got[i])
                                             .arg(want[i])));
                    }
                    // Besides agreeing with the scalar kernel, every height must lie in 0..255.
                    QVERIFY(got[i] >= 0 && got[i] <= 255);
                }
            }
        }
    }
}

// Records the order of finished blocks and checks that every outcome of a block is written
// when it is reported.
class BlockLog final : public FinishedBlocks {
public:
    // m_passes refers to the caller's vector, the one iterate writes into, so Finished sees the
    // outcomes written so far. That vector must outlive the log.
    BlockLog(std::size_t blockPoints, std::size_t count, const std::vector<double>& passes)
        : FinishedBlocks(blockPoints), m_count(count), m_passes(passes)
    {
    }
    // Block indices, in the order in which Finished was called.
    std::vector<std::size_t> order;
    // Stays true only while every point of each reported block already holds at least one pass.
    bool complete = true;

    void Finished(std::size_t block) override
    {
        order.push_back(block);
        // A block covers the points from block·BlockPoints() up to BlockEnd(block, m_count), and
        // the test's expectations put the last, shorter block's end at m_count.
        for (std::size_t i = block * BlockPoints(); i < BlockEnd(block, m_count); ++i) {
            // passes starts at -1, so a value of at least 1 shows the kernel has written that
            // point; at quality 120 every point makes at least one pass.
            complete = complete && m_passes[i] >= 1.0;
        }
    }

private:
    std::size_t m_count;
    const std::vector<double>& m_passes;
};

void TestField::blocksReportedInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("blockPoints");
    // 906 points is 6 rows of 151; with only one point, block 0 alone is expected.
    QTest::newRow("one point, one block") << 1 << 906;
    QTest::newRow("fewer points than lanes") << 5 << 2;
    // 300 blocks, one per point.
    QTest::newRow("blocks of one") << 300 << 1;
    // 1000 points in blocks of 7 make 143 blocks, and the last one holds 6.
    QTest::newRow("uneven last block") << 1000 << 7;
    // 22801 is the 151 × 151 field, and 906-point blocks give 26 blocks, the last holding one row
    // of 151.
    QTest::newRow("the field's rows") << 22801 << 906;
    QTest::newRow("a single block") << 22801 << 22801;
}

void TestField::blocksReportedInOrder()
{
    QFETCH(int, count);
    QFETCH(int, blockPoints);
    // A window at the edge of the set: points finish after very different numbers of passes.
    std::vector<double> re, im;
    // The points step 5e-6 apart on a grid 151 wide, and i / 151 moves to the next row.
    for (int i = 0; i < count; ++i) {
        re.push_back(-0.7454 + (i % 151) * 5e-6);
        im.push_back(0.1130 + (i / 151) * 5e-6);
    }
    const auto size = static_cast<std::size_t>(count);
    const auto block = static_cast<std::size_t>(blockPoints);
    std::vector<std::size_t> expected;
    // One index for each block that starts before count, which is ceil(count / blockPoints)
    // indices counting up from 0.
    for (std::size_t b = 0; b * block < size; ++b) {
        expected.push_back(b);
    }
    for (const FieldKernel& kernel : SupportedKernels()) {
        // Each kernel gets fresh outcome buffers with passes at -1, so that BlockLog can tell
        // which points have been written.
        std::vector<double> passes(size, -1.0), magnitude(size);
        BlockLog log(block, size, passes);
        kernel.iterate(re.data(), im.data(), size, 120, passes.data(), magnitude.data(), log);
        QVERIFY2(log.order == expected, kernel.name);
        QVERIFY2(log.complete, kernel.name);
        // Quality 0 makes no pass, and still reports every block.
        BlockLog none(block, size, passes);
        kernel.iterate(re.data(), im.data(), size, 0, passes.data(), magnitude.data(), none);
        QVERIFY2(none.order == expected, kernel.name);
    }
}

// While the field is made, each block of rows is stored before it is told, and no later row is.
void TestField::rowsStoredBlockByBlock()
{
    // -7 is never a height, so a cell still holding it has not been stored.
    constexpr int32_t kUnset = -7;
    for (const FieldKernel& kernel : SupportedKernels()) {
        ViewState state;
        state.Quality = 120;
        state.LinearMode = kTrue16;
        state.HeightField.cells.fill(kUnset);
        std::vector<int> told;
        bool inOrder = true;
        // Blocks of 6 rows, with the kernel named explicitly; the callback receives the number of
        // rows stored so far.
        SampleField(
            state, 6,
            [&](int rows) {
                told.push_back(rows);
                for (int y = 0; y <= 150; ++y) {
                    for (int x = 0; x <= 150; ++x) {
                        // At each report, every row below rows must be stored and every later
                        // sampled row must still be unset.
                        inOrder = inOrder && (state.HeightField(x, y) != kUnset) == (y < rows);
                    }
                }
            },
            kernel);
        std::vector<int> expected;
        // The 25 full blocks report 6, 12, ..., 150.
        for (int n = 1; n <= 25; ++n) {
            expected.push_back(6 * n);
        }
        expected.push_back(151); // the last block holds row 150 alone
        QVERIFY2(told == expected, kernel.name);
        QVERIFY2(inOrder, kernel.name);
    }
}

QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
