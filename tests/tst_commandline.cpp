#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "commandline.h"
#include "displayreach.h"

// The command line: what the parser makes of the arguments, and the built program as a user
// starts it where no display is reachable at all: --help and --version answer, a wrong option
// or value is refused with exit code 2, and anything that needs the window ends with the
// program's own message and exit code 1, never with Qt's abort.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void accepted_data();
    void accepted();
    void withoutDisplay_data();
    void withoutDisplay();
    void otherPlatformsAreLeftToQt_data();
    void otherPlatformsAreLeftToQt();
    void probeHoldsTheXServerUntilClosed();
    void fieldExport_data();
    void fieldExport();

private:
    // The program with nothing of a display in its environment, plus the given variables; the
    // runtime folder holds only a stale socket, so that no Wayland compositor is found there
    // either.
    QProcessEnvironment Environment(const QStringList& variables) const;

    QTemporaryDir m_runtime;
    QString m_freeDisplay; // an X display number that no server serves
};

namespace {

// The first display number from :99 on for which no X server holds the lock or the socket.
QString FreeDisplay()
{
    for (int number = 99;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
            return QStringLiteral(":%1").arg(number);
        }
    }
}

// Leaves a socket file at path that nobody listens on, as a compositor that died leaves it.
bool LeaveStaleSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        return false;
    }
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound && QFileInfo(path).exists();
}

// Sets an environment variable of this process for its lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_wasSet) {
            qputenv(m_name, m_previous);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

QRegularExpression Whole(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

void TestCommandLine::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(LeaveStaleSocket(m_runtime.filePath(QStringLiteral("wayland-stale"))));
    m_freeDisplay = FreeDisplay();
    qInfo("the display nobody serves: %s", qPrintable(m_freeDisplay));
}

QProcessEnvironment TestCommandLine::Environment(const QStringList& variables) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    for (const QString& variable : variables) {
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    }
    return environment;
}

// ---- what the parser hands to the program -------------------------------------------------

void TestCommandLine::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("exportPath");
    QTest::addColumn<int>("size"); // 0: not given

    const int run = int(CommandLine::Action::Run);
    const int help = int(CommandLine::Action::PrintHelp);
    const int version = int(CommandLine::Action::PrintVersion);
    QTest::newRow("nothing") << QStringList{} << run << ""
                             << "" << 0;
    QTest::newRow("a file") << QStringList{"view.veltrano"} << run << "view.veltrano"
                            << "" << 0;
    QTest::newRow("export") << QStringList{"--export", "out.png"} << run << ""
                            << "out.png" << 0;
    QTest::newRow("export=") << QStringList{"--export=out.png"} << run << ""
                             << "out.png" << 0;
    QTest::newRow("smallest size")
        << QStringList{"--export", "out.png", "--size", "400"} << run << ""
        << "out.png" << 400;
    QTest::newRow("largest size") << QStringList{"--size=4096", "--export=out.png"} << run << ""
                                  << "out.png" << 4096;
    QTest::newRow("options after the file")
        << QStringList{"a.veltrano", "--export", "b.png", "--size", "2048"} << run << "a.veltrano"
        << "b.png" << 2048;
    QTest::newRow("-- ends the options")
        << QStringList{"--export", "out.png", "--", "-odd.veltrano"} << run << "-odd.veltrano"
        << "out.png" << 0;
    QTest::newRow("-h") << QStringList{"-h"} << help << ""
                        << "" << 0;
    QTest::newRow("--help") << QStringList{"--help"} << help << ""
                            << "" << 0;
    QTest::newRow("help before other faults")
        << QStringList{"a", "b", "--size", "x", "--help"} << help << ""
        << "" << 0;
    QTest::newRow("-hv") << QStringList{"-hv"} << help << ""
                         << "" << 0;
    QTest::newRow("-v") << QStringList{"-v"} << version << ""
                        << "" << 0;
    QTest::newRow("--version") << QStringList{"view.veltrano", "--version"} << version << ""
                               << "" << 0;
}

