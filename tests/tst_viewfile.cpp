#include <QBuffer>
#include <QTest>
#include <QtEndian>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "badviews.h"
#include "depth.h"
#include "describeview.h"
#include "navigation.h"
#include "ordinaryuser.h"
#include "recordinghost.h"
#include "settings.h"
#include "soundview.h"
#include "viewcodec.h"
#include "viewfileio.h"

// Views as text and in files: what is written, what is read back bit for bit, and the message
// for every text or file that is not a view.
class TestViewFile : public QObject {
    Q_OBJECT

private slots:
    void writesThisText_data();
    void writesThisText();
    void writesShortestNumbers();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void acceptsEveryStep();
    void squareWithinRounding_data();
    void squareWithinRounding();
    void tellsNoViewFromABadView_data();
    void tellsNoViewFromABadView();
    void roundTrip_data();
    void roundTrip();
    void windowsReachedByClicks();
    void applySetsTheViewOnly();
    void readFile_data();
    void readFile();
    void readsThroughALink();
    void filesAndPicturesRoundTrip_data();
    void filesAndPicturesRoundTrip();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
};

namespace {

View Window(double reMin, double imMin, double reMax, double imMax)
{
    View view = ViewOf(ViewState{});
    view.window.reMin = reMin;
    view.window.imMin = imMin;
    view.window.reMax = reMax;
    view.window.imMax = imMax;
    return view;
}

View Window(const PlaneWindow& window)
{
    return Window(window.reMin, window.imMin, window.reMax, window.imMax);
}

DepthSettings Depth(bool automatic, int32_t limit, bool relief)
{
    DepthSettings depth;
    depth.automatic = automatic;
    depth.limit = limit;
    depth.relief = relief;
    return depth;
}

// Sets the C and the Qt locale for as long as it lives. The German locale writes a decimal
// comma, so a number written or read through the locale shows up.
class LocaleScope {
public:
    explicit LocaleScope(const QByteArray& name)
        : m_c(std::setlocale(LC_ALL, nullptr)), m_qt(QLocale())
    {
        m_set = std::setlocale(LC_ALL, name.constData()) != nullptr;
        QLocale::setDefault(QLocale(QString::fromLatin1(name.left(name.indexOf('.')))));
    }
    ~LocaleScope()
    {
        std::setlocale(LC_ALL, m_c.constData());
        QLocale::setDefault(m_qt);
    }
    bool Set() const { return m_set; }

private:
    QByteArray m_c;
    QLocale m_qt;
    bool m_set = false;
};

// Limits the size of the files this process writes, as a full disk would (writes beyond it
// fail with EFBIG instead of raising SIGXFSZ), for as long as it lives.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_ok = false;
};

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A small picture with some detail, so that a wrong pixel shows.
QImage Picture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
        }
    }
    return image;
}

// A picture of random pixels, which no encoder can make much smaller.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, random() | 0xFF000000u);
        }
    }
    return image;
}

// What is written to standard error while it lives, directly (file descriptor 2) or as Qt's
// messages, which the test framework would otherwise print.
class ErrorOutput {
public:
    ErrorOutput()
    {
        // A pipe, which a limit on the size of files does not stop, that never blocks a writer.
        m_ok = pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) == 0;
        m_saved = dup(STDERR_FILENO);
        m_ok = m_ok && m_saved >= 0 && dup2(m_pipe[1], STDERR_FILENO) >= 0;
        s_messages = &m_messages;
        m_handler = qInstallMessageHandler(Collect);
    }
    ~ErrorOutput() { Take(); }
    // Everything written so far, and stops collecting.
    QByteArray Take()
    {
        if (m_saved < 0) {
            return m_ok ? m_messages : "(standard error could not be captured)";
        }
        qInstallMessageHandler(m_handler);
        s_messages = nullptr;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
        close(m_pipe[1]);
        char buffer[4096];
        for (ssize_t n; (n = read(m_pipe[0], buffer, sizeof buffer)) > 0;) {
            m_messages.append(buffer, n);
        }
        close(m_pipe[0]);
        return m_ok ? m_messages : "(standard error could not be captured)";
    }

private:
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_messages != nullptr) {
            s_messages->append(message.toUtf8() + '\n');
        }
    }
    static inline QByteArray* s_messages = nullptr;
    QtMessageHandler m_handler = nullptr;
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    bool m_ok = false;
    QByteArray m_messages;
};

// A PNG with its text chunks moved after the pixels, where some editors put them. Each chunk is
// its length (4 bytes, big-endian), type, data and CRC; the CRC covers type and data only.
QByteArray TextAfterPixels(const QByteArray& png)
{
    QByteArray text, others;
    qsizetype at = 8; // after the signature
    while (at + 12 <= png.size()) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray chunk = png.mid(at, length + 12);
        const QByteArray type = chunk.mid(4, 4);
        (type == "tEXt" || type == "zTXt" || type == "iTXt" ? text : others) += chunk;
        at += length + 12;
    }
    const qsizetype end = others.size() - 12; // IEND, the last chunk, has no data
    return png.left(8) + others.left(end) + text + others.mid(end);
}

