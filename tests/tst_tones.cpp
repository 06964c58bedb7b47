#include <QTest>
#include <cmath>
#include <complex>
#include <numbers>

#include "tones.h"

// The landscape's tones as samples: how many, their pitch per height, their pan by x, and the
// limit's timbre, read back from the samples alone as a recording would be.
class TestTones : public QObject {
    Q_OBJECT

private slots:
    void pitchPerHeight_data();
    void pitchPerHeight();
    void aRowIs151TonesIn1Point2Seconds();
    void panFollowsX();
    void theLimitHasATimbreOfItsOwn();
    void rowAndColumnOfTheField();
};

namespace {

using sound::Tone;

// One channel of interleaved stereo samples.
std::vector<double> Channel(const std::vector<float>& samples, int channel)
{
    std::vector<double> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += 2) {
        out.push_back(samples[i]);
    }
    return out;
}

// `signal` under a Hann window.
std::vector<double> Windowed(const std::vector<double>& signal)
{
    std::vector<double> out(signal.size());
    const double n = static_cast<double>(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        out[i] =
            signal[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n));
    }
    return out;
}

// |DFT| of a windowed signal at `hertz` (Goertzel's recurrence).
double Magnitude(const std::vector<double>& windowed, double hertz)
{
    const double w = 2 * std::numbers::pi * hertz / sound::kSampleRate;
    const double coefficient = 2 * std::cos(w);
    double previous = 0.0, before = 0.0;
    for (double x : windowed) {
        const double next = x + coefficient * previous - before;
        before = previous;
        previous = next;
    }
    return std::sqrt(previous * previous + before * before - coefficient * previous * before);
}

// The strongest frequency from 50 to 6000 Hz: in steps narrower than a window's main lobe,
// then to 0.1 Hz around the best.
double Peak(const std::vector<double>& signal)
{
    const std::vector<double> windowed = Windowed(signal);
    const double lobe = 2.0 * sound::kSampleRate / static_cast<double>(signal.size());
    double best = 50.0, most = -1.0;
    for (double f = 50.0; f <= 6000.0; f += lobe / 4) {
        if (const double m = Magnitude(windowed, f); m > most) {
            most = m;
            best = f;
        }
    }
    const double around = best;
    for (double f = around - lobe / 4; f <= around + lobe / 4; f += 0.1) {
        if (const double m = Magnitude(windowed, f); m > most) {
            most = m;
            best = f;
        }
    }
    return best;
}

std::vector<Tone> Flat(int32_t height, bool atLimit = false)
{
    std::vector<Tone> tones;
    for (int x = 0; x < kSamples; ++x) {
        tones.push_back({height, atLimit, static_cast<double>(x) / 150});
    }
    return tones;
}

// The tones heard: runs of sound parted by at least a quarter of a millisecond of silence.
int Heard(const std::vector<double>& left, const std::vector<double>& right)
{
    int tones = 0, quiet = 1000;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::fabs(left[i]) + std::fabs(right[i]) < 1e-6) {
            ++quiet;
        } else {
            if (quiet >= sound::kSampleRate / 4000) {
                ++tones;
            }
            quiet = 0;
        }
    }
    return tones;
}

} // namespace

// A row of one height is one steady pitch: 200 Hz times 2 to the height / 64, within 2 %.
void TestTones::pitchPerHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("hertz");
    QTest::newRow("0") << 0 << 200.0;
    QTest::newRow("64: an octave up") << 64 << 400.0;
    QTest::newRow("100") << 100 << 590.7;
    QTest::newRow("192") << 192 << 1600.0;
    QTest::newRow("255") << 255 << 3165.5;
}

void TestTones::pitchPerHeight()
{
    QFETCH(int, height);
    QFETCH(double, hertz);
    QCOMPARE(std::round(sound::PitchOf(height) * 10) / 10, hertz);
    // Heard from the samples: the first 40 tones of a row, on the left, where they are loud.
    std::vector<Tone> tones = Flat(height);
    tones.resize(40);
    const std::vector<double> left = Channel(sound::Synthesize(tones, sound::kRowToneFrames), 0);
    const double heard = Peak(left);
    QVERIFY2(std::fabs(heard / hertz - 1) <= 0.02,
             qPrintable(QStringLiteral("%1 Hz, not %2 Hz").arg(heard).arg(hertz)));
    // And the crosshair's one tone of 40 ms.
    const std::vector<double> one =
        Channel(sound::Synthesize({{height, false, 0.0}}, sound::kCrosshairToneFrames), 0);
    QCOMPARE(one.size(), std::size_t{1920});
    const double crosshair = Peak(one);
    QVERIFY2(std::fabs(crosshair / hertz - 1) <= 0.02,
             qPrintable(QStringLiteral("%1 Hz, not %2 Hz").arg(crosshair).arg(hertz)));
}

