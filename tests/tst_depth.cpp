#include <QTest>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "depth.h"
#include "sanitizers.h"

// Depth and relief: deep escape records against the escape rule written out here, the relief
// rule's promises, automatic depth, and the field as CSV.
namespace {

constexpr int kSide = 151;
constexpr std::size_t kCount = std::size_t{kSide} * kSide;
constexpr double kSeahorseRe = -0.743643887037151;
constexpr double kSeahorseIm = 0.131825904205330;

// The escape rule written out plainly: z <- z^2 + c from z = 0, at most `limit` passes, and
// before each pass the test |z|^2 >= 10000 (none after the last). The same double operations
// in the same order as the rule states them, nothing of the code under test.
struct Plain {
    double passes;
    double magnitude;
};

Plain PlainEscape(double re, double im, long limit)
{
    double x = 0.0;
    double y = 0.0;
    long n = 0;
    while (n < limit) {
        if (x * x + y * y >= 10000.0) {
            break;
        }
        const double nextX = x * x - y * y + re;
        const double nextY = 2.0 * x * y + im;
        x = nextX;
        y = nextY;
        ++n;
    }
    return {static_cast<double>(n), x * x + y * y};
}

// The same in long double: passes only, to see that the doubles do not drift.
long LongDoubleEscape(long double re, long double im, long limit)
{
    long double x = 0.0L;
    long double y = 0.0L;
    long n = 0;
    while (n < limit && x * x + y * y < 10000.0L) {
        const long double nextX = x * x - y * y + re;
        y = 2.0L * x * y + im;
        x = nextX;
        ++n;
    }
    return n;
}

// mu = n + 1 - log2(ln|z| / ln 100), in long double.
long double LongDoubleSmooth(double passes, double magnitude)
{
    const long double modulus = std::sqrt(static_cast<long double>(magnitude));
    return passes + 1.0L - std::log2(std::log(modulus) / std::log(100.0L));
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sample i of an axis as the program places it: step = real extent / 151 for both axes.
double Position(double first, double reMin, double reMax, int i)
{
    return first + i * ((reMax - reMin) / 151);
}

// A field made by hand from smooth values: escaping samples get mu (and n and |z|^2 that give
// it), the others the limit.
DepthField FieldOf(const std::function<double(int x, int y)>& mu, int32_t limit = 1000)
{
    DepthField field;
    field.limit = limit;
    field.records.resize(kCount);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            EscapeRecord& record = field.records[static_cast<std::size_t>(x + kSide * y)];
            const double value = mu(x, y);
            if (std::isnan(value)) {
                record = {static_cast<double>(limit), 1.0, false,
                          std::numeric_limits<double>::quiet_NaN()};
            } else {
                const double n = std::floor(value);
                record = {n, std::exp(std::log(10000.0) * std::exp2(n + 1.0 - value)), true, value};
            }
        }
    }
    return field;
}

constexpr double kInside = std::numeric_limits<double>::quiet_NaN();

// The fields the relief rule is held to, by name.
DepthField ReliefField(const QString& kind)
{
    if (kind == "flat at the limit") {
        return FieldOf([](int, int) { return kInside; });
    }
    if (kind == "half escaping") {
        return FieldOf([](int x, int y) { return x < 75 ? 3.0 + 0.5 * x + 0.3 * y : kInside; });
    }
    if (kind == "a ridge") {
        return FieldOf(
            [](int x, int) { return 20.0 + 200.0 * std::exp(-std::pow((x - 75) / 6.0, 2)); });
    }
    if (kind == "a ridge beside the set") {
        return FieldOf([](int x, int) {
            return x >= 100 && x < 110 ? kInside
                                       : 20.0 + 200.0 * std::exp(-std::pow((x - 75) / 6.0, 2));
        });
    }
    if (kind == "narrow: mu spans 0.5, set along the top") {
        return FieldOf([](int x, int y) { return y > 140 ? kInside : 40.0 + 0.5 * x / 150.0; });
    }
    if (kind == "narrow: mu spans 0.001") {
        return FieldOf([](int x, int y) { return 7.0 + 0.001 * (x + y) / 300.0; });
    }
    if (kind == "narrow: mu spans 12") {
        return FieldOf([](int x, int) { return 50.0 + 12.0 * x / 150.0; });
    }
    if (kind == "just wide: mu spans 14") {
        return FieldOf([](int x, int) { return 50.0 + 14.0 * x / 150.0; });
    }
    if (kind == "neighbours 0.99 apart") {
        return FieldOf([](int x, int) { return 10.0 + 0.99 * x; });
    }
    if (kind == "one high outlier") {
        return FieldOf(
            [](int x, int y) { return x == 75 && y == 75 ? 1e5 : 10.0 + 30.0 * x / 150.0; });
    }
    if (kind == "one low outlier") {
        return FieldOf(
            [](int x, int y) { return x == 0 && y == 0 ? -50.0 : 10.0 + 30.0 * x / 150.0; });
    }
    if (kind == "heavy tail") {
        return FieldOf([](int x, int y) { return 5.0 + 1e4 * std::pow((x + y) / 300.0, 12); });
    }
    if (kind == "one escaping sample") {
        return FieldOf([](int x, int y) { return x == 3 && y == 4 ? 17.5 : kInside; });
    }
    if (kind == "two values 0.3 apart, set beside") {
        return FieldOf([](int x, int) { return x < 50 ? 20.0 : x < 100 ? 20.3 : kInside; });
    }
    if (kind == "start window -2..2 at 120") {
        return *SampleDepthField({-2.0, -2.0, 2.0}, 120);
    }
    if (kind == "start window -2..2 at 20") {
        return *SampleDepthField({-2.0, -2.0, 2.0}, 20);
    }
    if (kind == "Seahorse Valley, width 1e-9, at 3840") {
        return *SampleDepthField(CentredWindow(kSeahorseRe, kSeahorseIm, 1e-9), 3840);
    }
    if (kind == "Seahorse Valley, width 1e-6, at 2000") {
        return *SampleDepthField(CentredWindow(kSeahorseRe, kSeahorseIm, 1e-6), 2000);
    }
    qFatal("no field %s", qPrintable(kind));
}

