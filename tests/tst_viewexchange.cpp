#include <GL/gl.h>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "announcer.h"
#include "commands.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "navigation.h"
#include "ordinaryuser.h"
#include "panellayout.h"
#include "settings.h"
#include "soundview.h"
#include "viewexchange.h"
#include "viewfileio.h"

// What the window does with views that come to it: every input that is not a view gets a
// message box that says what is wrong, and leaves the view, the field and the screen exactly as
// they were, the program going on; a saved view opens to the same state and screen; a picture
// the GL cannot draw gets the program's error box, and nothing is written.
class TestViewExchange : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void refusesWhatIsNoView_data();
    void refusesWhatIsNoView();
    void savedViewOpensAsItWas();
    void failingGlWritesNoPicture();

private:
    GlSurface& Surface() const { return *GlSurface::Of(m_window->windowHandle()); }
    QString Said() const { return m_window->findChild<Announcer*>()->LastSaid(); }
    QImage Screen() const
    {
        return m_window->screen()
            ->grabWindow(m_window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Waits until the window shows `expected` again, as after a box has closed over it.
    bool ScreenReturnsTo(const QImage& expected) const
    {
        QImage shown = Screen();
        for (int attempt = 0; attempt < 40 && shown != expected; ++attempt) {
            QTest::qWait(50);
            shown = Screen();
        }
        return shown == expected;
    }

    fVeltrano* m_window = nullptr;
};

namespace {

// Answers the dialogs the window opens, as a person would, and notes every message box: its
// title, text and icon. A file dialog is given `saveAs`; `chosen` runs as it goes.
class Answerer : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    QList<Box> boxes;
    QString saveAs;
    std::function<void()> chosen;

    Answerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &Answerer::Answer);
        m_timer.start(10);
    }

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            box->done(QMessageBox::Ok);
        } else if (auto* side = qobject_cast<QInputDialog*>(modal)) {
            side->accept(); // the side offered
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(saveAs);
            if (chosen) {
                // Once the dialog is gone, the file is written without an event between.
                connect(files, &QObject::destroyed, this, chosen);
            }
            static_cast<QDialog*>(files)->accept(); // as its Save button does
        }
    }

    QTimer m_timer;
};

// The fields of two states that differ, bit for bit (0.0 and -0.0 differ; padding is not
// compared); empty when none does.
QStringList Differing(const ViewState& a, const ViewState& b)
{
    QStringList fields;
    const auto compare = [&](const char* name, const auto& x, const auto& y) {
        if (std::memcmp(&x, &y, sizeof x) != 0) {
            fields << QLatin1String(name);
        }
    };
    compare("ViewAngle", a.ViewAngle, b.ViewAngle);
    compare("ViewHeight", a.ViewHeight, b.ViewHeight);
    compare("EyeX", a.EyeX, b.EyeX);
    compare("EyeY", a.EyeY, b.EyeY);
    compare("ViewDistance", a.ViewDistance, b.ViewDistance);
    compare("Elevated", a.Elevated, b.Elevated);
    compare("ReMin", a.ReMin, b.ReMin);
    compare("ImMin", a.ImMin, b.ImMin);
    compare("ReMax", a.ReMax, b.ReMax);
    compare("ImMax", a.ImMax, b.ImMax);
    compare("Quality", a.Quality, b.Quality);
    compare("LinearMode", a.LinearMode, b.LinearMode);
    compare("HeightField", a.HeightField, b.HeightField);
    return fields;
}

// A height no computation gives (they are 0..255): set in the field before an input is
// refused, it shows that no field was computed.
constexpr int32_t kUntouched = 0x5eed;

} // namespace

void TestViewExchange::initTestCase()
{
    // Qt's own dialogs, whatever desktop the test runs on, so that they can be answered.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // No history from earlier runs: a dialog that remembers other folders may put its own file
    // name back in place of the one it is given.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/QtProject.conf"));
    m_window = new fVeltrano(nullptr);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(m_window->State().HeightField(0, 0) == 255);
    QTest::qWait(100);
}