// 151 tones of 8 ms, each heard as one, whatever their heights.
void TestTones::aRowIs151TonesIn1Point2Seconds()
{
    std::vector<Tone> tones = Flat(90);
    for (std::size_t x = 0; x < tones.size(); ++x) {
        tones[x].height = static_cast<int32_t>((x * 37) % 256);
        tones[x].atLimit = x % 5 == 0;
    }
    const std::vector<float> samples = sound::Synthesize(tones, sound::kRowToneFrames);
    QCOMPARE(samples.size(), std::size_t{151 * 384 * 2});
    QCOMPARE(static_cast<double>(samples.size()) / 2 / sound::kSampleRate, 1.208);
    QCOMPARE(Heard(Channel(samples, 0), Channel(samples, 1)), 151);
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    QVERIFY(loudest <= 0.5f && loudest > 0.3f);
}

// Equal power from left to right: the first tone all left, the middle one equal on both
// sides, the last all right.
void TestTones::panFollowsX()
{
    const std::vector<float> samples = sound::Synthesize(Flat(128), sound::kRowToneFrames);
    const auto energy = [&](int tone, int channel) {
        double sum = 0.0;
        for (int i = 0; i < sound::kRowToneFrames; ++i) {
            const double s =
                samples[static_cast<std::size_t>((tone * sound::kRowToneFrames + i) * 2 + channel)];
            sum += s * s;
        }
        return sum;
    };
    QCOMPARE(energy(0, 1), 0.0);
    QVERIFY(energy(0, 0) > 1.0);
    QVERIFY(energy(150, 0) < 1e-20 * energy(150, 1));
    QVERIFY(std::fabs(energy(75, 0) / energy(75, 1) - 1) < 0.03);
    // Left to right, each tone further right, and the power the same.
    for (int x = 1; x <= 150; ++x) {
        QVERIFY(energy(x, 1) / (energy(x, 0) + 1e-30) >
                energy(x - 1, 1) / (energy(x - 1, 0) + 1e-30));
        QVERIFY(std::fabs((energy(x, 0) + energy(x, 1)) / (energy(0, 0)) - 1) < 0.02);
    }
}

// A sample at the limit sounds hollow (its third harmonic at about a third of the first); an
// escaping one is a pure tone.
void TestTones::theLimitHasATimbreOfItsOwn()
{
    for (const bool atLimit : {false, true}) {
        std::vector<Tone> tones = Flat(64, atLimit);
        tones.resize(40);
        const std::vector<double> left =
            Channel(sound::Synthesize(tones, sound::kRowToneFrames), 0);
        const double first = Magnitude(Windowed(left), 400.0);
        const double third = Magnitude(Windowed(left), 1200.0);
        if (atLimit) {
            QVERIFY2(third / first > 0.25 && third / first < 0.45,
                     qPrintable(QString::number(third / first)));
        } else {
            QVERIFY2(third / first < 0.01, qPrintable(QString::number(third / first)));
        }
    }
}

// A row plays the field's heights from x = 0 to 150, panned by x; a column plays y = 0 to 150
// at its own x; samples at the limit are marked.
void TestTones::rowAndColumnOfTheField()
{
    ViewState state;
    for (int y = 0; y < kSamples; ++y) {
        for (int x = 0; x < kSamples; ++x) {
            state.HeightField(x, y) = (x + 2 * y) % 256;
        }
    }
    state.AtLimit(10, 20) = true;
    const std::vector<Tone> row = sound::RowTones(state, 20);
    QCOMPARE(row.size(), std::size_t{151});
    QCOMPARE(row[10].height, 50);
    QVERIFY(row[10].atLimit && !row[11].atLimit);
    QCOMPARE(row[0].pan, 0.0);
    QCOMPARE(row[150].pan, 1.0);
    const std::vector<Tone> column = sound::ColumnTones(state, 10);
    QCOMPARE(column.size(), std::size_t{151});
    QCOMPARE(column[20].height, 50);
    QVERIFY(column[20].atLimit);
    QCOMPARE(column[100].pan, 10.0 / 150);
}

QTEST_APPLESS_MAIN(TestTones)
#include "tst_tones.moc"
