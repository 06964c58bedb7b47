#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mpfr.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "commandline.h"
#include "deeporacle.h"
#include "deepwindow.h"
#include "describeview.h"
#include "displayreach.h"
#include "settings.h"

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
    void viewOptions_data();
    void viewOptions();
    void withoutDisplay_data();
    void withoutDisplay();
    void otherPlatformsAreLeftToQt_data();
    void otherPlatformsAreLeftToQt();
    void probeHoldsTheXServerUntilClosed();
    void fieldExport_data();
    void fieldExport();
    void deepFieldExport_data();
    void deepFieldExport();
    void deeperThanDoubles_data();
    void deeperThanDoubles();

private:
    // The program with nothing of a display in its environment, plus the given variables; the
    // runtime folder holds only a stale socket, so that no Wayland compositor is found there
    // either.
    QProcessEnvironment Environment(const QStringList& variables) const;
    // Runs the program with --export NAME (a .csv in a folder of its own), the options and a
    // view file of the given text (none if empty), where no display is reachable, and gives the
    // lines of the field it wrote; the caller's checks fail if it says anything or fails.
    void ExportField(const QStringList& options, const QString& view, const QString& name,
                     QList<QByteArray>& lines) const;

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

namespace {

// The window `width` wide centred at re + im i, as the options describe it: each bound the
// centre less or plus half the width.
PlaneWindow Centred(double re, double im, double width)
{
    return {re - width / 2, im - width / 2, re + width / 2, im + width / 2};
}

} // namespace

Q_DECLARE_METATYPE(View)