void TestViewExchange::init()
{
    m_window->activateWindow(); // a box of an earlier function may have had the keys
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestViewExchange::cleanupTestCase()
{
    delete m_window;
}

void TestViewExchange::refusesWhatIsNoView_data()
{
    QTest::addColumn<QString>("route");   // "file" or "clipboard"
    QTest::addColumn<QString>("kind");    // what the file is: "text", "folder", "unreadable", ...
    QTest::addColumn<QByteArray>("text"); // the file's or the clipboard's text
    QTest::addColumn<QString>("name");    // the file's name
    QTest::addColumn<QString>("message");
    // Each text as a file and, but where the clipboard cannot hold it, on the clipboard.
    const auto text = [](const char* row, const QByteArray& bytes, const QString& problem,
                         bool onClipboard = true) {
        QTest::addRow("file: %s", row)
            << "file"
            << "text" << bytes << "bad.veltrano"
            << QStringLiteral("Cannot open “bad.veltrano”: %1.").arg(problem);
        if (onClipboard) {
            QTest::addRow("clipboard: %s", row)
                << "clipboard"
                << "text" << bytes << QString()
                << QStringLiteral("Cannot open the text on the clipboard: %1.").arg(problem);
        }
    };
    text("empty", "", "it is empty");
    text("not UTF-8", Edited("\"flat\"", "\"fl\xE4t\""),
         "it is not UTF-8 text: the byte at line 3, column 61 is not UTF-8",
         false); // the clipboard holds characters, not bytes
    text("not JSON", Edited(R"("quality": 20)", R"("quality" 20)"),
         "it is not JSON: missing name separator at line 3, column 12");
    text("truncated", kSound.left(kSound.lastIndexOf('}')),
         "it ends too early, at line 4, column 56: the text seems cut off");
    text("a key missing", Edited(R"("quality": 20,)", ""), "the key \"quality\" is missing");
    text("a key of the wrong type", Edited(R"("quality": 20)", R"("quality": "20")"),
         "\"quality\" must be a number, but it is a string");
    text("a key twice", Edited(R"("quality": 20,)", R"("quality": 20, "quality": 120,)"),
         "the key \"quality\" appears twice, at line 3, column 2 and at line 3, column 17");
    text("NaN", Edited(R"("reMin": -2)", R"("reMin": NaN)"),
         "it holds NaN at line 2, column 22, but every number must be finite");
    text("infinite", Edited(R"("reMin": -2)", R"("reMin": -Infinity)"),
         "it holds -Infinity at line 2, column 22, but every number must be finite");
    text("infinite by its size", Edited(R"("reMax": 2)", R"("reMax": 1e400)"),
         "the number 1e400 at line 2, column 48 is out of range: every number must be finite, and "
         "no closer to zero than about 5e-324 unless it is 0");
    text("quality 25", Edited(R"("quality": 20)", R"("quality": 25)"),
         "\"quality\" is 25, but it must be 20 to 120 in steps of 10");
    text("quality 130", Edited(R"("quality": 20)", R"("quality": 130)"),
         "\"quality\" is 130, but it must be 20 to 120 in steps of 10");
    text("distance 210", Edited(R"("distance": 200)", R"("distance": 210)"),
         "\"distance\" in \"camera\" is 210, but it must be 200 to 400 in steps of 20");
    text("zero width", Edited(R"("reMax": 2)", R"("reMax": -2)"),
         "the window has no width: \"reMax\" (-2) must be greater than \"reMin\" (-2)");
    text("negative width", Edited(R"("reMax": 2)", R"("reMax": -3)"),
         "the window has no width: \"reMax\" (-3) must be greater than \"reMin\" (-2)");
    text("a width that is not finite",
         Edited(R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)",
                R"("reMin": -1e308, "imMin": -1e308, "reMax": 1e308, "imMax": 1e308)"),
         "the window's width, \"reMax\" − \"reMin\", is too large to be a finite number");
    text("past the precision of doubles",
         Edited(R"("reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2)",
                R"("reMin": 1, "imMin": 1, "reMax": 1.00000000000002, "imMax": 1.00000000000002)"),
         "the window is too narrow for the precision of numbers where it lies: its 151 samples "
         "along each axis would not all differ");
    text("a newer version", Edited("\"version\": 1", "\"version\": 2"),
         "it was written by a newer Veltrano (format version 2); this Veltrano reads version 1");
    text("over 64 KiB", kSound + QByteArray(kMaxViewBytes + 1 - kSound.size(), ' '),
         "it is larger than 64 KiB, the most a view can take");
    // What only a file can be.
    const auto file = [](const char* row, const char* kind, const char* name, const char* problem) {
        QTest::addRow("file: %s", row)
            << "file" << kind << kSound << name
            << QStringLiteral("Cannot open “%1”: %2.").arg(QLatin1String(name), problem);
    };
    file("a folder", "folder", "views.veltrano", "it is a folder, not a view file");
    file("unreadable", "unreadable", "locked.veltrano", "it cannot be read (Permission denied)");
    file("missing", "missing", "gone.veltrano", "there is no such file");
    file("a PNG without a view", "plain png", "plain.png",
         "it is a picture without a Veltrano view in it");
}