void TestCommandLine::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);
    QFETCH(QString, exportPath);
    QFETCH(int, size);

    const CommandLine result = ParseCommandLine(arguments);
    QCOMPARE(int(result.action), action);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.file, file);
    QCOMPARE(result.exportPath, exportPath);
    QCOMPARE(result.Exports(), !exportPath.isEmpty());
    QCOMPARE(result.size, size == 0 ? std::nullopt : std::optional<int>(size));
}

// ---- the built program where no display is reachable ---------------------------------------

void TestCommandLine::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // patterns of the whole output
    QTest::addColumn<QString>("err");

    const QString usage = QStringLiteral("\nUsage: veltrano \\[OPTION\\]\\.\\.\\. \\[FILE\\]\n.*"
                                         "--export=OUT.*--size=N.*-h, --help.*-v, --version"
                                         ".*xvfb-run -a veltrano --export out.png\n");
    const QString help = usage.mid(1);
    const QString version =
        QRegularExpression::escape(QStringLiteral("veltrano " VELTRANO_VERSION "\n"));
    QTest::newRow("--help") << QStringList{"--help"} << QStringList{} << 0 << help << "";
    QTest::newRow("-h") << QStringList{"-h"} << QStringList{} << 0 << help << "";
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{} << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << QStringList{} << 0 << version << "";

    // A wrong option or value: one line that names it, then the usage.
    const auto wrong = [&](const char* name, const QStringList& arguments, const QString& line) {
        QTest::newRow(name) << arguments << QStringList{} << 2 << ""
                            << QStringLiteral("veltrano: [^\n]*") + line + "[^\n]*" + usage;
    };
    wrong("unknown long option", {"--bogus"}, "'--bogus'");
    wrong("unknown short option", {"-x"}, "'-x'");
    wrong("Qt's own option", {"-platform", "xcb"}, "'-p'");
    wrong("export without a value", {"--export"}, "--export");
    wrong("export with an empty value", {"--export="}, "--export");
    wrong("export twice", {"--export", "a.png", "--export", "b.png"}, "--export");
    wrong("help with a value", {"--help=yes"}, "--help");
    wrong("size without export", {"--size", "800"}, "--export");
    wrong("size of a field", {"--export", "o.csv", "--size", "800"}, "151 x 151 samples");
    wrong("size not a number", {"--export", "o.png", "--size", "big"}, "'big'");
    wrong("size with a unit", {"--export", "o.png", "--size=800px"}, "'800px'");
    wrong("size with a fraction", {"--export", "o.png", "--size=800.0"}, "'800.0'");
    wrong("size with a sign", {"--export", "o.png", "--size=+800"}, "'\\+800'");
    wrong("size negative", {"--export", "o.png", "--size", "-800"}, "'-800'");
    wrong("size empty", {"--export", "o.png", "--size="}, "''");
    wrong("size below the view", {"--export", "o.png", "--size", "399"}, "400 to 4096, not '399'");
    wrong("size above the limit", {"--export", "o.png", "--size", "4097"}, "'4097'");
    wrong("size past int", {"--export", "o.png", "--size", "4294967696"}, "'4294967696'");
    wrong("size twice", {"--export", "o.png", "--size", "400", "--size", "800"}, "--size");
    wrong("two files", {"a.veltrano", "b.veltrano"}, "'a.veltrano', 'b.veltrano'");
    wrong("an empty file name", {""}, "FILE");

    // No display: what is missing, and the way to export without one.
    const QString hint = QStringLiteral("\nTo export pictures without a desktop, run Veltrano "
                                        "under a virtual\nX server, for example:\n"
                                        "  xvfb-run -a veltrano --export out.png\n");
    const auto none = [&](const char* name, const QStringList& arguments,
                          const QStringList& environment, const QString& missing) {
        QTest::newRow(name) << arguments << environment << 1 << ""
                            << QStringLiteral("veltrano: no display to show the window on\n") +
                                   missing + hint;
    };
    const QString nobody = QRegularExpression::escape(m_freeDisplay);
    none("DISPLAY not set", {}, {}, "  X11: DISPLAY is not set");
    none("DISPLAY not set, xcb asked for", {"view.veltrano"}, {"QT_QPA_PLATFORM=xcb"},
         "  X11: DISPLAY is not set");
    none("DISPLAY served by nobody", {"--export", "out.png"}, {"DISPLAY=" + m_freeDisplay},
         "  X11: no X server answers at DISPLAY=" + nobody);
    none("no Wayland socket", {}, {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-7"},
         "  Wayland: no Wayland compositor answers at [^\n]*/wayland-7");
    none("stale Wayland socket", {}, {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-stale"},
         "  Wayland: no Wayland compositor answers at [^\n]*/wayland-stale");
    none("neither in a list", {}, {"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=" + m_freeDisplay},
         "  Wayland: no Wayland compositor answers at [^\n]*/wayland-0\n"
         "  X11: no X server answers at DISPLAY=" +
             nobody);
    none("neither in a Wayland session", {}, {"XDG_SESSION_TYPE=wayland"},
         "  Wayland: no Wayland compositor answers at [^\n]*/wayland-0\n"
         "  X11: DISPLAY is not set");
    none("no runtime folder", {}, {"QT_QPA_PLATFORM=wayland-egl", "XDG_RUNTIME_DIR="},
         "  Wayland: XDG_RUNTIME_DIR is not set, so there is no Wayland socket");
}

void TestCommandLine::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    program.setProcessEnvironment(Environment(environment));
    program.start(QStringLiteral(VELTRANO_BINARY), arguments);
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForFinished(10000), "the program went on without a display");
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(errors)); // no abort
    QVERIFY2(!errors.contains(QStringLiteral("Reinstalling")), qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("qt.qpa")), qPrintable(errors));
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(Whole(out).match(output).hasMatch(), qPrintable(output));
    QVERIFY2(Whole(err).match(errors).hasMatch(), qPrintable(errors));
}