// What the options that set the view make of the start view, and the one line that refuses a
// value: it names the option, what is wrong and what is allowed, and echoes the value escaped.
void TestCommandLine::viewOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<View>("view");       // over the start view; where accepted
    QTest::addColumn<QString>("message"); // the first line; empty where accepted

    const View start = ViewOf(ViewState{});
    const auto accept = [&](const char* name, const QStringList& arguments,
                            const std::function<void(View&)>& change) {
        View view = start;
        change(view);
        QTest::newRow(name) << arguments << view << QString();
    };
    const auto refuse = [&](const char* name, const QStringList& arguments, const QString& line) {
        QTest::newRow(name) << arguments << start << "veltrano: " + line;
    };
    const double seahorseRe = -0.743643887037151;
    const double seahorseIm = 0.131825904205330;
    const auto window = [](const PlaneWindow& window) {
        return [window](View& view) { view.window = window; };
    };

    // The window, as three arguments or one, with decimals of any length.
    accept("window as three arguments",
           {"--window", "-0.743643887037151", "0.131825904205330", "1e-3"},
           window(Centred(seahorseRe, seahorseIm, 1e-3)));
    accept("window=RE,IM,WIDTH", {"--window=-0.743643887037151,0.131825904205330,1e-6"},
           window(Centred(seahorseRe, seahorseIm, 1e-6)));
    accept("window in long decimals that read as the short ones",
           {"--window", "-0.74364388703715100000000000000000000000000000001",
            "0.1318259042053299999999999999999999999999999", "0.00100000000000000000000000000001"},
           window(Centred(seahorseRe, seahorseIm, 1e-3)));
    accept("window with negative values after it", {"--window", "-1", "-0.5", "2"},
           window(Centred(-1, -0.5, 2)));
    accept("window with the minus sign", {"--window=\u22120.5,+.25,1."},
           window(Centred(-0.5, 0.25, 1)));
    accept("window after a file, before another option",
           {"v.veltrano", "--window", "0", "0", "2", "--export", "o.csv"},
           window(Centred(0, 0, 2)));
    // Depth and heights.
    accept("depth auto", {"--depth", "auto"}, [](View& v) { v.Depth.automatic = true; });
    accept("the least depth", {"--depth", "20"}, [](View& v) { v.Depth.limit = 20; });
    accept("the largest depth, as 1e6", {"--depth=1e6"}, [](View& v) { v.Depth.limit = 1000000; });
    accept("heights relief", {"--heights", "relief"}, [](View& v) { v.Depth.relief = true; });
    accept("heights linear", {"--heights=linear"}, [](View& v) { v.LinearMode = kTrue16; });
    accept("mapping elevated", {"--mapping", "elevated"}, [](View& v) { v.Elevated = kTrue16; });
    accept("mapping flat", {"--mapping=flat"}, [](View&) {});
    accept("heights log, depth 5000", {"--heights", "log", "--depth", "5000"},
           [](View& v) { v.Depth.limit = 5000; });
    // The panel's settings, on their grids.
    accept("quality 120", {"--quality", "120"}, [](View& v) { v.Quality = 120; });
    accept("quality 5e1", {"--quality=5e1"}, [](View& v) { v.Quality = 50; });
    accept("camera", {"--camera", "30,100,240"}, [](View& v) {
        v.ViewAngle = 30;
        v.ViewDistance = 240;
    });
    accept("camera at its other limits", {"--camera=360,-200,400"}, [](View& v) {
        v.ViewAngle = 360;
        v.ViewHeight = -200;
        v.ViewDistance = 400;
    });
    accept("all of them",
           {"--quality", "70", "--camera", "10,-15,260", "--heights", "relief", "--window", "0.25",
            "0", "0.01", "--depth", "auto"},
           [&](View& v) {
               v.Quality = 70;
               v.ViewAngle = 10;
               v.ViewHeight = -15;
               v.ViewDistance = 260;
               v.Depth.relief = true;
               v.Depth.automatic = true;
               v.window = Centred(0.25, 0, 0.01);
           });

    // Refused, with what is wrong and what is allowed.
    const QString three = "--window needs three values, RE IM WIDTH or RE,IM,WIDTH: the centre's "
                          "real and imaginary part and the width, not '%1'";
    refuse("window with two values", {"--window", "0", "0"}, three.arg("0 0"));
    refuse("window cut short by another option", {"--window", "0", "0", "--depth", "100"},
           three.arg("0 0"));
    refuse("window alone", {"--window"}, three.arg(""));
    refuse("window= with two values", {"--window=0,0"}, three.arg("0,0"));
    refuse("window with decimal commas", {"--window", "0,5", "0", "1"}, three.arg("0,5,0,1"));
    refuse("window width 0", {"--window", "0", "0", "0"},
           "--window: the width must be greater than 0, not '0'");
    refuse("window width negative", {"--window=0,0,-1e-3"},
           "--window: the width must be greater than 0, not '-1e-3'");
    refuse("window width a word", {"--window", "0", "0", "wide"},
           "--window: the width must be a decimal number such as -0.75 or 1.5e-3, not 'wide'");
    refuse("window imaginary part hexadecimal", {"--window", "0", "0x1", "1"},
           "--window: the centre's imaginary part must be a decimal number such as -0.75 or "
           "1.5e-3, not '0x1'");
    refuse("window real part infinite", {"--window", "inf", "0", "1"},
           "--window: the centre's real part must be a decimal number such as -0.75 or 1.5e-3, "
           "not 'inf'");
    refuse("window real part out of range", {"--window", "1e400", "0", "1"},
           "--window: the centre's real part '1e400' is out of range: every number must be finite, "
           "and no closer to zero than about 5e-324 unless it is 0");
    refuse("window reaching beyond the doubles", {"--window=1.7e308,0,1e308"},
           "--window: the window reaches beyond the largest numbers: the centre ± half the width "
           "must lie within ±1.7976931348623157e+308");
    // Doubles near 0.74 are 2^-53 apart: 151 samples need at least 151 * 2^-53 = 1.68e-14.
    refuse("window narrower than the doubles at the Seahorse Valley",
           {"--window", "-0.743643887037151", "0.131825904205330", "1e-16"},
           "--window: the width '1e-16' is too narrow for the precision of numbers at this "
           "centre: the window's 151 samples along each axis would not all differ; here it must "
           "be at least about 1.7e-14; with --depth auto or a limit above 120 it may be as "
           "narrow as 1e-1000");
    // Deeper than doubles: only with depth, only as data, and not past 1e-1000.
    refuse("window narrower than doubles without depth above 120",
           {"--export", "o.csv", "--window", "0", "1", "1e-400", "--depth", "120"},
           "--window: the width '1e-400' is too narrow for the precision of numbers at this "
           "centre: the window's 151 samples along each axis would not all differ; with --depth "
           "auto or a limit above 120 it may be as narrow as 1e-1000");
    refuse("window narrower than 1e-1000",
           {"--export", "o.csv", "--window", "0", "1", "9.9e-1001", "--depth", "auto"},
           "--window: the width '9.9e-1001' is narrower than 1e-1000, the narrowest a window may "
           "be");
    // Such a window is shown and drawn as exactly as it was given.
    const auto deepAround = [](const char* re, const char* im, const char* width,
                               DepthSettings depth) {
        return [=](View& view) {
            const std::optional<DeepWindow> deep = CentredDeepWindow(re, im, width);
            view.deep = TextOf(*deep);
            view.window = NearestDoubles(*deep);
            view.Depth = depth;
        };
    };
    accept("deep window as a picture",
           {"--export", "o.png", "--window", "0", "1", "1e-100", "--depth", "auto"},
           deepAround("0", "1", "1e-100", {true, 0, false}));
    accept("deep window in the window", {"--window", "0", "1", "1e-20", "--depth", "500"},
           deepAround("0", "1", "1e-20", {false, 500, false}));
    refuse("deep window far out", {"--window", "5", "1", "1e-20", "--depth", "500"},
           "--window: a window narrower than doubles resolve must lie within 4 of 0 on each "
           "axis");
    refuse("window echoing control characters escaped", {"--window", "0", "0", "1\x1b[2J"},
           "--window: the width must be a decimal number such as -0.75 or 1.5e-3, not "
           "'1\\u{1b}[2J'");
    refuse("window twice", {"--window", "0", "0", "1", "--window=0,0,2"},
           "--window is given more than once");
    const QString depth = "--depth must be auto or a whole number from 20 to 1000000, not '%1'";
    refuse("depth 19", {"--depth", "19"}, depth.arg("19"));
    refuse("depth 1000001", {"--depth", "1000001"}, depth.arg("1000001"));
    refuse("depth 100.5", {"--depth=100.5"}, depth.arg("100.5"));
    refuse("depth Auto", {"--depth", "Auto"}, depth.arg("Auto"));
    refuse("depth empty", {"--depth="}, depth.arg(""));
    refuse("depth twice", {"--depth", "auto", "--depth", "100"}, "--depth is given more than once");
    const QString heights = "--heights must be log, linear or relief, not '%1'";
    refuse("heights flat", {"--heights", "flat"}, heights.arg("flat"));
    refuse("mapping log", {"--mapping", "log"}, "--mapping must be flat or elevated, not 'log'");
    refuse("mapping Elevated", {"--mapping=Elevated"},
           "--mapping must be flat or elevated, not 'Elevated'");
    refuse("heights Log", {"--heights=Log"}, heights.arg("Log"));
    refuse("heights logarithmic", {"--heights=logarithmic"}, heights.arg("logarithmic"));
    const QString quality = "--quality must be 20 to 120 in steps of 10, not '%1'";
    refuse("quality 25", {"--quality", "25"}, quality.arg("25"));
    refuse("quality 130", {"--quality", "130"}, quality.arg("130"));
    refuse("quality 10", {"--quality=10"}, quality.arg("10"));
    refuse("quality a word", {"--quality", "high"}, quality.arg("high"));
    const QString camera = "--camera needs three numbers, ANGLE,HEIGHT,DISTANCE, such as "
                           "30,100,240, not '%1'";
    refuse("camera with two values", {"--camera", "30,100"}, camera.arg("30,100"));
    refuse("camera with four values", {"--camera", "30,100,240,1"}, camera.arg("30,100,240,1"));
    refuse("camera angle 5", {"--camera", "5,100,240"},
           "--camera: the angle must be 0 to 360 in steps of 10, not '5'");
    refuse("camera height 205", {"--camera", "0,205,240"},
           "--camera: the height must be -200 to 200 in steps of 5, not '205'");
    refuse("camera distance 210", {"--camera", "0,100,210"},
           "--camera: the distance must be 200 to 400 in steps of 20, not '210'");
    refuse("camera distance a hair off", {"--camera", "0,100,300.00000000000006"},
           "--camera: the distance must be 200 to 400 in steps of 20, not '300.00000000000006'");
    refuse("camera angle a word", {"--camera", "left,100,200"},
           "--camera: the angle must be 0 to 360 in steps of 10, not 'left'");
}