// The smooth values of a field's escaping samples, lowest first, with their heights.
std::vector<std::pair<double, int32_t>> EscapingByMu(const DepthField& field,
                                                     const std::vector<int32_t>& heights)
{
    std::vector<std::pair<double, int32_t>> escaping;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (field.records[i].escaped) {
            escaping.emplace_back(field.records[i].smooth, heights[i]);
        }
    }
    std::sort(escaping.begin(), escaping.end());
    return escaping;
}

// Reads one CSV field as a double, the whole text or fail.
bool ReadDouble(const std::string& text, double& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::vector<std::string> SplitCommas(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    for (;;) {
        const auto comma = line.find(',', from);
        fields.push_back(line.substr(from, comma - from));
        if (comma == std::string::npos) {
            return fields;
        }
        from = comma + 1;
    }
}

// A kernel that counts the passes it makes: the shipped one, told where each point stands.
std::atomic<int64_t> passesCounted{0};

void CountingResume(const double* re, const double* im, std::size_t count, int32_t limit,
                    double* passes, double* orbitX, double* orbitY, double* magnitude,
                    FinishedBlocks& blocks)
{
    const double before = std::accumulate(passes, passes + count, 0.0);
    BestKernel().resume(re, im, count, limit, passes, orbitX, orbitY, magnitude, blocks);
    passesCounted += static_cast<int64_t>(std::accumulate(passes, passes + count, 0.0) - before);
}

const FieldKernel kCounting{"counting", nullptr, nullptr, CountingResume};

} // namespace

class TestDepth : public QObject {
    Q_OBJECT

private slots:
    void escapeCounts_data();
    void escapeCounts();
    void recordsMatchIterate_data();
    void recordsMatchIterate();
    void kernelsResume_data();
    void kernelsResume();
    void threadsAndKernelsAgree();
    void progressAndCancel();
    void reliefProperties_data();
    void reliefProperties();
    void reliefInTheHeightGrid();
    void automaticDepth_data();
    void automaticDepth();
    void automaticDepthProgress();
    void automaticDepthKeepsToItsBudget();
    void csvReadsBack_data();
    void csvReadsBack();
};

// Single points at deep limits: the record of each kernel, from z = 0 and resumed halfway, and
// of a field that holds the point as sample (0, 0), against the rule written out here.
void TestDepth::escapeCounts_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::addColumn<int>("limit");
    QTest::addColumn<double>("width"); // of a window whose sample (0, 0) is the point; 0: none
    QTest::addColumn<int>("drift");    // how far the long double count may lie
    QTest::addColumn<bool>("escapes");

    const double cusp6 = 0.25 + 1e-6;   // escapes after 3142 passes, slowly past z = 1/2
    const double cusp8 = 0.25 + 1e-8;   // after 31417
    const double cusp10 = 0.25 + 1e-10; // after 314160
    QTest::newRow("0.25 + 1e-6 at 1,000: not yet") << cusp6 << 0.0 << 1000 << 1.0 << 0 << false;
    QTest::newRow("0.25 + 1e-6 at 10,000: 3142") << cusp6 << 0.0 << 10000 << 1.0 << 0 << true;
    QTest::newRow("0.25 + 1e-6 at 3141: not yet") << cusp6 << 0.0 << 3141 << 1.0 << 0 << false;
    QTest::newRow("0.25 + 1e-6 at 3142: escapes in the last pass")
        << cusp6 << 0.0 << 3142 << 1.0 << 0 << true;
    QTest::newRow("0.25 + 1e-8 at 10,000: not yet") << cusp8 << 0.0 << 10000 << 1.0 << 0 << false;
    QTest::newRow("0.25 + 1e-8 at 100,000: 31417") << cusp8 << 0.0 << 100000 << 1.0 << 0 << true;
    QTest::newRow("0.25 + 1e-10 at 100,000: not yet")
        << cusp10 << 0.0 << 100000 << 1.0 << 0 << false;
    QTest::newRow("0.25 + 1e-10 at 1,000,000: 314160")
        << cusp10 << 0.0 << 1000000 << 1.0 << 0 << true;
    QTest::newRow("-0.75 + 1e-3 i at 1,000: not yet")
        << -0.75 << 1e-3 << 1000 << 1e-3 << 0 << false;
    QTest::newRow("-0.75 + 1e-3 i at 10,000: 3146") << -0.75 << 1e-3 << 10000 << 1e-3 << 0 << true;
    QTest::newRow("-0.75 + 1e-4 i at 10,000: not yet")
        << -0.75 << 1e-4 << 10000 << 0.0 << 0 << false;
    QTest::newRow("-0.75 + 1e-4 i at 100,000: 31420")
        << -0.75 << 1e-4 << 100000 << 0.0 << 0 << true;
    QTest::newRow("-0.75 + 1e-5 i at 1,000,000: 314163")
        << -0.75 << 1e-5 << 1000000 << 0.0 << 0 << true;
    // A chaotic orbit: long double parts from double by a pass.
    QTest::newRow("Seahorse Valley centre at 1,000: not yet")
        << kSeahorseRe << kSeahorseIm << 1000 << 1e-3 << 0 << false;
    QTest::newRow("Seahorse Valley centre at 10,000: 3089")
        << kSeahorseRe << kSeahorseIm << 10000 << 1e-3 << 2 << true;
    QTest::newRow("-2 at 1,000,000: z stays at 2") << -2.0 << 0.0 << 1000000 << -1.0 << 0 << false;
    QTest::newRow("i at 100,000: a cycle through -1 + i, -i")
        << 0.0 << 1.0 << 100000 << 1.0 << 0 << false;
    QTest::newRow("0 at 1,000,000") << 0.0 << 0.0 << 1000000 << 0.0 << 0 << false;
    QTest::newRow("0 at 1,000 in a field") << 0.0 << 0.0 << 1000 << 0.1 << 0 << false;
    QTest::newRow("0.26 at 20: not yet") << 0.26 << 0.0 << 20 << 1.0 << 0 << false;
    QTest::newRow("0.26 at 120: 32") << 0.26 << 0.0 << 120 << 1.0 << 0 << true;
    QTest::newRow("100 at 1,000: exactly on the bailout")
        << 100.0 << 0.0 << 1000 << 1.0 << 0 << true;
    QTest::newRow("-1.25 - 1e-7 at 100,000: inside a bulb")
        << -1.25 - 1e-7 << 0.0 << 100000 << 0.0 << 0 << false;
}