void TestViewExchange::refusesWhatIsNoView()
{
    QFETCH(QString, route);
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    OpenToAll(dir);
    const QString path = dir.filePath(name);
    if (route == "clipboard") {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    } else if (kind == "text" || kind == "unreadable") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(text), text.size());
        out.close();
        if (kind == "unreadable") {
            QVERIFY(QFile::setPermissions(path, {}));
        }
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (kind == "plain png") {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path, "png"));
    }

    ViewState& state = m_window->State();
    const int32_t height = state.HeightField(0, 0);
    state.HeightField(0, 0) = kUntouched;
    const auto restore = qScopeGuard([&] { state.HeightField(0, 0) = height; });
    const ViewState before = state;
    const QImage screen = Screen();
    const QString said = Said();
    Answerer answerer;
    if (route == "clipboard") {
        m_window->Exchange().Paste();
    } else {
        const OrdinaryUser user;
        QVERIFY2(user.Ok(), "cannot act as an ordinary user, to whom permissions apply");
        QVERIFY(!m_window->Exchange().OpenFile(path));
    }

    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].text, message);
    QCOMPARE(answerer.boxes[0].title, QStringLiteral("Veltrano"));
    QCOMPARE(answerer.boxes[0].icon, QMessageBox::Warning);
    const QStringList changed = Differing(state, before);
    QVERIFY2(changed.isEmpty(), qPrintable("changed: " + changed.join(", ")));
    QCOMPARE(state.HeightField(0, 0), kUntouched); // no field was computed
    QCOMPARE(Said(), said);                        // nothing opened is said
    QVERIFY2(ScreenReturnsTo(screen), "the screen changed");

    // The program goes on: the keys come back to the window, and a command runs.
    QTRY_VERIFY(QApplication::activeWindow() == m_window);
    QTest::keyClick(m_window, Qt::Key_Right);
    QCOMPARE(state.ViewAngle, before.ViewAngle + kAngleStep);
    QTest::keyClick(m_window, Qt::Key_Left);
    QCOMPARE(state.ViewAngle, before.ViewAngle);
    QCOMPARE(answerer.boxes.size(), 1);
}

// A view saved and opened again after the settings and the window have changed: the state,
// its field and the whole window are what they were when it was saved.
void TestViewExchange::savedViewOpensAsItWas()
{
    Answerer answerer;
    for (void (*command)(CommandHost&) :
         {lblQualityPlus_Click, lblCalcMode_Click, lblCodeAltitude_Click, lblRotateRight_Click,
          lblUp_Click, lblZoomIn_Click}) {
        command(*m_window);
    }
    Form_MouseDown(*m_window, kLeftButton, 0, 540.0f, 190.0f); // a zoom off centre
    lblCreate_Click(*m_window);
    QTest::qWait(100);
    const ViewState saved = m_window->State();
    const QImage screen = Screen();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.veltrano"));
    QCOMPARE(WriteView(path, ViewOf(saved)), QString());
    m_window->Exchange().Home();
    for (void (*command)(CommandHost&) :
         {lblQualityMinus_Click, lblCalcMode_Click, lblCodeAltitude_Click, lblRotateLeft_Click,
          lblRotateLeft_Click, lblDown_Click, lblZoomOut_Click, lblCreate_Click}) {
        command(*m_window);
    }
    QVERIFY(!Differing(m_window->State(), saved).isEmpty());

    QVERIFY(m_window->Exchange().OpenFile(path));
    QVERIFY(answerer.boxes.isEmpty());
    const QStringList changed = Differing(m_window->State(), saved);
    QVERIFY2(changed.isEmpty(), qPrintable("not as saved: " + changed.join(", ")));
    QVERIFY2(Said().startsWith(QStringLiteral("opened kept.veltrano, ")), qPrintable(Said()));
    QVERIFY2(ScreenReturnsTo(screen), "the window is not as it was when the view was saved");
}

// A picture that the GL fails to draw gets the program's error box, and leaves no file, nor any
// part of one; the screen stays as it was, and the next picture is drawn.
void TestViewExchange::failingGlWritesNoPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("landscape.png"));
    const ViewState before = m_window->State();
    const QImage screen = Screen();
    {
        Answerer answerer;
        answerer.saveAs = path;
        // Not earlier: a frame drawn while the dialogs close would meet the failure.
        answerer.chosen = [&] { Surface().InjectFailure(GL_OUT_OF_MEMORY); };
        m_window->Exchange().ExportPicture();
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QString::fromLatin1(fVeltrano::kErrorTitle));
        QCOMPARE(answerer.boxes[0].text,
                 QString::fromStdString(Surface().gluErrorString(GL_OUT_OF_MEMORY)));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    const QStringList changed = Differing(m_window->State(), before);
    QVERIFY2(changed.isEmpty(), qPrintable("changed: " + changed.join(", ")));
    QVERIFY2(ScreenReturnsTo(screen), "the screen changed");

    Answerer answerer;
    answerer.saveAs = path;
    m_window->Exchange().ExportPicture();
    QVERIFY(answerer.boxes.isEmpty());
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture, screen.copy(panel::kView.left, panel::kView.top, panel::kView.width,
                                  panel::kView.height));
}

QTEST_MAIN(TestViewExchange)
#include "tst_viewexchange.moc"