// Platforms that need no display are not refused as missing displays: Qt goes on with them.
// But they show no window to anyone, so the program says why it cannot be used there and ends
// with 1 at once, rather than wait for ever on a box or a window nobody sees.
void TestCommandLine::otherPlatformsAreLeftToQt_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
    QTest::newRow("minimal") << QStringLiteral("minimal");
    QTest::newRow("after an unreachable one") << QStringLiteral("wayland;offscreen");
}

void TestCommandLine::otherPlatformsAreLeftToQt()
{
    QFETCH(QString, platform);
    QProcess program;
    program.setProcessEnvironment(Environment({"QT_QPA_PLATFORM=" + platform}));
    program.start(QStringLiteral(VELTRANO_BINARY), {});
    QVERIFY(program.waitForStarted());
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program waits for ever on a platform that shows nothing");
    }
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(!errors.contains(QStringLiteral("no display")), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("veltrano: ")), qPrintable(errors));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
}

// An X server with no client left resets (or, with -terminate, ends), and while it resets it
// turns new connections away: the probe must not be the last client to leave before Qt comes.
void TestCommandLine::probeHoldsTheXServerUntilClosed()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        QSKIP("Xvfb is not installed");
    }
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {"-displayfd", "1", "-terminate", "-nolisten", "tcp", "-screen", "0", "64x64x24"});
    QVERIFY(server.waitForStarted());
    QVERIFY(server.waitForReadyRead(10000));
    const QByteArray display = ':' + server.readLine().trimmed();
    const ScopedVariable displayVariable("DISPLAY", display);
    const ScopedVariable platformVariable("QT_QPA_PLATFORM", "xcb");

    DisplayProbe probe;
    QVERIFY2(probe.Missing().isEmpty(), qPrintable(probe.Missing()));
    QVERIFY2(!server.waitForFinished(1000), "the X server ended while the probe lived");
    probe.Close();
    // The probe was its only client: now the server ends, so the check above meant something.
    QVERIFY2(server.waitForFinished(10000), "the X server outlived the probe's connection");
}