void TestDepth::escapeCounts()
{
    QFETCH(double, re);
    QFETCH(double, im);
    QFETCH(int, limit);
    QFETCH(double, width);
    QFETCH(int, drift);
    QFETCH(bool, escapes);
    if (limit >= 1000000) {
        SKIP_UNDER_SANITIZERS("the limits of 1,000,000 are checked in the plain suite");
    }
    const Plain want = PlainEscape(re, im, limit);
    QCOMPARE(want.magnitude >= 10000.0, escapes); // the row says what it tests
    const long longDouble = LongDoubleEscape(re, im, limit);
    QVERIFY2(
        std::abs(longDouble - static_cast<long>(want.passes)) <= drift,
        qPrintable(QStringLiteral("long double %1, double %2").arg(longDouble).arg(want.passes)));

    auto check = [&](const char* what, double passes, double magnitude) {
        QVERIFY2(SameBits(passes, want.passes) && SameBits(magnitude, want.magnitude),
                 qPrintable(QStringLiteral("%1: n %2 |z|^2 %3, want n %4 |z|^2 %5")
                                .arg(what)
                                .arg(passes)
                                .arg(magnitude, 0, 'a')
                                .arg(want.passes)
                                .arg(want.magnitude, 0, 'a')));
    };
    const Escape reference = Iterate(re, im, limit);
    check("Iterate", reference.passes, reference.magnitude);

    // Every kernel, from z = 0 and in two legs, the second from where the first stopped.
    for (const FieldKernel& kernel : SupportedKernels()) {
        AllAtOnce blocks;
        double passes = 0.0, x = 0.0, y = 0.0, magnitude = -1.0;
        kernel.resume(&re, &im, 1, limit, &passes, &x, &y, &magnitude, blocks);
        check(kernel.name, passes, magnitude);
        passes = x = y = 0.0;
        kernel.resume(&re, &im, 1, limit / 3, &passes, &x, &y, &magnitude, blocks);
        if (magnitude < kBailout) {
            QCOMPARE(passes, double(limit / 3));
            kernel.resume(&re, &im, 1, limit, &passes, &x, &y, &magnitude, blocks);
        }
        check(QByteArray(kernel.name).append(" resumed").constData(), passes, magnitude);
    }

    // The record, and the field that holds the point.
    const EscapeRecord record = RecordOf({want.passes, want.magnitude});
    QCOMPARE(record.escaped, escapes);
    if (escapes) {
        const long double mu = LongDoubleSmooth(want.passes, want.magnitude);
        QVERIFY2(std::fabs(record.smooth - static_cast<double>(mu)) <= 1e-12 * std::fabs(mu),
                 qPrintable(QString::number(record.smooth, 'g', 17)));
        // |c| <= 100, so |z|^2 < (100 + 100^2)^2 at the escape: mu lies in (n - 0.01, n + 1].
        QVERIFY(record.smooth > want.passes - 0.01 && record.smooth <= want.passes + 1.0);
    } else {
        QVERIFY(std::isnan(record.smooth));
    }
    if (width != 0.0) {
        const std::optional<DepthField> field = SampleDepthField({re, im, re + width}, limit);
        QVERIFY(field);
        QCOMPARE(field->limit, limit);
        check("field", field->At(0, 0).passes, field->At(0, 0).magnitude);
        QCOMPARE(field->At(0, 0).escaped, escapes);
        QVERIFY(SameBits(field->At(0, 0).smooth, record.smooth) ||
                (std::isnan(field->At(0, 0).smooth) && std::isnan(record.smooth)));
    }
}