void TestCommandLine::viewOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(View, view);
    QFETCH(QString, message);

    const CommandLine result = ParseCommandLine(arguments);
    if (message.isEmpty()) {
        QVERIFY2(result.action == CommandLine::Action::Run, qPrintable(result.text));
        QCOMPARE(result.exitCode, kExitSuccess);
        const View over = result.view.Over(ViewOf(ViewState{}));
        QVERIFY2(IdenticalViews(over, view),
                 qPrintable(Describe(over) + QStringLiteral("\nnot\n") + Describe(view)));
    } else {
        QCOMPARE(int(result.action), int(CommandLine::Action::Fail));
        QCOMPARE(result.exitCode, kExitUsage);
        QCOMPARE(result.text.section(QLatin1Char('\n'), 0, 0), message);
        // Then the usage.
        QVERIFY(result.text.section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("Usage: ")));
    }
}

// ---- the built program where no display is reachable ---------------------------------------

void TestCommandLine::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // patterns of the whole output
    QTest::addColumn<QString>("err");

    const QString usage = QStringLiteral(
        "\nUsage: veltrano \\[OPTION\\]\\.\\.\\. \\[FILE\\]\n.*"
        "--export=OUT.*--size=N.*--window=RE,IM,WIDTH.*"
        "--depth=auto\\|N.*--heights=log\\|linear\\|relief.*--mapping=flat\\|elevated.*"
        "--quality=N.*--camera=ANGLE,HEIGHT,DISTANCE.*"
        "-h, --help.*-v, --version"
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
    wrong("depth off its range", {"--export", "o.csv", "--depth", "10"}, "--depth must be auto");
    wrong("a window of two values", {"--window", "0", "0"}, "--window needs three values");
    wrong("a window too narrow", {"--window", "1", "0", "1e-20"}, "--window: the width '1e-20'");
    wrong("heights unknown", {"--heights", "steep"}, "'steep'");
    wrong("quality off its grid", {"--quality", "45"}, "'45'");
    wrong("camera off its grid", {"--export", "o.png", "--camera", "0,0,201"}, "'201'");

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

void TestCommandLine::ExportField(const QStringList& options, const QString& view,
                                  const QString& name, QList<QByteArray>& lines) const
{
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("--export"), dir.filePath(name)};
    if (!view.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("v.veltrano")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(view.toUtf8());
        file.close();
        arguments << file.fileName();
    }
    QProcess program;
    program.setProcessEnvironment(Environment({}));
    program.start(QStringLiteral(VELTRANO_BINARY), arguments + options);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    QFile csv(arguments[1]);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    lines = csv.readAll().split('\n');
}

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

    QList<QByteArray> lines;
    ExportField({}, view, QStringLiteral("Field.CSV"), lines);
    if (QTest::currentTestFailed()) {
        return;
    }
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