namespace {

// The escape-time rule as its definition words it, slowly, for the oracle: the passes made and
// the height, rounded half to even. The passes are empty when |z|^2 stays below 10000.
struct Sample {
    QString passes;
    int height = 0;
};

Sample Oracle(double re, double im, int quality, bool linear)
{
    double x = 0, y = 0, xx = 0, yy = 0;
    int n = 0;
    while (n < quality && xx + yy < 10000) {
        const double newY = 2 * x * y + im;
        x = xx - yy + re;
        y = newY;
        ++n;
        xx = x * x;
        yy = y * y;
    }
    double v = linear ? 220.0 / quality * n + 30 : 20 * std::log(xx + yy) + 30;
    v = v > 255 ? 255 : v;
    v = v < 0 || std::isnan(v) ? 0 : v;
    return {xx + yy >= 10000 ? QString::number(n) : QString(), int(std::nearbyint(v))};
}

} // namespace

// --export OUT.csv writes the field of a view, with no display: one line per sample, each point
// in decimals that read back to the point sampled, its passes and its height by the rule that
// the view file names, held against the rule computed here.
void TestCommandLine::fieldExport_data()
{
    QTest::addColumn<QString>("view"); // the file's text; empty: the start view
    QTest::addColumn<double>("reMin");
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("reMax");
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("linear");
    const QString file = QStringLiteral(
        R"({"calculation": "%1", "camera": {"angle": 0, "distance": 200, "height": 100},)"
        R"( "format": "veltrano-view", "mapping": "flat", "quality": %2, "version": 1,)"
        R"( "window": {"imMax": %3, "imMin": %4, "reMax": %5, "reMin": %6}})");
    QTest::newRow("start view") << QString() << -2.0 << -2.0 << 2.0 << 20 << false;
    QTest::newRow("linear 120")
        << file.arg("linear").arg(120).arg(0.1425).arg(0.0775).arg(-0.7125).arg(-0.7775) << -0.7775
        << 0.0775 << -0.7125 << 120 << true;
    QTest::newRow("logarithmic 50")
        << file.arg("logarithmic").arg(50).arg(1.25).arg(-0.75).arg(0.5).arg(-1.5) << -1.5 << -0.75
        << 0.5 << 50 << false;
}

void TestCommandLine::fieldExport()
{
    QFETCH(QString, view);
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, reMax);
    QFETCH(int, quality);
    QFETCH(bool, linear);

    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("--export"), dir.filePath(QStringLiteral("Field.CSV"))};
    if (!view.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("v.veltrano")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(view.toUtf8());
        file.close();
        arguments << file.fileName();
    }
    QProcess program;
    program.setProcessEnvironment(Environment({}));
    program.start(QStringLiteral(VELTRANO_BINARY), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);

    QFile csv(arguments[1]);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 2 + 151 * 151 + 1); // the last line ends too
    QCOMPARE(lines[0], QByteArray("# limit ") + QByteArray::number(quality));
    QCOMPARE(lines[1], QByteArray("row,column,re,im,escape,smooth,height"));
    QCOMPARE(lines.last(), QByteArray());
    const double step = (reMax - reMin) / 151;
    int escaping = 0;
    for (int row = 0; row < 151; ++row) {
        for (int column = 0; column < 151; ++column) {
            const QList<QByteArray> cells = lines[2 + column + 151 * row].split(',');
            QCOMPARE(cells.size(), 7);
            const double re = reMin + column * step;
            const double im = imMin + row * step;
            const Sample sample = Oracle(re, im, quality, linear);
            const QString where = QStringLiteral("row %1, column %2").arg(row).arg(column);
            QVERIFY2(cells[0].toInt() == row && cells[1].toInt() == column, qPrintable(where));
            QVERIFY2(cells[2].toDouble() == re && cells[3].toDouble() == im, qPrintable(where));
            QVERIFY2(QString::fromLatin1(cells[4]) == sample.passes,
                     qPrintable(where + QStringLiteral(": passes ") + cells[4] +
                                QStringLiteral(", not ") + sample.passes));
            QVERIFY2(cells[5].isEmpty() == sample.passes.isEmpty(), qPrintable(where));
            QVERIFY2(cells[6].toInt() == sample.height,
                     qPrintable(where + QStringLiteral(": height ") + cells[6] +
                                QStringLiteral(", not %1").arg(sample.height)));
            escaping += !sample.passes.isEmpty();
        }
    }
    // Every table row has samples of both kinds, so neither column can pass by being constant.
    QVERIFY2(escaping > 0 && escaping < 151 * 151, qPrintable(QString::number(escaping)));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