// At the panel's limits a deep field is the shallow one: every sample's n and |z|^2 are
// Iterate()'s to the bit, at every limit up to 130.
void TestDepth::recordsMatchIterate_data()
{
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("reMax");
    QTest::newRow("start window") << -2.0 << -2.0 << 2.0;
    QTest::newRow("zoomed edge") << -0.7454 << 0.1130 << -0.7446;
    QTest::newRow("Seahorse Valley, 1e-3")
        << kSeahorseRe - 5e-4 << kSeahorseIm - 5e-4 << kSeahorseRe + 5e-4;
    QTest::newRow("one point on the bailout: 100") << 100.0 << 0.0 << 100.0;
    QTest::newRow("far out, |c| ~ 1e300, |z|^2 overflows") << 1e300 << 1e300 << 1.1e300;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 1.0;
}

void TestDepth::recordsMatchIterate()
{
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, reMax);
    for (int limit = 1; limit <= 130; limit += (limit < 20 ? 1 : 10)) {
        const std::optional<DepthField> field = SampleDepthField({reMin, imMin, reMax}, limit);
        QVERIFY(field);
        QCOMPARE(field->records.size(), kCount);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double re = Position(reMin, reMin, reMax, x);
                const double im = Position(imMin, reMin, reMax, y);
                const Escape want = Iterate(re, im, static_cast<int16_t>(limit));
                const EscapeRecord& got = field->At(x, y);
                if (!SameBits(got.passes, want.passes) ||
                    !SameBits(got.magnitude, want.magnitude) ||
                    got.escaped != (want.magnitude >= 10000.0) ||
                    (got.escaped ? !std::isfinite(got.smooth) : !std::isnan(got.smooth))) {
                    QFAIL(qPrintable(QStringLiteral("limit %1, sample (%2, %3): n %4 |z|^2 %5 "
                                                    "escaped %6 mu %7; Iterate n %8 |z|^2 %9")
                                         .arg(limit)
                                         .arg(x)
                                         .arg(y)
                                         .arg(got.passes)
                                         .arg(got.magnitude, 0, 'a')
                                         .arg(got.escaped)
                                         .arg(got.smooth)
                                         .arg(want.passes)
                                         .arg(want.magnitude, 0, 'a')));
                }
            }
        }
    }
}

// Every kernel resumes as the rule goes on: points taken on in legs (some escaping in between
// and not taken further) end as one run to the last limit would, at any offset in the lanes.
void TestDepth::kernelsResume_data()
{
    QTest::addColumn<double>("width");
    QTest::newRow("Seahorse Valley, 1e-6: most stay inside") << 1e-6;
    QTest::newRow("Seahorse Valley, 1e-3: most escape between legs") << 1e-3;
}

void TestDepth::kernelsResume()
{
    QFETCH(double, width);
    const PlaneWindow window = CentredWindow(kSeahorseRe, kSeahorseIm, width);
    std::vector<double> re, im;
    for (int y = 0; y < kSide; y += 5) {
        for (int x = 0; x < kSide; ++x) {
            re.push_back(Position(window.reMin, window.reMin, window.reMax, x));
            im.push_back(Position(window.imMin, window.reMin, window.reMax, y));
        }
    }
    const std::vector<int> legs{1, 50, 120, 1000, 5000};
    std::vector<Plain> want;
    for (std::size_t i = 0; i < re.size(); ++i) {
        want.push_back(PlainEscape(re[i], im[i], legs.back()));
    }
    for (const FieldKernel& kernel : SupportedKernels()) {
        for (std::size_t first : {std::size_t{0}, std::size_t{7}}) {
            // The points still going, by their index.
            std::vector<std::size_t> going(re.size() - first);
            std::iota(going.begin(), going.end(), first);
            std::vector<double> passes(re.size()), x(re.size()), y(re.size()), magnitude(re.size());
            for (const int limit : legs) {
                std::vector<double> cr, ci, n, zx, zy, m;
                for (const std::size_t i : going) {
                    cr.push_back(re[i]);
                    ci.push_back(im[i]);
                    n.push_back(passes[i]);
                    zx.push_back(x[i]);
                    zy.push_back(y[i]);
                }
                m.resize(going.size());
                AllAtOnce blocks;
                kernel.resume(cr.data(), ci.data(), going.size(), limit, n.data(), zx.data(),
                              zy.data(), m.data(), blocks);
                std::vector<std::size_t> still;
                for (std::size_t k = 0; k < going.size(); ++k) {
                    const std::size_t i = going[k];
                    passes[i] = n[k];
                    x[i] = zx[k];
                    y[i] = zy[k];
                    magnitude[i] = m[k];
                    if (m[k] < 10000.0) {
                        QCOMPARE(n[k], double(limit));
                        still.push_back(i);
                    }
                }
                going = still;
            }
            for (std::size_t i = first; i < re.size(); ++i) {
                if (!SameBits(passes[i], want[i].passes) ||
                    !SameBits(magnitude[i], want[i].magnitude)) {
                    QFAIL(qPrintable(QStringLiteral("%1 from %2, point %3: n %4 |z|^2 %5, want "
                                                    "n %6 |z|^2 %7")
                                         .arg(kernel.name)
                                         .arg(first)
                                         .arg(i)
                                         .arg(passes[i])
                                         .arg(magnitude[i], 0, 'a')
                                         .arg(want[i].passes)
                                         .arg(want[i].magnitude, 0, 'a')));
                }
            }
        }
    }
}