namespace {

// The escape-time rule replayed in GNU MPFR, number by number, as an oracle independent of the
// program's code, its kernels and the processor's floating point. At a precision of 53 bits,
// rounding to nearest with ties to even, and with the exponent range of IEEE 754 doubles
// (subnormals rounded as doubles round them), every MPFR operation gives the correctly rounded
// result that an IEEE double operation gives: so the oracle makes exactly the program's
// operations on exactly its doubles, and its passes and |z|^2 must be the program's to the bit.
// Any other precision would follow a slightly different orbit, whose escape near the set's
// boundary could come a pass earlier or later, and then no count could be held to exactly.
class MpfrOrbit {
public:
    MpfrOrbit() : m_emin(mpfr_get_emin()), m_emax(mpfr_get_emax())
    {
        mpfr_set_emin(-1073); // the smallest subnormal double is 2^-1074 = 0.1b * 2^-1073
        mpfr_set_emax(1024);  // the largest double is below 2^1024
        for (mpfr_ptr v : {m_x, m_y, m_xx, m_yy, m_t, m_sum, m_re, m_im}) {
            mpfr_init2(v, 53);
        }
    }
    ~MpfrOrbit()
    {
        for (mpfr_ptr v : {m_x, m_y, m_xx, m_yy, m_t, m_sum, m_re, m_im}) {
            mpfr_clear(v);
        }
        mpfr_set_emin(m_emin);
        mpfr_set_emax(m_emax);
    }