// A JPEG with an Exif segment (APP1) right after its start, as cameras and photo tools write it:
// "Exif", two zero bytes, and a little-endian TIFF header with one directory that holds the
// orientation "as stored". Each segment is its marker and its length (2 bytes, big-endian,
// counting themselves).
QByteArray ExifFirst(const QByteArray& jpeg)
{
    const QByteArray tiff = QByteArray("II*\0\x08\0\0\0", 8) // the directory at offset 8
                            + QByteArray("\x01\0", 2)        // one entry:
                            + QByteArray("\x12\x01\x03\0\x01\0\0\0\x01\0\0\0", 12) // orientation 1
                            + QByteArray(4, '\0'); // no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1");
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

} // namespace

Q_DECLARE_METATYPE(View)

// The text of a view, as a person sees it in a file or on the clipboard: version 1 where the
// view has the panel's depth rules, version 2 with its depth, relief and the window's bounds as
// decimal strings otherwise.
void TestViewFile::writesThisText_data()
{
    QTest::addColumn<View>("view");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("a fresh start: version 1") << ViewOf(ViewState{}) << QByteArray(R"({
    "calculation": "logarithmic",
    "camera": {
        "angle": 0,
        "distance": 200,
        "height": 100
    },
    "format": "veltrano-view",
    "mapping": "flat",
    "quality": 20,
    "version": 1,
    "window": {
        "imMax": 2,
        "imMin": -2,
        "reMax": 2,
        "reMin": -2
    }
}
)");
    View automatic = Window(-0.75, -0.0, -0.5, 0.25);
    automatic.Depth = Depth(true, 0, true);
    automatic.Quality = 120;
    automatic.LinearMode = kTrue16;
    automatic.ViewHeight = -0.0;
    QTest::newRow("automatic depth, relief, negative zeros: version 2")
        << automatic << QByteArray(R"({
    "calculation": "linear",
    "camera": {
        "angle": 0,
        "distance": 200,
        "height": -0.0
    },
    "depth": "auto",
    "format": "veltrano-view",
    "mapping": "flat",
    "quality": 120,
    "relief": true,
    "version": 2,
    "window": {
        "imMax": "0.25",
        "imMin": "-0",
        "reMax": "-0.5",
        "reMin": "-0.75"
    }
}
)");
    // 1/3 and 2/3 as doubles, whose shortest decimals are 16 digits long; 1e-5 and 1e+300 in
    // the exponent form that reads back.
    View limited = Window(-1.0 / 3, -2.0 / 3, 1.0 / 3, 0.0);
    limited.Depth = Depth(false, 1000000, false);
    View relief = Window(1e300, 1e300, 2e300, 2e300);
    relief.Depth = Depth(false, 0, true);
    View small = Window(0.0, 1e-5, 1e-5, 2e-5);
    small.Depth = Depth(false, 20, false);
    const QByteArray limitedText = R"({
    "calculation": "logarithmic",
    "camera": {
        "angle": 0,
        "distance": 200,
        "height": 100
    },
    "depth": 1000000,
    "format": "veltrano-view",
    "mapping": "flat",
    "quality": 20,
    "relief": false,
    "version": 2,
    "window": {
        "imMax": "0",
        "imMin": "-0.6666666666666666",
        "reMax": "0.3333333333333333",
        "reMin": "-0.3333333333333333"
    }
}
)";
    QTest::newRow("a fixed limit, thirds: version 2") << limited << limitedText;
    QTest::newRow("relief alone, no depth: version 2")
        << relief
        << QByteArray(limitedText)
               .replace("    \"depth\": 1000000,\n", "")
               .replace("\"relief\": false", "\"relief\": true")
               .replace("\"0\"", "\"2e+300\"")
               .replace("\"-0.6666666666666666\"", "\"1e+300\"")
               .replace("\"0.3333333333333333\"", "\"2e+300\"")
               .replace("\"-0.3333333333333333\"", "\"1e+300\"");
    QTest::newRow("the least fixed limit, small numbers: version 2")
        << small
        << QByteArray(limitedText)
               .replace("1000000", "20")
               .replace("\"0\"", "\"2e-05\"")
               .replace("\"-0.6666666666666666\"", "\"1e-05\"")
               .replace("\"0.3333333333333333\"", "\"1e-05\"")
               .replace("\"-0.3333333333333333\"", "\"0\"");
}

void TestViewFile::writesThisText()
{
    QFETCH(View, view);
    QFETCH(QByteArray, expected);
    QCOMPARE(EncodeView(view), expected);
}

// Numbers in their shortest form that reads back, and a negative zero as one.
void TestViewFile::writesShortestNumbers()
{
    View view = Window(-1.0 / 3, -2.0 / 3, 1.0 / 3, 0.0);
    view.ViewHeight = -0.0;
    const QByteArray text = EncodeView(view);
    // Each with what follows it, so that a longer form does not match.
    for (const char* number :
         {"\"reMin\": -0.3333333333333333\n", "\"imMin\": -0.6666666666666666,\n",
          "\"reMax\": 0.3333333333333333,\n", "\"imMax\": 0,\n", "\"height\": -0.0\n"}) {
        QVERIFY2(text.contains(number), qPrintable(QByteArray(number) + "is not in\n" + text));
    }
}

