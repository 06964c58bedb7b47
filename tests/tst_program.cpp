#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

// The built program as a user starts it, driven with real X input (xdotool): the splash, the
// main window, the exit dot, and a display without OpenGL.
class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitDotEndsWithCodeZero();
    void withoutOpenGLSaysSoAndFails();

private:
    static void Click(QPoint at)
    {
        QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                                      QString::number(at.y()), "click", "1"});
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
    QTest::qWait(1500);
    QCOMPARE(program.state(), QProcess::Running);
    Click(m_centre); // on the splash: it closes at once and the main window appears
    QTest::qWait(2500);
    const QPoint topLeft = m_centre - QPoint(300, 220);
    Click(topLeft + QPoint(10, 10)); // the exit dot
    QVERIFY(program.waitForFinished(5000));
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
    QTest::qWait(1500);
    QCOMPARE(program.state(), QProcess::Running); // the message box waits for the user
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
    if (!program.waitForFinished(3000)) {
        Click(m_centre);
        QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"});
        QVERIFY(program.waitForFinished(3000));
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("OpenGL"));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