// The records do not depend on how many threads share the rows, nor on the kernel.
void TestDepth::threadsAndKernelsAgree()
{
    const PlaneWindow window = CentredWindow(kSeahorseRe, kSeahorseIm, 1e-6);
    const std::optional<DepthField> one = SampleDepthField(window, 2000, {}, 1, ScalarKernel());
    QVERIFY(one);
    int escaping = 0;
    for (const EscapeRecord& record : one->records) {
        escaping += record.escaped ? 1 : 0;
    }
    QVERIFY(escaping > 1000 && escaping < 20000); // both kinds, to tell samples apart
    QCOMPARE(one->Escaping(), escaping);
    for (const FieldKernel& kernel : SupportedKernels()) {
        for (int threads : {1, 2, 3, 7}) {
            const std::optional<DepthField> other =
                SampleDepthField(window, 2000, {}, threads, kernel);
            QVERIFY(other);
            for (std::size_t i = 0; i < kCount; ++i) {
                const EscapeRecord& a = one->records[i];
                const EscapeRecord& b = other->records[i];
                if (!SameBits(a.passes, b.passes) || !SameBits(a.magnitude, b.magnitude) ||
                    a.escaped != b.escaped || !(SameBits(a.smooth, b.smooth) || !a.escaped)) {
                    QFAIL(qPrintable(QStringLiteral("%1, %2 threads: sample %3 differs")
                                         .arg(kernel.name)
                                         .arg(threads)
                                         .arg(i)));
                }
            }
        }
    }
}

// Progress is told on the calling thread, from 0 to 151 rows, never going back; a callback
// that answers false cancels.
void TestDepth::progressAndCancel()
{
    const PlaneWindow window = CentredWindow(kSeahorseRe, kSeahorseIm, 1e-6);
    const auto caller = std::this_thread::get_id();
    std::vector<std::pair<int32_t, int>> told;
    bool onCaller = true;
    QVERIFY(SampleDepthField(window, 3000, [&](int32_t limit, int rows) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        told.emplace_back(limit, rows);
        return true;
    }));
    QVERIFY(onCaller);
    QVERIFY(told.size() >= 2);
    QCOMPARE(told.front(), std::make_pair(int32_t{3000}, 0));
    QCOMPARE(told.back(), std::make_pair(int32_t{3000}, 151));
    for (std::size_t i = 1; i < told.size(); ++i) {
        QVERIFY(told[i].second > told[i - 1].second);
    }

    // Cancelled at once.
    int calls = 0;
    QVERIFY(!SampleDepthField(window, 100000, [&](int32_t, int) { return ++calls < 1; }));
    QCOMPARE(calls, 1);
}

// The relief rule's promises on windows of every shape: heights never fall as mu grows,
// escaping samples lie within 30..245 and the others at 250, a window with both kinds uses at
// least 80% of 0..255, and neighbours less than 1 apart in mu are less than a tenth of the
// relief's range (215 / 10) apart in height: no terraces.
void TestDepth::reliefProperties_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("top");      // the highest escaping height; -1: none escapes
    QTest::addColumn<int>("bulkSpan"); // the least span of the middle 98% of escaping heights
    QTest::newRow("flat at the limit") << "flat at the limit" << -1 << 0;
    QTest::newRow("half escaping") << "half escaping" << 245 << 150;
    QTest::newRow("a ridge") << "a ridge" << 245 << 0;
    QTest::newRow("a ridge beside the set") << "a ridge beside the set" << 245 << 0;
    // 30 + 16 * 0.5 = 38, 30 + 16 * 0.001 = 30.016, 30 + 16 * 12 = 222
    QTest::newRow("narrow: mu spans 0.5, set along the top")
        << "narrow: mu spans 0.5, set along the top" << 38 << 7;
    QTest::newRow("narrow: mu spans 0.001") << "narrow: mu spans 0.001" << 30 << 0;
    QTest::newRow("narrow: mu spans 12") << "narrow: mu spans 12" << 222 << 180;
    QTest::newRow("just wide: mu spans 14") << "just wide: mu spans 14" << 245 << 200;
    QTest::newRow("neighbours 0.99 apart") << "neighbours 0.99 apart" << 245 << 200;
    QTest::newRow("one high outlier") << "one high outlier" << 245 << 200;
    QTest::newRow("one low outlier") << "one low outlier" << 245 << 200;
    QTest::newRow("heavy tail") << "heavy tail" << 245 << 100;
    QTest::newRow("one escaping sample") << "one escaping sample" << 30 << 0;
    // 30 + 16 * 0.3 = 34.8
    QTest::newRow("two values 0.3 apart, set beside")
        << "two values 0.3 apart, set beside" << 35 << 4;
    QTest::newRow("start window -2..2 at 120") << "start window -2..2 at 120" << 245 << 100;
    QTest::newRow("start window -2..2 at 20") << "start window -2..2 at 20" << 245 << 100;
    QTest::newRow("Seahorse Valley, width 1e-9, at 3840")
        << "Seahorse Valley, width 1e-9, at 3840" << 245 << 100;
    QTest::newRow("Seahorse Valley, width 1e-6, at 2000")
        << "Seahorse Valley, width 1e-6, at 2000" << 245 << 100;
}