void TestViewFile::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("view");
    const QString fresh = Describe(ViewOf(ViewState{}));
    QTest::newRow("as a person writes it") << kSound << fresh;
    QTest::newRow("unknown keys are ignored, at every level")
        << Edited(R"("quality": 20,)",
                  R"("quality": 20, "note": "a spiral", "later": {"quality": 7, "x": [1, 1]},)")
               .replace(R"("distance": 200)", R"("distance": 200, "fov": 45)")
        << fresh;
    QTest::newRow("numbers in other forms: 2e1, 20.0, 1e2, 1.0")
        << Edited(R"("quality": 20)", R"("quality": 2e1)")
               .replace("100", "1e2")
               .replace("200}", "200.0}")
               .replace("1,\n", "1.0,\n")
        << fresh;
    // QJsonDocument reads these too; a fuzzed text found that they were refused as unreadable.
    QTest::newRow("numbers without their leading 0: .5, -.5, 1.")
        << Edited(R"({"reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2})",
                  R"({"reMin": -.5, "imMin": -.5, "reMax": .5, "imMax": .5})")
               .replace(R"("height": 100)", R"("height": 100.)")
        << "window -0.5 -0.5 0.5 0.5, quality 20, linear 0, elevated 0, camera 0 100 200, depth 0, "
           "relief 0";
    QTest::newRow("nested as deep as QJsonDocument reads, in an unknown key")
        << Edited(R"("quality": 20,)", R"("quality": 20, "later": )" + QByteArray(1023, '[') +
                                           QByteArray(1023, ']') + ",")
        << fresh;
    QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF") + kSound << fresh;
    QTest::newRow("exactly 64 KiB")
        << kSound + QByteArray(kMaxViewBytes - kSound.size(), ' ') << fresh;
    QTest::newRow("every setting at its other limit")
        << Edited(R"("quality": 20)", R"("quality": 120)")
               .replace(R"("angle": 0)", R"("angle": 360)")
               .replace(R"("height": 100)", R"("height": -200)")
               .replace(R"("distance": 200)", R"("distance": 400)")
               .replace("logarithmic", "linear")
               .replace("flat", "elevated")
        << "window -2 -2 2 2, quality 120, linear -1, elevated -1, camera 360 -200 400, depth 0, "
           "relief 0";
    // Version 1 knows no depth and no relief: there they are unknown keys.
    QTest::newRow("version 1: depth and relief are unknown keys")
        << Edited(R"("quality": 20,)", R"("quality": 20, "depth": "auto", "relief": true,)")
        << fresh;
    // Version 2.
    const auto deep = [](const QByteArray& keys) {
        return Edited("\"version\": 1,", "\"version\": 2," + keys);
    };
    const QString freshDeep = fresh.left(fresh.indexOf(", depth"));
    QTest::newRow("version 2 without depth and relief: as the panel has them") << deep("") << fresh;
    QTest::newRow("version 2: automatic depth")
        << deep(R"( "depth": "auto",)") << freshDeep + ", depth auto, relief 0";
    QTest::newRow("version 2: the least depth, relief")
        << deep(R"( "depth": 20, "relief": true,)") << freshDeep + ", depth 20, relief 1";
    QTest::newRow("version 2: the largest depth, in another form, no relief")
        << deep(R"( "depth": 1e6, "relief": false,)") << freshDeep + ", depth 1000000, relief 0";
    QTest::newRow("version 2: relief alone")
        << deep(R"( "relief": true,)") << freshDeep + ", depth 0, relief 1";
    // The window's bounds as decimal strings: as numbers, in any form a decimal takes, of any
    // length, read to the nearest double. 1 + 2^-53 lies halfway between 1 and the next double,
    // 1 + 2^-52: written out exactly it goes to the even one, 1; a 1 two thousand digits later
    // puts it nearer to 1 + 2^-52.
    const QByteArray half = "1.00000000000000011102230246251565404236316680908203125";
    const QByteArray window = R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)";
    const auto bounds = [&](const QByteArray& reMin, const QByteArray& imMin,
                            const QByteArray& reMax, const QByteArray& imMax) {
        return deep("").replace(window, "\"reMin\": " + reMin + ", \"imMin\": " + imMin +
                                            ", \"reMax\": " + reMax + ", \"imMax\": " + imMax);
    };
    const QString camera =
        ", quality 20, linear 0, elevated 0, camera 0 100 200, depth 0, relief 0";
    QTest::newRow("version 2: the window as decimal strings in other forms")
        << bounds(R"("-2.0")", R"("-.2e1")", R"("+2")", R"("2.")") << fresh;
    QTest::newRow("version 2: the window as numbers") << bounds("-2", "-2.0", "2e0", "2") << fresh;
    QTest::newRow("version 2: a long decimal that reads as its shortest")
        << bounds(R"("-2.000000000000000000000000000000000000000000000000000000000000001")",
                  R"("-1.9999999999999999999999999999999999999")", R"("2")", R"("2")")
        << fresh;
    QTest::newRow("version 2: halfway between two doubles goes to the even one")
        << bounds('"' + half + '"', R"("-2")", R"("5")", R"("2")") << "window 1 -2 5 2" + camera;
    QTest::newRow("version 2: past halfway, two thousand digits on")
        << bounds('"' + half + QByteArray(2000, '0') + "1\"", R"("-2")", R"("5")", R"("2")")
        << "window 1.0000000000000002 -2 5 2" + camera;
    QTest::newRow("version 2: negative zeros as strings and as numbers")
        << bounds(R"("-0")", "-0", R"("0.25")", R"("0.25")") << "window -0 -0 0.25 0.25" + camera;
    QTest::newRow("version 2: the minus sign the program says")
        << bounds(R"("\u22122")", R"("−2")", R"("2")", R"("2")") << fresh;
}