    struct Outcome {
        int64_t passes = 0;
        double magnitude = 0; // |z|^2 of the last z
        bool escaped = false; // |z|^2 >= 10000
    };

    // z <- z^2 + c from z = 0, up to `limit` passes: y' = 2xy + im, x' = (xx - yy) + re, with
    // xx = x*x and yy = y*y kept from the pass before, and |z|^2 = xx + yy >= 10000 tested at
    // the head of each pass (not after the last).
    Outcome Iterate(double re, double im, int64_t limit)
    {
        mpfr_set_d(m_re, re, MPFR_RNDN);
        mpfr_set_d(m_im, im, MPFR_RNDN);
        for (mpfr_ptr v : {m_x, m_y, m_xx, m_yy}) {
            mpfr_set_zero(v, 1);
        }
        int64_t n = 0;
        while (n < limit) {
            Round(m_sum, mpfr_add(m_sum, m_xx, m_yy, MPFR_RNDN));
            if (mpfr_cmp_ui(m_sum, 10000) >= 0) {
                break;
            }
            mpfr_mul_2ui(m_t, m_x, 1, MPFR_RNDN); // 2x, exact
            Round(m_t, mpfr_mul(m_t, m_t, m_y, MPFR_RNDN));
            Round(m_t, mpfr_add(m_t, m_t, m_im, MPFR_RNDN));
            Round(m_x, mpfr_sub(m_x, m_xx, m_yy, MPFR_RNDN));
            Round(m_x, mpfr_add(m_x, m_x, m_re, MPFR_RNDN));
            mpfr_swap(m_y, m_t);
            Round(m_xx, mpfr_mul(m_xx, m_x, m_x, MPFR_RNDN));
            Round(m_yy, mpfr_mul(m_yy, m_y, m_y, MPFR_RNDN));
            ++n;
        }
        Round(m_sum, mpfr_add(m_sum, m_xx, m_yy, MPFR_RNDN));
        return {n, mpfr_get_d(m_sum, MPFR_RNDN), mpfr_cmp_ui(m_sum, 10000) >= 0};
    }

private:
    // A result below the normal doubles rounded as a subnormal double is.
    static void Round(mpfr_ptr value, int inexact) { mpfr_subnormalize(value, inexact, MPFR_RNDN); }

    mpfr_exp_t m_emin, m_emax;
    mpfr_t m_x, m_y, m_xx, m_yy, m_t, m_sum, m_re, m_im;
};

// The passes the oracle spends per table row at most: about half a second.
constexpr int64_t kOraclePasses = 1'500'000;

} // namespace