void TestDepth::reliefProperties()
{
    QFETCH(QString, kind);
    QFETCH(int, top);
    QFETCH(int, bulkSpan);
    const DepthField field = ReliefField(kind);
    const std::vector<int32_t> heights = ReliefHeights(field);
    QCOMPARE(heights.size(), kCount);
    const auto escaping = EscapingByMu(field, heights);
    const bool anyInside = escaping.size() < kCount;

    // 1. A window with both kinds uses at least 80% of 0..255.
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    if (anyInside && !escaping.empty()) {
        QVERIFY2(*high - *low >= 204, qPrintable(QStringLiteral("%1..%2").arg(*low).arg(*high)));
    }
    // 2. Monotonic: a larger mu never stands lower, equal mu stand equally high.
    for (std::size_t k = 1; k < escaping.size(); ++k) {
        QVERIFY2(escaping[k].second >= escaping[k - 1].second &&
                     (escaping[k].first != escaping[k - 1].first ||
                      escaping[k].second == escaping[k - 1].second),
                 qPrintable(QStringLiteral("mu %1 at %2, mu %3 at %4")
                                .arg(escaping[k - 1].first, 0, 'g', 17)
                                .arg(escaping[k - 1].second)
                                .arg(escaping[k].first, 0, 'g', 17)
                                .arg(escaping[k].second)));
    }
    // 3. No terraces, across every neighbour: beside, above and diagonal.
    int close = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::size_t a = static_cast<std::size_t>(x + kSide * y);
            for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
                if (x + dx < 0 || x + dx >= kSide || y + dy >= kSide) {
                    continue;
                }
                const std::size_t b = static_cast<std::size_t>(x + dx + kSide * (y + dy));
                const EscapeRecord& ra = field.records[a];
                const EscapeRecord& rb = field.records[b];
                if (!ra.escaped || !rb.escaped || !(std::fabs(ra.smooth - rb.smooth) < 1.0)) {
                    continue;
                }
                ++close;
                if (!(std::abs(heights[a] - heights[b]) < 215.0 / 10.0)) {
                    QFAIL(qPrintable(QStringLiteral("a terrace at (%1, %2): mu %3 and %4, "
                                                    "heights %5 and %6")
                                         .arg(x)
                                         .arg(y)
                                         .arg(ra.smooth, 0, 'g', 17)
                                         .arg(rb.smooth, 0, 'g', 17)
                                         .arg(heights[a])
                                         .arg(heights[b])));
                }
            }
        }
    }
    QVERIFY(escaping.size() <= 1 || close > 0); // the check met some neighbours

    // The rule's own figures: escaping samples within 30..245, the earliest at 30, the others
    // at 250; the top and the span of the middle 98% that the row expects.
    for (std::size_t i = 0; i < kCount; ++i) {
        if (field.records[i].escaped) {
            QVERIFY2(heights[i] >= 30 && heights[i] <= 245,
                     qPrintable(QString::number(heights[i])));
        } else {
            QCOMPARE(heights[i], 250);
        }
    }
    if (top < 0) {
        QVERIFY(escaping.empty());
    } else {
        QVERIFY(!escaping.empty());
        QCOMPARE(escaping.front().second, 30);
        QCOMPARE(escaping.back().second, top);
        const std::size_t cut = escaping.size() / 100;
        const int span = escaping[escaping.size() - 1 - cut].second - escaping[cut].second;
        QVERIFY2(span >= bulkSpan, qPrintable(QString::number(span)));
    }
}

// The relief goes to the grid the landscape is drawn from, cell (x, y) for sample (x, y), and
// the grid's unwritten edge stays 0; the view state's window is the one sampled.
void TestDepth::reliefInTheHeightGrid()
{
    ViewState state;
    state.ReMin = kSeahorseRe - 5e-7;
    state.ImMin = kSeahorseIm - 5e-7;
    state.ReMax = kSeahorseRe + 5e-7;
    const PlaneWindow window = PlaneWindow::Of(state);
    QVERIFY(SameBits(window.reMin, state.ReMin) && SameBits(window.imMin, state.ImMin) &&
            SameBits(window.reMax, state.ReMax));
    const std::optional<DepthField> field = SampleDepthField(window, 1000);
    QVERIFY(field);
    const std::vector<int32_t> heights = ReliefHeights(*field);
    StoreRelief(*field, state.HeightField);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            QCOMPARE(state.HeightField(x, y), heights[static_cast<std::size_t>(x + kSide * y)]);
        }
    }
    for (int i = 0; i <= kSide; ++i) {
        QCOMPARE(state.HeightField(kSide, i), 0);
        QCOMPARE(state.HeightField(i, kSide), 0);
    }
    QVERIFY(*std::min_element(heights.begin(), heights.end()) == 30 &&
            *std::max_element(heights.begin(), heights.end()) == 250); // both kinds, not flat
}

// Automatic depth at the Seahorse Valley. The limit doubles from 120 and stops at the first
// doubling that settled; the field is the one SampleDepthField gives at that limit; what does
// not escape there is inside: every 29th such sample is iterated here up to 1,000,000 passes,
// and those that escape stand for fewer than 1% of the window. At width 1e-6 74% of the window lies
// in a component of the set (bounded orbits; at 1,000,000 passes |z|^2 is about 0.57), so only
// about 26% can ever escape.
void TestDepth::automaticDepth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("leastEscaping"); // share of the samples
    QTest::newRow("1e-3") << 1e-3 << 0.99;
    QTest::newRow("1e-6") << 1e-6 << 0.25;
    QTest::newRow("1e-9") << 1e-9 << 0.99;
    QTest::newRow("1e-13") << 1e-13 << 0.99;
}