void TestViewFile::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, view);
    const Decoded decoded = DecodeView(text);
    QVERIFY2(decoded.view, qPrintable(decoded.problem));
    QCOMPARE(decoded.problem, QString());
    QCOMPARE(Describe(*decoded.view), view);
}

void TestViewFile::refuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");
    for (const BadView& bad : BadViews()) {
        QTest::newRow(bad.name.constData()) << bad.text << bad.problem;
    }
}

void TestViewFile::refuses()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    const Decoded decoded = DecodeView(text);
    QCOMPARE(decoded.problem, problem);
    QVERIFY2(!decoded.view, qPrintable(Describe(*decoded.view)));
}

// Every value on a setting's grid is read, from its least to its largest.
void TestViewFile::acceptsEveryStep()
{
    const struct {
        const char* member; // as the sound view has it
        double least, most, step;
    } settings[] = {
        {R"("quality": 20)", kQualityMin, kQualityMax, kQualityStep},
        {R"("angle": 0)", kAngleMin, kFullTurn, kAngleStep},
        {R"("height": 100)", kHeightMin, kHeightMax, kHeightStep},
        {R"("distance": 200)", kDistanceMin, kDistanceMax, kDistanceStep},
    };
    int read = 0;
    for (const auto& [member, least, most, step] : settings) {
        const QByteArray key = QByteArray(member).left(QByteArray(member).indexOf(':'));
        for (double value = least; value <= most; value += step) {
            const QByteArray text = Edited(member, key + ": " + QByteArray::number(value, 'g', 17));
            const Decoded decoded = DecodeView(text);
            QVERIFY2(decoded.view, qPrintable(decoded.problem));
            ++read;
        }
    }
    QCOMPARE(read, 11 + 37 + 81 + 11);
}

void TestViewFile::squareWithinRounding_data()
{
    QTest::addColumn<QByteArray>("window"); // reMin, imMin, reMax, imMax as typed
    QTest::addColumn<QString>("problem");   // empty where the window is square
    // Square as typed by hand, with few digits; as doubles the two extents differ by up to 1.5
    // times the spacing of doubles at the window's reach (the largest of its bounds and
    // extents), which a tolerance of one such spacing would refuse. The largest found among
    // 200,000 random windows of one to three decimals within ±2.
    const char* square = "";
    QTest::newRow("0.1 to 0.4 by -0.47 to -0.17") << QByteArray("0.1, -0.47, 0.4, -0.17") << square;
    QTest::newRow("-0.526 to 2.095 by -0.494 to 2.127")
        << QByteArray("-0.526, -0.494, 2.095, 2.127") << square;
    QTest::newRow("-0.562 to 2.099 by -0.147 to 2.514")
        << QByteArray("-0.562, -0.147, 2.099, 2.514") << square;
    QTest::newRow("0.47 to 2.49 by 0.74 to 2.76") << QByteArray("0.47, 0.74, 2.49, 2.76") << square;
    QTest::newRow("-1.12 to 0.14 by -1.39 to -0.13")
        << QByteArray("-1.12, -1.39, 0.14, -0.13") << square;
    // Just past the tolerance of 4 spacings: 5 and 4.6 spacings apart.
    QTest::newRow("4 by 4 and 10 spacings of doubles at 2")
        << QByteArray("-2, -2, 2, 2.0000000000000044")
        << "the window is not square: its width is 4 and its height is 4.000000000000004";
    QTest::newRow("-0.526 to 2.095 by -0.494 to 2.127 and 7 spacings at 2")
        << QByteArray("-0.526, -0.494, 2.095, 2.127000000000003")
        << "the window is not square: its width is 2.6210000000000004 and its height is "
           "2.621000000000003";
}

// The window's squareness allows for the rounding of decimal bounds, and no more.
void TestViewFile::squareWithinRounding()
{
    QFETCH(QByteArray, window);
    QFETCH(QString, problem);
    const QList<QByteArray> bounds = window.split(',');
    QCOMPARE(bounds.size(), 4);
    const QByteArray text = Edited(R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)",
                                   "\"reMin\": " + bounds[0] + ", \"imMin\": " + bounds[1] +
                                       ", \"reMax\": " + bounds[2] + ", \"imMax\": " + bounds[3]);
    const Decoded decoded = DecodeView(text);
    QCOMPARE(decoded.problem, problem);
    if (problem.isEmpty()) {
        QVERIFY(decoded.view);
        const View typed = Window(bounds[0].trimmed().toDouble(), bounds[1].trimmed().toDouble(),
                                  bounds[2].trimmed().toDouble(), bounds[3].trimmed().toDouble());
        QVERIFY2(IdenticalViews(*decoded.view, typed), qPrintable(Describe(*decoded.view)));
    }
}

