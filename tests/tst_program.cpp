#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "depth.h"
#include "viewfileio.h"

// The built program as a user starts it, driven with real X input (xdotool): the splash, the
// main window, the exit dot, a display without OpenGL, and pictures exported with the options
// that set the view.
class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitDotEndsWithCodeZero();
    void withoutOpenGLSaysSoAndFails();
    void exportsTheViewTheOptionsSet();

private:
    static void Click(QPoint at)
    {
        QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                                      QString::number(at.y()), "click", "1"});
    }
    // Waits, up to 30 s (a sanitizer build on a loaded machine is slow to show a window), until
    // a window that xdotool finds with `search` is on screen.
    static bool WaitForWindow(const QStringList& search)
    {
        for (int attempt = 0; attempt < 300; ++attempt) {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"),
                          QStringList{"search", "--onlyvisible"} + search);
            if (xdotool.waitForFinished(5000) && !xdotool.readAllStandardOutput().isEmpty()) {
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }
    // What the screen holds, for a failure to explain itself: the visible windows by name,
    // whether the program runs, and a picture of the screen in the working folder.
    static QString ScreenState(const QProcess& program)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
        xdotool.waitForFinished(5000);
        const QString names = QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
        const QString picture =
            QDir::current().absoluteFilePath(QStringLiteral("tst_program-screen.png"));
        QProcess::execute(QStringLiteral("import"), {"-window", "root", picture});
        return QStringLiteral("windows on screen: [%1]; the program %2; the screen: %3")
            .arg(names.split(QLatin1Char('\n')).join(QStringLiteral(", ")),
                 program.state() == QProcess::Running ? QStringLiteral("runs")
                                                      : QStringLiteral("has ended"),
                 picture);
    }
    QPoint m_centre;
};

void TestProgram::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        QSKIP("xdotool is not installed");
    }
    m_centre = QGuiApplication::primaryScreen()->geometry().center();
}

void TestProgram::exitDotEndsWithCodeZero()
{
    QProcess program;
    program.start(QStringLiteral(VELTRANO_BINARY), {});
    QVERIFY(program.waitForStarted());
    QVERIFY2(WaitForWindow({"--class", "veltrano"}), "no splash");
    QCOMPARE(program.state(), QProcess::Running);
    Click(m_centre); // on the splash: it closes at once and the main window appears
    if (!WaitForWindow({"--name", "^Veltrano$"})) { // the screen is looked at only then
        QFAIL(qPrintable("no main window; " + ScreenState(program)));
    }
    const QPoint topLeft = m_centre - QPoint(300, 220);
    Click(topLeft + QPoint(10, 10)); // the exit dot
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestProgram::withoutOpenGLSaysSoAndFails()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELTRANO_BINARY), {});
    QVERIFY(program.waitForStarted());
    QVERIFY2(WaitForWindow({"--name", "^Veltrano$"}), "no message box");
    QCOMPARE(program.state(), QProcess::Running); // the message box waits for the user
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
    if (!program.waitForFinished(5000)) {
        Click(m_centre); // the box may not have had the keys yet
        QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
        QVERIFY(program.waitForFinished(30000));
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("OpenGL"));
}

// --export OUT.png with the options that set the view draws the picture of that view, as the
// same view from a file draws it, and the picture carries it: the window, the depth and relief,
// the quality and the camera.
void TestProgram::exportsTheViewTheOptionsSet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto run = [&](const QStringList& arguments) {
        QProcess program;
        program.start(QStringLiteral(VELTRANO_BINARY), arguments);
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0 && program.readAllStandardError().isEmpty();
    };
    const QString byOptions = dir.filePath(QStringLiteral("options.png"));
    QVERIFY(run({"--export", byOptions, "--window", "-0.743643887037151", "0.131825904205330",
                 "1e-3", "--depth", "1000", "--heights", "relief", "--quality", "70", "--camera",
                 "30,-50,240"}));
    View expected = ViewOf(ViewState{});
    expected.window = CentredWindow(-0.743643887037151, 0.131825904205330, 1e-3);
    expected.Depth.limit = 1000;
    expected.Depth.relief = true;
    expected.Quality = 70;
    expected.ViewAngle = 30;
    expected.ViewHeight = -50;
    expected.ViewDistance = 240;
    const Decoded carried = ReadView(byOptions);
    QVERIFY2(carried.view, qPrintable(carried.problem));
    QVERIFY2(IdenticalViews(*carried.view, expected), EncodeView(*carried.view).constData());

    const QString file = dir.filePath(QStringLiteral("view.veltrano"));
    QCOMPARE(WriteView(file, expected), QString());
    const QString byFile = dir.filePath(QStringLiteral("file.png"));
    QVERIFY(run({"--export", byFile, file}));
    const QImage picture(byOptions);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture, QImage(byFile));
    // The depth and the relief changed the picture: the same window at the quality is another.
    const QString byQuality = dir.filePath(QStringLiteral("quality.png"));
    QVERIFY(run({"--export", byQuality, "--window", "-0.743643887037151", "0.131825904205330",
                 "1e-3", "--quality", "70", "--camera", "30,-50,240"}));
    QVERIFY(picture != QImage(byQuality));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