// --export OUT.csv with the options that set the view: the field of the window asked for,
// iterated to the depth asked for (a fixed limit, or the limit automatic depth chooses), each
// sample's escape held against the MPFR oracle and its height against the rule named, for
// windows at the Seahorse Valley where the escape takes thousands of passes. The options go
// over a view file's. The oracle checks a spread of samples that fits its budget of passes, and
// first the sample that escapes last.
void TestCommandLine::deepFieldExport_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("view"); // a view file's text; empty: none
    QTest::addColumn<double>("reMin"); // the window that the field must sample
    QTest::addColumn<double>("imMin");
    QTest::addColumn<double>("reMax");
    QTest::addColumn<int>("limit");       // 0: automatic
    QTest::addColumn<QString>("heights"); // log, linear or relief

    const auto row = [](const char* name, const QStringList& options, const PlaneWindow& window,
                        int limit, const char* heights, const QString& view = {}) {
        QTest::newRow(name) << options << view << window.reMin << window.imMin << window.reMax
                            << limit << heights;
    };
    const QString re = QStringLiteral("-0.743643887037151");
    const QString im = QStringLiteral("0.131825904205330");
    const PlaneWindow wide = Centred(-0.743643887037151, 0.131825904205330, 1e-3);
    const PlaneWindow narrow = Centred(-0.743643887037151, 0.131825904205330, 1e-6);
    row("Seahorse Valley 1e-3, depth 1000", {"--window", re, im, "1e-3", "--depth", "1000"}, wide,
        1000, "log");
    row("Seahorse Valley 1e-3, depth 5000, linear",
        {"--window", re, im, "0.001", "--depth", "5000", "--heights", "linear"}, wide, 5000,
        "linear");
    row("Seahorse Valley 1e-3, automatic depth",
        {"--window=" + re + "," + im + ",1e-3", "--depth=auto"}, wide, 0, "log");
    row("Seahorse Valley 1e-6, depth 1000", {"--window", re, im, "1e-6", "--depth", "1000"}, narrow,
        1000, "log");
    row("Seahorse Valley 1e-6, depth 5000, relief",
        {"--window", re, im, "1e-6", "--depth", "5000", "--heights", "relief"}, narrow, 5000,
        "relief");
    // Automatic depth where it settles soon: at 1e-6, where most of the window is inside, it
    // settles only at 122,880 passes after 2e9 passes in all (half a second here, and more than
    // the minute this test waits under the sanitizers).
    row("Seahorse Valley 1e-5, automatic depth, linear",
        {"--depth", "auto", "--window", re, im, "0.00001", "--heights", "linear"},
        Centred(-0.743643887037151, 0.131825904205330, 1e-5), 0, "linear");
    const QString file = QStringLiteral(
        R"({"calculation": "linear", "camera": {"angle": 0, "distance": 200, "height": 100},)"
        R"( "format": "veltrano-view", "mapping": "flat", "quality": 50, "version": 1,)"
        R"( "window": {"imMax": 0.025, "imMin": -0.025, "reMax": 0.3, "reMin": 0.25}})");
    row("a view file's window, depth and log over it", {"--depth", "2000", "--heights", "log"},
        PlaneWindow{0.25, -0.025, 0.3, 0.025}, 2000, "log", file);
    row("a view file's quality, another window and relief over it",
        {"--window", "0.254", "0", "4e-3", "--heights", "relief"}, Centred(0.254, 0, 4e-3), 50,
        "relief", file);
}