void TestViewFile::tellsNoViewFromABadView_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("notAView");
    const auto row = [](const char* name, const QByteArray& text, bool notAView) {
        QTest::newRow(name) << text << notAView;
    };
    // No Veltrano view at all.
    row("empty", "", true);
    row("larger than 64 KiB", kSound + QByteArray(kMaxViewBytes, ' '), true);
    row("not UTF-8", "\xFF", true);
    row("not JSON", "Hello", true);
    row("a view cut short", kSound.left(kSound.size() / 2), true);
    row("a number", "42", true);
    row("a string", R"("veltrano-view")", true);
    row("null", "null", true);
    row("an array", "[]", true);
    row("an object without a format", "{}", true);
    row("another format", Edited("veltrano-view", "fractint-par"), true);
    row("a format of another type", Edited("\"veltrano-view\"", "[]"), true);
    row("a key twice in an object without a format", R"({"a": 1, "a": 2})", true);
    // A Veltrano view that cannot be shown.
    row("a newer version", Edited("\"version\": 1", "\"version\": 4"), false);
    row("version 2 with a depth off its range",
        Edited("\"version\": 1,", R"("version": 2, "depth": 10,)"), false);
    row("version 2 with a bound that is no decimal",
        Edited("\"version\": 1", "\"version\": 2").replace(R"("reMin": -2)", R"("reMin": "x")"),
        false);
    row("a key missing", Edited(R"("quality": 20,)", ""), false);
    row("a key twice", Edited(R"("quality": 20,)", R"("quality": 20, "quality": 20,)"), false);
    row("a setting off its grid", Edited(R"("quality": 20)", R"("quality": 25)"), false);
    row("a window that is not square", Edited(R"("imMax": 2)", R"("imMax": 3)"), false);
    row("sound", kSound, false);
}

// Whether a text is no view at all, or a view that cannot be shown, for a caller that tells a
// person one or the other.
void TestViewFile::tellsNoViewFromABadView()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, notAView);
    const Decoded decoded = DecodeView(text);
    QVERIFY2(decoded.notAView == notAView, qPrintable(decoded.problem));
    QCOMPARE(decoded.view.has_value(), text == kSound);
}

void TestViewFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<View>("view");
    constexpr double tiny = DBL_TRUE_MIN; // the smallest subnormal
    // After 40 zooms in, off the centre: bounds with all their bits in use.
    View deep = Window(-0.74364388703715870, 0.13182590420531198, -0.74364388703715870 + 0x1p-38,
                       0.13182590420531198 + 0x1p-38);
    deep.Quality = 120;
    deep.LinearMode = kTrue16;
    // As narrow as a window can be at 1.5: 151 samples one spacing of doubles apart.
    const double ulp = std::nextafter(1.5, 2.0) - 1.5;
    const View narrowest = Window(1.5, -1.5 - 151 * ulp, 1.5 + 151 * ulp, -1.5);
    // Subnormal widths next to 0, and a negative zero.
    View subnormal = Window(-0.0, 0.0, 151 * 3 * tiny, 151 * 3 * tiny);
    subnormal.ViewHeight = -0.0;
    subnormal.Elevated = kTrue16;
    // As wide as doubles allow.
    View widest = Window(-8e307, -8e307, 8e307, 8e307);
    widest.ViewAngle = 360.0;
    widest.ViewDistance = 400.0;
    widest.ViewHeight = -200.0;
    const View thirds = Window(-1.0 / 3, -2.0 / 3, 1.0 / 3, 0.0);
    // Version 2: the same awkward windows with depth and relief.
    const auto withDepth = [](View view, bool automatic, int32_t limit, bool relief) {
        view.Depth = Depth(automatic, limit, relief);
        return view;
    };
    // The Seahorse Valley at widths 1e-3 and 1e-6, as Go to and --window make them.
    const PlaneWindow seahorse3 = CentredWindow(-0.743643887037151, 0.131825904205330, 1e-3);
    const PlaneWindow seahorse6 = CentredWindow(-0.743643887037151, 0.131825904205330, 1e-6);
    const std::pair<const char*, View> views[] = {
        {"fresh start", ViewOf(ViewState{})},
        {"40 zooms in, linear, quality 120", deep},
        {"the narrowest window at 1.5", narrowest},
        {"subnormal width, negative zeros", subnormal},
        {"the widest window, camera at its limits", widest},
        {"thirds", thirds},
        {"v2: fresh start, automatic depth", withDepth(ViewOf(ViewState{}), true, 0, false)},
        {"v2: 40 zooms in, the largest limit, relief", withDepth(deep, false, 1000000, true)},
        {"v2: the narrowest window at 1.5, the least limit",
         withDepth(narrowest, false, 20, false)},
        {"v2: subnormal width, negative zeros, automatic depth, relief",
         withDepth(subnormal, true, 0, true)},
        {"v2: the widest window, relief", withDepth(widest, false, 0, true)},
        {"v2: thirds, limit 5000", withDepth(thirds, false, 5000, false)},
        {"v2: Seahorse Valley 1e-3, automatic depth", withDepth(Window(seahorse3), true, 0, false)},
        {"v2: Seahorse Valley 1e-6, limit 1000, relief",
         withDepth(Window(seahorse6), false, 1000, true)},
    };
    for (const QByteArray locale : {"C", "de_DE.UTF-8"}) {
        for (const auto& [name, view] : views) {
            QTest::addRow("%s, locale %s", name, locale.constData()) << locale << view;
        }
    }
}