void TestDepth::automaticDepth()
{
    QFETCH(double, width);
    QFETCH(double, leastEscaping);
    if (leastEscaping < 0.5) {
        SKIP_UNDER_SANITIZERS("the window that stays mostly inside (2e9 passes) is checked in "
                              "the plain suite");
    }
    const PlaneWindow window = CentredWindow(kSeahorseRe, kSeahorseIm, width);
    const std::optional<DepthChoice> choice = ChooseDepth(window);
    QVERIFY(choice);
    const DepthField& field = choice->field;
    const int32_t limit = field.limit;
    auto escapingBy = [&](double passes) {
        return std::count_if(
            field.records.begin(), field.records.end(),
            [&](const EscapeRecord& r) { return r.escaped && r.passes <= passes; });
    };
    const auto escaping = escapingBy(limit);
    qInfo("width %g: limit %d, %.1f%% escape, %lld passes", width, limit,
          100.0 * static_cast<double>(escaping) / kCount, static_cast<long long>(choice->passes));
    QVERIFY2(escaping >= leastEscaping * kCount, qPrintable(QString::number(escaping)));

    // What stays inside is inside.
    int looked = 0, escapedLater = 0, inside = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (field.At(x, y).escaped || inside++ % 29 != 0) {
                continue;
            }
            ++looked;
            const double re = Position(window.reMin, window.reMin, window.reMax, x);
            const double im = Position(window.imMin, window.reMin, window.reMax, y);
            escapedLater += PlainEscape(re, im, kDepthLimitMax).magnitude >= 10000.0 ? 1 : 0;
        }
    }
    // Each sample looked at stands for 29: fewer than 1% of the window escapes only later.
    QVERIFY2(escapedLater * 29 < 0.01 * kCount,
             qPrintable(QStringLiteral("%1 of %2").arg(escapedLater).arg(looked)));

    // The relief of both kinds uses at least 80% of the heights.
    const std::vector<int32_t> heights = ReliefHeights(field);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    QVERIFY2(*high - *low >= 204, qPrintable(QStringLiteral("%1..%2").arg(*low).arg(*high)));

    // The rule: 120 * 2^k, the last doubling settled and the one before did not.
    QVERIFY(choice->settled);
    int32_t doubled = kAutoDepthStart;
    while (doubled < limit) {
        doubled *= 2;
    }
    QCOMPARE(limit, doubled);
    QVERIFY(limit > kAutoDepthStart);
    const auto lastDoubling = escaping - escapingBy(limit / 2);
    QVERIFY2(lastDoubling < 0.001 * kCount && lastDoubling < 0.01 * escaping,
             qPrintable(QString::number(lastDoubling)));
    const auto doublingBefore = escapingBy(limit / 2) - escapingBy(limit / 4);
    QVERIFY2(limit / 2 == kAutoDepthStart || doublingBefore >= 0.001 * kCount ||
                 doublingBefore >= 0.01 * escapingBy(limit / 2),
             qPrintable(QString::number(doublingBefore)));

    // The very field of the chosen limit, computed once.
    const std::optional<DepthField> direct = SampleDepthField(window, limit);
    QVERIFY(direct);
    for (std::size_t i = 0; i < kCount; ++i) {
        QVERIFY(SameBits(field.records[i].passes, direct->records[i].passes));
        QVERIFY(SameBits(field.records[i].magnitude, direct->records[i].magnitude));
    }
}

// Each try of automatic depth is told on the calling thread, from the rows it has no work in
// to all 151, the limits doubling from 120 to the one chosen; a callback that answers false in
// the third try cancels the choice.
void TestDepth::automaticDepthProgress()
{
    // Settles at 1920; in the later tries most rows have no work left.
    const PlaneWindow window = CentredWindow(kSeahorseRe, kSeahorseIm, 1e-3);
    const auto caller = std::this_thread::get_id();
    std::vector<std::pair<int32_t, int>> told;
    bool onCaller = true;
    const std::optional<DepthChoice> choice =
        ChooseDepth(window, kAutoDepthPasses, kDepthLimitMax, [&](int32_t limit, int rows) {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            told.emplace_back(limit, rows);
            return true;
        });
    QVERIFY(choice);
    QCOMPARE(choice->field.limit, 1920);
    QVERIFY(onCaller);
    std::vector<int32_t> limits;
    for (std::size_t i = 0; i < told.size(); ++i) {
        if (i == 0 || told[i].first != told[i - 1].first) {
            limits.push_back(told[i].first);
            QVERIFY(i == 0 || told[i - 1].second == 151);
        } else {
            QVERIFY(told[i].second > told[i - 1].second);
        }
    }
    QCOMPARE(told.back().second, 151);
    QVERIFY(told.back().first == 1920 && told[told.size() - 2].first == 1920);
    QVERIFY(std::find(told.begin(), told.end(), std::make_pair(int32_t{1920}, 0)) == told.end());
    QCOMPARE(limits.front(), kAutoDepthStart);
    QCOMPARE(limits.back(), choice->field.limit);
    for (std::size_t i = 1; i < limits.size(); ++i) {
        QCOMPARE(limits[i], 2 * limits[i - 1]);
    }

    std::vector<int32_t> seen;
    QVERIFY(!ChooseDepth(window, kAutoDepthPasses, kDepthLimitMax, [&](int32_t limit, int) {
        seen.push_back(limit);
        return limit < 4 * kAutoDepthStart;
    }));
    QCOMPARE(seen.back(), 4 * kAutoDepthStart);
    QCOMPARE(std::count(seen.begin(), seen.end(), 4 * kAutoDepthStart), 1);
}