void TestCommandLine::deepFieldExport()
{
    QFETCH(QStringList, options);
    QFETCH(QString, view);
    QFETCH(double, reMin);
    QFETCH(double, imMin);
    QFETCH(double, reMax);
    QFETCH(int, limit);
    QFETCH(QString, heights);

    QList<QByteArray> lines;
    ExportField(options, view, QStringLiteral("deep.csv"), lines);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(lines.size(), 2 + 151 * 151 + 1);
    QVERIFY2(lines[0].startsWith("# limit "), lines[0].constData());
    const int iterated = lines[0].mid(8).toInt();
    if (limit != 0) {
        QCOMPARE(iterated, limit);
    } else {
        // Automatic depth doubles from 120 and stops at the largest limit.
        bool doubled = false;
        for (int64_t k = 120; k <= kDepthLimitMax; k *= 2) {
            doubled = doubled || iterated == k;
        }
        QVERIFY2(doubled || iterated == kDepthLimitMax, lines[0].constData());
    }

    // Every sample where the window puts it; what the program found, for the order of checks.
    const double step = (reMax - reMin) / 151;
    std::vector<QList<QByteArray>> cells(151 * 151);
    int last = 0; // the sample that escapes last
    int64_t lastPasses = -1;
    for (int i = 0; i < 151 * 151; ++i) {
        const int row = i / 151, column = i % 151;
        cells[i] = lines[2 + i].split(',');
        QCOMPARE(cells[i].size(), 7);
        const QString where = QStringLiteral("row %1, column %2").arg(row).arg(column);
        QVERIFY2(cells[i][0].toInt() == row && cells[i][1].toInt() == column, qPrintable(where));
        QVERIFY2(cells[i][2].toDouble() == reMin + column * step &&
                     cells[i][3].toDouble() == imMin + row * step,
                 qPrintable(where + ": " + cells[i][2] + " " + cells[i][3]));
        if (!cells[i][4].isEmpty() && cells[i][4].toLongLong() > lastPasses) {
            lastPasses = cells[i][4].toLongLong();
            last = i;
        }
    }

    // The samples to check: the last to escape, then up to 200 that do not escape and 200 that
    // do, each in a spread order (7919 is prime to 151 * 151); those that do not escape take at
    // most half of the oracle's passes.
    std::vector<int> order{last};
    int64_t planned = lastPasses + 1;
    for (const bool escapes : {false, true}) {
        const int64_t budget = escapes ? kOraclePasses : kOraclePasses / 2;
        int taken = 0;
        for (int k = 0; k < 151 * 151 && taken < 200; ++k) {
            const int i = int((int64_t{k} * 7919) % (151 * 151));
            const int64_t cost = escapes ? cells[i][4].toLongLong() : iterated;
            if (i == last || cells[i][4].isEmpty() == escapes || planned + cost > budget) {
                continue;
            }
            order.push_back(i);
            planned += cost;
            ++taken;
        }
    }
    MpfrOrbit oracle;
    int64_t spent = 0;
    int checked = 0, escaping = 0, inside = 0;
    for (const int i : order) {
        ++checked;
        const int row = i / 151, column = i % 151;
        const MpfrOrbit::Outcome orbit =
            oracle.Iterate(reMin + column * step, imMin + row * step, iterated);
        const QString where = QStringLiteral("row %1, column %2").arg(row).arg(column);
        const QByteArray passes = orbit.escaped ? QByteArray::number(orbit.passes) : QByteArray();
        QVERIFY2(cells[i][4] == passes,
                 qPrintable(where + ": passes '" + cells[i][4] + "', not '" + passes + "'"));
        QVERIFY2(cells[i][5].isEmpty() == !orbit.escaped, qPrintable(where));
        const int height = cells[i][6].toInt();
        if (heights == QStringLiteral("relief")) {
            QVERIFY2(orbit.escaped ? height >= 30 && height <= 245 : height == 250,
                     qPrintable(where + QStringLiteral(": height %1").arg(height)));
        } else {
            double v = heights == QStringLiteral("linear")
                           ? 220.0 / iterated * double(orbit.passes) + 30
                           : 20 * std::log(orbit.magnitude) + 30;
            v = v > 255 ? 255 : v;
            v = v < 0 || std::isnan(v) ? 0 : v;
            QVERIFY2(height == int(std::nearbyint(v)),
                     qPrintable(
                         where +
                         QStringLiteral(": height %1, not %2").arg(height).arg(std::nearbyint(v))));
        }
        (orbit.escaped ? escaping : inside) += 1;
        spent += orbit.passes;
    }
    // Enough samples to mean something, and both kinds where the field has both.
    const int fieldEscaping = int(
        std::count_if(cells.begin(), cells.end(), [](const auto& c) { return !c[4].isEmpty(); }));
    qInfo("limit %d: %d samples checked (%d escaping, %d inside) in %lld passes of the oracle; "
          "%d of the field's samples escape",
          iterated, checked, escaping, inside, static_cast<long long>(spent), fieldEscaping);
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
    QVERIFY(escaping > 0);
    if (fieldEscaping < 151 * 151) {
        QVERIFY(inside > 0);
    }
}