// What is written reads back bit for bit, whatever the locale, and writes the same text again.
void TestViewFile::roundTrip()
{
    QFETCH(QByteArray, locale);
    QFETCH(View, view);
    QVERIFY2(!DecodeView(EncodeView(view)).problem.startsWith("the window"),
             "the case itself is not a sound window");
    QByteArray inC = EncodeView(view);
    const LocaleScope scope(locale);
    QVERIFY2(scope.Set(), qPrintable(QStringLiteral("the locale %1 is not installed; "
                                                    "scripts/test generates it")
                                         .arg(QString::fromLatin1(locale))));
    if (locale != "C") {
        // The case can tell: this locale writes a decimal comma, both in C and in Qt.
        QCOMPARE(QByteArray::fromStdString(std::to_string(0.5)).left(3), QByteArray("0,5"));
        QCOMPARE(QLocale().toString(0.5), QStringLiteral("0,5"));
    }
    const QByteArray text = EncodeView(view);
    QCOMPARE(text, inC);
    // Version 1 for the panel's depth rules, as every earlier Veltrano reads it; version 2 with
    // the window's bounds as strings otherwise.
    const bool panel = view.Depth.AsPanel();
    QCOMPARE(text.contains("\"version\": 1,\n"), panel);
    QCOMPARE(text.contains("\"version\": 2,\n"), !panel);
    QCOMPARE(text.contains("\"reMin\": \""), !panel);
    QCOMPARE(text.contains("\"relief\": "), !panel);
    const Decoded decoded = DecodeView(text);
    QVERIFY2(decoded.view, qPrintable(decoded.problem + "\n" + text));
    QVERIFY2(IdenticalViews(*decoded.view, view),
             qPrintable(Describe(*decoded.view) + "\nnot\n" + Describe(view)));
    QCOMPARE(EncodeView(*decoded.view), text);
}

// Every window the overview navigation reaches, by presses in and out anywhere on the disc and
// up to the limits of doubles both ways, is accepted and comes back bit for bit.
void TestViewFile::windowsReachedByClicks()
{
    RecordingHost host;
    std::mt19937 random(16);
    std::uniform_real_distribution<float> offset(-22.0f, 22.0f);
    // Runs of presses one way, each long enough to reach the limit (a window of 4 halves or
    // doubles about 1080 times before it meets the limits of doubles), then the other way.
    constexpr int kRun = 1300;
    int refused[2] = {0, 0}; // presses at a limit, in and out
    for (int press = 0; press < 3 * kRun; ++press) {
        const int way = (press / kRun) % 2;
        const ViewState before = host.state;
        Form_MouseDown(host, way == 0 ? kLeftButton : kRightButton, 0, 550.0f + offset(random),
                       198.0f + offset(random));
        if (std::memcmp(&before.ReMin, &host.state.ReMin, sizeof(double)) == 0) {
            ++refused[way]; // at a limit: the navigation did nothing
        }
        const View view = ViewOf(host.state);
        const Decoded decoded = DecodeView(EncodeView(view));
        QVERIFY2(decoded.view, qPrintable(QStringLiteral("press %1: %2\n%3")
                                              .arg(press)
                                              .arg(decoded.problem, Describe(view))));
        QVERIFY(IdenticalViews(*decoded.view, view));
    }
    QVERIFY2(refused[0] > 100 && refused[1] > 100,
             qPrintable(QStringLiteral("the walk did not reach both limits of doubles: %1 presses "
                                       "refused in, %2 out")
                            .arg(refused[0])
                            .arg(refused[1])));
}

// Applying a view sets its fields and leaves the computed ones alone.
void TestViewFile::applySetsTheViewOnly()
{
    ViewState state;
    state.EyeX = 12.5;
    state.HeightField(3, 4) = 77;
    View view = Window(-0.5, 0.25, 0.5, 1.25);
    view.Quality = 70;
    view.LinearMode = kTrue16;
    view.Elevated = kTrue16;
    view.ViewAngle = 30;
    view.ViewHeight = -15;
    view.ViewDistance = 260;
    view.Depth = Depth(true, 0, true);
    ApplyView(view, state);
    QVERIFY(IdenticalViews(ViewOf(state), view));
    QCOMPARE(state.EyeX, 12.5);
    QCOMPARE(state.EyeY, ViewState{}.EyeY);
    QCOMPARE(state.HeightField(3, 4), 77);
}