// A window that is all inside never settles: the passes run out, and every doubling begun fit
// in them; each pass is made once, every try going on where the last stopped; a limit of its
// own stops the choice too.
void TestDepth::automaticDepthKeepsToItsBudget()
{
    const PlaneWindow inside = CentredWindow(-0.1, 0.1, 0.01); // in the main cardioid
    const int64_t budget = 200'000'000;
    passesCounted = 0;
    const std::optional<DepthChoice> choice =
        ChooseDepth(inside, budget, kDepthLimitMax, {}, kDepthThreads, kCounting);
    QVERIFY(choice);
    QCOMPARE(passesCounted.load(), choice->passes);
    QVERIFY(!choice->settled);
    QCOMPARE(choice->field.Escaping(), 0);
    // Every sample runs to the limit: 22801 * limit passes, and the next doubling would not fit.
    const int64_t limit = choice->field.limit;
    QCOMPARE(choice->passes, static_cast<int64_t>(kCount) * limit);
    QVERIFY(choice->passes <= budget);
    QVERIFY(static_cast<int64_t>(kCount) * 2 * limit > budget);
    QCOMPARE(limit, int64_t{7680}); // 22801 * 7680 = 175,111,680; 22801 * 15360 would not fit

    const std::optional<DepthChoice> capped = ChooseDepth(inside, budget, 1000);
    QVERIFY(capped);
    QVERIFY(!capped->settled);
    QCOMPARE(capped->field.limit, 1000); // 120, 240, 480, 960, then the cap
}

// The CSV: the limit, the header, and a line per sample whose positions read back to the very
// doubles sampled, whose escape column is empty exactly where the sample does not escape.
void TestDepth::csvReadsBack_data()
{
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("reMax");
    QTest::addColumn<int>("limit");
    QTest::newRow("start window at 500") << -2.0 << -2.0 << 2.0 << 500;
    QTest::newRow("Seahorse Valley, 1e-6, at 3000")
        << kSeahorseRe - 5e-7 << kSeahorseIm - 5e-7 << kSeahorseRe + 5e-7 << 3000;
    QTest::newRow("Seahorse Valley, 1e-13, at 20000")
        << kSeahorseRe - 5e-14 << kSeahorseIm - 5e-14 << kSeahorseRe + 5e-14 << 20000;
}

void TestDepth::csvReadsBack()
{
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, reMax);
    QFETCH(int, limit);
    const std::optional<DepthField> field = SampleDepthField({reMin, imMin, reMax}, limit);
    QVERIFY(field);
    const std::vector<int32_t> heights = ReliefHeights(*field);
    const std::string csv = DepthCsv(*field);
    QCOMPARE(csv.back(), '\n');
    std::istringstream in(csv);
    std::string line;
    QVERIFY(std::getline(in, line));
    QCOMPARE(QString::fromStdString(line), QStringLiteral("# limit %1").arg(limit));
    QVERIFY(std::getline(in, line));
    QCOMPARE(QString::fromStdString(line), QStringLiteral("row,column,re,im,escape,smooth,height"));
    std::size_t lines = 0;
    int empty = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitCommas(line);
        QCOMPARE(fields.size(), std::size_t{7});
        const int y = static_cast<int>(lines / kSide);
        const int x = static_cast<int>(lines % kSide);
        QCOMPARE(QString::fromStdString(fields[0]), QString::number(y));
        QCOMPARE(QString::fromStdString(fields[1]), QString::number(x));
        double re = 0.0, im = 0.0;
        QVERIFY(ReadDouble(fields[2], re) && ReadDouble(fields[3], im));
        QVERIFY2(SameBits(re, Position(reMin, reMin, reMax, x)), fields[2].c_str());
        QVERIFY2(SameBits(im, Position(imMin, reMin, reMax, y)), fields[3].c_str());
        const EscapeRecord& record = field->At(x, y);
        QCOMPARE(fields[4].empty(), !record.escaped);
        QCOMPARE(fields[5].empty(), !record.escaped);
        if (record.escaped) {
            QCOMPARE(QString::fromStdString(fields[4]), QString::number(record.passes, 'f', 0));
            double smooth = 0.0;
            QVERIFY(ReadDouble(fields[5], smooth));
            QVERIFY(SameBits(smooth, record.smooth));
        } else {
            ++empty;
        }
        QCOMPARE(QString::fromStdString(fields[6]),
                 QString::number(heights[static_cast<std::size_t>(x + kSide * y)]));
        ++lines;
    }
    QCOMPARE(lines, kCount);
    QVERIFY(empty > 0 && empty < static_cast<int>(kCount)); // both kinds were written
}

QTEST_GUILESS_MAIN(TestDepth)
#include "tst_depth.moc"