// --export OUT.csv of a window narrower than doubles resolve: every sample's re and im read back,
// in the window's bits, to the very point sampled, and escape counts along a row are brute
// force's (every pass in MPFR).
void TestCommandLine::deeperThanDoubles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("re");
    QTest::addColumn<QString>("im");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("limit"); // 0: automatic

    QTest::newRow("the tip c = i at 1e-300, depth 2000")
        << QStringList{"--window", "0", "1", "1e-300", "--depth", "2000"} << "0"
        << "1"
        << "1e-300" << 2000;
    const QString re = QStringLiteral("-0.743643887037158704752191506114774");
    const QString im = QStringLiteral("0.131825904205311970493132056385139");
    QTest::newRow("the Seahorse Valley at 1e-20, automatic depth, relief")
        << QStringList{"--window=" + re + "," + im + ",1e-20", "--depth=auto", "--heights",
                       "relief"}
        << re << im << "1e-20" << 0;
}

void TestCommandLine::deeperThanDoubles()
{
    QFETCH(QStringList, options);
    QFETCH(QString, re);
    QFETCH(QString, im);
    QFETCH(QString, width);
    QFETCH(int, limit);

    QList<QByteArray> lines;
    ExportField(options, {}, QStringLiteral("deep.csv"), lines);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(lines.size(), 2 + 151 * 151 + 1);
    QVERIFY2(lines[0].startsWith("# limit "), lines[0].constData());
    const int iterated = lines[0].mid(8).toInt();
    if (limit != 0) {
        QCOMPARE(iterated, limit);
    }
    const DeepWindow window =
        *CentredDeepWindow(re.toStdString(), im.toStdString(), width.toStdString());
    const long bits = BitsForWidth(window.width);
    BigReal step(bits), expected(bits);
    mpfr_div_ui(step.get(), window.width.get(), 151, MPFR_RNDN);
    // Row 60: row 40 of the Seahorse Valley holds a sample whose count is not yet exact
    // (tst_deep says which and why).
    constexpr int kRow = 60;
    int escaping = 0;
    for (int column = 0; column < 151; column += 5) {
        const QList<QByteArray> cells = lines[2 + kRow * 151 + column].split(',');
        QCOMPARE(cells.size(), 7);
        const QString where = QStringLiteral("row %1, column %2").arg(kRow).arg(column);
        mpfr_mul_ui(expected.get(), step.get(), static_cast<unsigned long>(column), MPFR_RNDN);
        mpfr_add(expected.get(), expected.get(), window.reMin.get(), MPFR_RNDN);
        const std::optional<BigReal> written = BigReal::FromDecimal(cells[2].toStdString(), bits);
        QVERIFY2(written && mpfr_equal_p(written->get(), expected.get()), qPrintable(where));
        mpfr_mul_ui(expected.get(), step.get(), kRow, MPFR_RNDN);
        mpfr_add(expected.get(), expected.get(), window.imMin.get(), MPFR_RNDN);
        const std::optional<BigReal> writtenIm = BigReal::FromDecimal(cells[3].toStdString(), bits);
        QVERIFY2(writtenIm && mpfr_equal_p(writtenIm->get(), expected.get()), qPrintable(where));

        const Escape truth = IterateInFull(window, column, kRow, iterated);
        if (truth.magnitude >= kBailout) {
            ++escaping;
            QCOMPARE(cells[4].toInt(), static_cast<int>(truth.passes));
        } else {
            QVERIFY2(cells[4].isEmpty(), qPrintable(where));
        }
    }
    QVERIFY2(escaping > 0, "no sample of the row escapes: the counts were not compared");
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