void TestViewFile::readFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("notAView"); // no view can be seen in what was read
    const auto row = [](const char* name, const char* kind, const char* message, bool notAView) {
        QTest::newRow(name) << kind << message << notAView;
    };
    row("missing", "missing", "Cannot open “gone.veltrano”: there is no such file.", false);
    row("through a file as if a folder", "through a file",
        "Cannot open “inner.veltrano”: there is no such file.", false);
    row("a folder", "folder", "Cannot open “views.veltrano”: it is a folder, not a view file.",
        false);
    row("no permission to read", "no permission",
        "Cannot open “locked.veltrano”: it cannot be read (Permission denied).", false);
    row("a socket", "socket",
        "Cannot open “socket.veltrano”: it is not a regular file (it is a socket).", false);
    row("a FIFO, which would wait for a writer", "fifo",
        "Cannot open “pipe.veltrano”: it is not a regular file (it is a FIFO).", false);
    row("a device, through a link", "device",
        "Cannot open “null.veltrano”: it is not a regular file (it is a device).", false);
    row("a loop of links", "loop",
        "Cannot open “loop.veltrano”: it is a link that leads nowhere (a loop of links).", false);
    row("a link to no file", "dangling",
        "Cannot open “dangling.veltrano”: it is a link that leads to no file.", false);
    row("over 64 KiB", "big",
        "Cannot open “big.veltrano”: it is larger than 64 KiB, the most a view can take.", true);
    row("empty", "empty", "Cannot open “empty.veltrano”: it is empty.", true);
    row("JSON that is no view", "array",
        "Cannot open “list.veltrano”: it is not a Veltrano view: it holds a JSON array, not an "
        "object.",
        true);
    row("a key missing", "no quality",
        "Cannot open “bad.veltrano”: the key \"quality\" is missing.", false);
    row("a PNG without a view", "plain png",
        "Cannot open “plain.png”: it is a picture without a Veltrano view in it.", true);
    row("a JPEG without a view", "plain jpeg",
        "Cannot open “plain.jpg”: it is a picture without a Veltrano view in it.", true);
    row("a PNG with a broken view", "broken view png",
        "Cannot open “broken.png”: the view in the picture is not sound: \"quality\" is 25, but "
        "it must be 20 to 120 in steps of 10.",
        false);
    row("a PNG cut short after its signature", "cut png",
        "Cannot open “cut.png”: it is a picture that cannot be read (Unable to read image data).",
        false);
}

void TestViewFile::readFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, notAView);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    OpenToAll(dir);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    QString path;
    if (kind == "missing") {
        path = dir.filePath("gone.veltrano");
    } else if (kind == "through a file") {
        write("plain.veltrano", kSound);
        path = dir.filePath("plain.veltrano/inner.veltrano");
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("views.veltrano"));
        path = dir.filePath("views.veltrano");
    } else if (kind == "no permission") {
        write("locked.veltrano", kSound);
        path = dir.filePath("locked.veltrano");
        QVERIFY(QFile::setPermissions(path, {}));
    } else if (kind == "socket") {
        path = dir.filePath("socket.veltrano");
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(native.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QVERIFY(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        close(fd);
    } else if (kind == "fifo") {
        path = dir.filePath("pipe.veltrano");
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (kind == "device") {
        path = dir.filePath("null.veltrano");
        QVERIFY(QFile::link("/dev/null", path));
    } else if (kind == "loop") {
        path = dir.filePath("loop.veltrano");
        QVERIFY(QFile::link("loop.veltrano", path));
    } else if (kind == "dangling") {
        path = dir.filePath("dangling.veltrano");
        QVERIFY(QFile::link("gone.veltrano", path));
    } else if (kind == "big") {
        write("big.veltrano", kSound + QByteArray(kMaxViewBytes + 1 - kSound.size(), ' '));
        path = dir.filePath("big.veltrano");
    } else if (kind == "array") {
        write("list.veltrano", "[]");
        path = dir.filePath("list.veltrano");
    } else if (kind == "empty") {
        write("empty.veltrano", {});
        path = dir.filePath("empty.veltrano");
    } else if (kind == "no quality") {
        write("bad.veltrano", Edited(R"("quality": 20,)", ""));
        path = dir.filePath("bad.veltrano");
    } else if (kind == "plain png" || kind == "plain jpeg") {
        path = dir.filePath(kind == "plain png" ? "plain.png" : "plain.jpg");
        QVERIFY(Picture().save(path, kind == "plain png" ? "png" : "jpeg"));
    } else if (kind == "broken view png") {
        path = dir.filePath("broken.png");
        QImage image = Picture();
        image.setText(kPictureViewKey, Edited(R"("quality": 20)", R"("quality": 25)"));
        QVERIFY(image.save(path, "png"));
    } else if (kind == "cut png") {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(Picture().save(&buffer, "png"));
        write("cut.png", buffer.data().left(60));
        path = dir.filePath("cut.png");
    }
    if (QTest::currentTestFailed()) {
        return;
    }
    Decoded decoded;
    {
        const OrdinaryUser user;
        QVERIFY2(user.Ok(), "cannot act as an ordinary user, to whom permissions apply");
        // On a thread of its own, so that a read that waits (a FIFO's open waits for a writer)
        // fails the case instead of hanging the test.
        auto reading = std::async(std::launch::async, [&] { return ReadView(path); });
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Be the writer it waits for, and leave at once: it reads the end of the file.
            close(open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
            reading.wait();
            QFAIL("ReadView waited on the file, as if for ever, and had to be released");
        }
        decoded = reading.get();
    }
    QCOMPARE(decoded.problem, message);
    QVERIFY(!decoded.view);
    QCOMPARE(decoded.notAView, notAView);
}

// A link to a view file opens as the file does.
void TestViewFile::readsThroughALink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteView(dir.filePath("spiral.veltrano"), ViewOf(ViewState{})).isEmpty());
    QVERIFY(QFile::link("spiral.veltrano", dir.filePath("link.veltrano")));
    const Decoded decoded = ReadView(dir.filePath("link.veltrano"));
    QVERIFY2(decoded.view, qPrintable(decoded.problem));
    QVERIFY(IdenticalViews(*decoded.view, ViewOf(ViewState{})));
}

void TestViewFile::filesAndPicturesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("format"); // empty for a view file
    QTest::addColumn<QString>("edit");      // how another program has changed the picture
    QTest::newRow("view file") << QByteArray() << "";
    QTest::newRow("PNG") << QByteArray("png") << "";
    QTest::newRow("PNG with its text after the pixels") << QByteArray("png") << "text last";
    QTest::newRow("JPEG") << QByteArray("jpeg") << "";
    QTest::newRow("JPEG with Exif first, as photo tools write it")
        << QByteArray("jpeg") << "Exif first";
}

// A view file holds exactly the encoded text; a picture keeps its pixels and carries the view.
void TestViewFile::filesAndPicturesRoundTrip()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, edit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    View view = Window(-0.74364388703715870, 0.13182590420531198, -0.74364388703715870 + 0x1p-30,
                       0.13182590420531198 + 0x1p-30);
    view.ViewHeight = -0.0;
    view.Quality = 90;
    const QString path = dir.filePath(format.isEmpty() ? "spiral.veltrano" : "spiral." + format);
    if (format.isEmpty()) {
        QCOMPARE(WriteView(path, view), QString());
        QCOMPARE(Contents(path), EncodeView(view));
    } else {
        QVERIFY2(PictureFormats().contains(format),
                 "Qt's image plugins here cannot write this format");
        QCOMPARE(WritePicture(path, Picture(), view, format), QString());
        if (!edit.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray written = file.readAll();
            QByteArray edited;
            if (edit == "text last") {
                edited = TextAfterPixels(written);
                QVERIFY(edited.indexOf(kPictureViewKey) > edited.indexOf("IDAT"));
            } else {
                edited = ExifFirst(written);
                QVERIFY(edited.startsWith("\xFF\xD8\xFF\xE1"));
            }
            QVERIFY(file.resize(0));
            QCOMPARE(file.write(edited), edited.size());
        }
        const QImage back(path);
        QCOMPARE(back.size(), Picture().size());
        if (format == "png") {
            QCOMPARE(back.convertToFormat(QImage::Format_RGB32), Picture());
        }
    }
    const Decoded decoded = ReadView(path);
    QVERIFY2(decoded.view, qPrintable(decoded.problem));
    QVERIFY(IdenticalViews(*decoded.view, view));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QFileInfo(path).fileName()});
}

void TestViewFile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QByteArray>("format"); // empty for a view file
    QTest::addColumn<QString>("message");
    QTest::newRow("view file, disk full")
        << "disk full" << QByteArray() << "Cannot save “view.veltrano” (File too large).";
    QTest::newRow("view file, folder cannot be written")
        << "read-only folder" << QByteArray() << "Cannot save “view.veltrano” (Permission denied).";
    QTest::newRow("view file, in a file as if a folder")
        << "no folder" << QByteArray() << "Cannot save “view.veltrano” (Not a directory).";
    QTest::newRow("PNG, disk full")
        << "disk full" << QByteArray("png") << "Cannot save “view.png” (File too large).";
    QTest::newRow("JPEG, disk full")
        << "disk full" << QByteArray("jpeg") << "Cannot save “view.jpeg” (File too large).";
    QTest::newRow("PNG, folder cannot be written")
        << "read-only folder" << QByteArray("png") << "Cannot save “view.png” (Permission denied).";
    QTest::newRow("PNG in a format not offered")
        << "format" << QByteArray("bmp")
        << "Cannot save “view.bmp” (pictures are written as png, jpeg only).";
}

// A save that fails leaves an existing file exactly as it was and nothing else behind, and says
// why in its sentence only: nothing on standard error. The picture is larger than any buffer on
// the way to the file, so that the disk fills while it is written.
void TestViewFile::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, cause);
    QFETCH(QByteArray, format);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    OpenToAll(dir);
    QVERIFY(QDir(dir.path()).mkdir("place"));
    QString folder = dir.filePath("place");
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                          QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    const auto writable =
        everyone | QFileDevice::WriteOwner | QFileDevice::WriteOther | QFileDevice::WriteGroup;
    QVERIFY(QFile::setPermissions(folder, writable));
    const QString name = format.isEmpty() ? "view.veltrano" : "view." + format;
    const QByteArray old = "the old file, which must survive\n";
    {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QStringList before = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    if (cause == "read-only folder") {
        QVERIFY(QFile::setPermissions(folder, everyone));
    } else if (cause == "no folder") {
        folder = folder + "/" + name; // the old file, taken for a folder
    }
    View view = ViewOf(ViewState{});
    const QImage picture = Noise(300, 300);
    QString error;
    QByteArray said;
    {
        const OrdinaryUser user;
        QVERIFY2(user.Ok(), "cannot act as an ordinary user, to whom permissions apply");
        std::optional<FullDisk> disk;
        if (cause == "disk full") {
            disk.emplace(16);
            QVERIFY(disk->Ok());
        }
        const QString path = folder + "/" + name;
        ErrorOutput output;
        error =
            format.isEmpty() ? WriteView(path, view) : WritePicture(path, picture, view, format);
        said = output.Take();
    }
    QFile::setPermissions(dir.filePath("place"), writable);
    QCOMPARE(error, message);
    QCOMPARE(said, QByteArray());
    QCOMPARE(Contents(dir.filePath("place/" + name)), old);
    QCOMPARE(QDir(dir.filePath("place")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             before);
}

QTEST_GUILESS_MAIN(TestViewFile)
#include "tst_viewfile.moc"
