#include <GL/gl.h>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "announcer.h"
#include "badviews.h"
#include "commandrunner.h"
#include "commands.h"
#include "deepwindow.h"
#include "depth.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "navigation.h"
#include "ordinaryuser.h"
#include "panellayout.h"
#include "samestate.h"
#include "settings.h"
#include "soundview.h"
#include "surfaceerrors.h"
#include "viewcommands.h"
#include "viewexchange.h"
#include "viewfileio.h"
#include "windowfixture.h"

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
    void keptViewIsTheViewShown_data();
    void keptViewIsTheViewShown();
    void historyStepsRestoreWholeViews_data();
    void historyStepsRestoreWholeViews();
    void dropsAreTakenAsCopies();
    void savedNamesGetTheChosenSuffix_data();
    void savedNamesGetTheChosenSuffix();
    void failingGlWritesNoPicture();
    void goesToATypedWindow_data();
    void goesToATypedWindow();
    void goesDeeperThanDoublesWithAutomaticDepth();
    void startsWithTheCommandLinesView_data();
    void startsWithTheCommandLinesView();

private:
    GlSurface& Surface() const { return m_fixture.Surface(); }
    // A command as a person runs it, with its words said.
    void Run(const char* name) const { m_window->Runner().Trigger(CommandNamed(name)); }
    QString Said() const { return m_fixture.Said(); }
    QImage Screen() const { return m_fixture.Screen(); }
    // Waits until the window shows `expected` again, as after a box has closed over it.
    bool ScreenReturnsTo(const QImage& expected) const
    {
        QImage shown = Screen();
        // Up to 30 s: a loaded machine (a sanitizer build beside other tests) repaints late.
        for (int attempt = 0; attempt < 600 && shown != expected; ++attempt) {
            QTest::qWait(50);
            shown = Screen();
        }
        return shown == expected;
    }

    WindowFixture m_fixture;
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
        Qt::TextFormat format;
    };
    QList<Box> boxes;
    QString saveAs;
    QString filter; // the file type a person chooses in a file dialog; empty: the one offered
    std::function<void()> chosen;
    // What a person types in the Go to dialog's fields (re, im, width), or empty to cancel it;
    // and what the fields showed before.
    QStringList typed;
    QStringList offered;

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
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->textFormat()});
            if (QAbstractButton* no = box->button(QMessageBox::No)) {
                no->click(); // "Do you want to replace it?": no, and the dialog is cancelled
                m_cancel = true;
            } else {
                box->done(QMessageBox::Ok);
            }
        } else if (auto* side = qobject_cast<QInputDialog*>(modal)) {
            side->accept(); // the side offered
        } else if (modal->objectName() == QStringLiteral("goTo")) {
            auto* dialog = static_cast<QDialog*>(modal);
            offered.clear();
            for (int i = 0; i < 3; ++i) {
                auto* field = dialog->findChild<QLineEdit*>(QStringList{"re", "im", "width"}[i]);
                offered << field->text();
                if (i < typed.size()) {
                    field->selectAll();
                    QTest::keyClicks(field, typed[i]); // as a person types over what it shows
                }
            }
            typed.isEmpty() ? dialog->reject() : dialog->accept();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal); files && m_cancel) {
            m_accepting = nullptr;
            files->reject();
        } else if (files && files != m_accepting) {
            if (!filter.isEmpty()) { // chosen from the list of types, as a person chooses it
                auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                const int index = types->findText(filter);
                types->setCurrentIndex(index);
                emit types->activated(index);
                emit types->textActivated(filter);
            }
            files->selectFile(saveAs);
            if (chosen) {
                // Once the dialog is gone, the file is written without an event between.
                connect(files, &QObject::destroyed, this, chosen);
            }
            // As its Save button does, from the event loop: a question it asks then (whether to
            // replace a file) is answered by this timer, which does not fire inside itself.
            m_accepting = files;
            QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
        }
    }

    QTimer m_timer;
    bool m_cancel = false;
    QPointer<QFileDialog> m_accepting;
};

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
    QVERIFY(m_fixture.Start());
    m_window = &m_fixture.Window();
    QTest::qWait(100);
}

void TestViewExchange::init()
{
    m_window->activateWindow(); // a box of an earlier function may have had the keys
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestViewExchange::cleanupTestCase()
{
    m_fixture.Stop();
}

void TestViewExchange::refusesWhatIsNoView_data()
{
    QTest::addColumn<QString>("route");   // "file" or "clipboard"
    QTest::addColumn<QString>("kind");    // what the file is: "text", "folder", "unreadable", ...
    QTest::addColumn<QByteArray>("text"); // the file's or the clipboard's text
    QTest::addColumn<QString>("name");    // the file's name
    QTest::addColumn<QString>("message");
    // Every text that is no view, once as a file and once on the clipboard (but where the
    // clipboard, which holds characters, cannot hold its bytes). Text that does not even try to
    // be a view is told so in the user's words on the clipboard.
    const auto text = [](const QByteArray& row, const QByteArray& bytes, const QString& problem) {
        QTest::addRow("file: %s", row.constData())
            << "file"
            << "text" << bytes << "bad.veltrano"
            << QStringLiteral("Cannot open “bad.veltrano”: %1.").arg(problem);
        if (QString::fromUtf8(bytes).toUtf8() != bytes) {
            return;
        }
        const bool noView = DecodeView(bytes).notAView && !bytes.contains("veltrano-view");
        QTest::addRow("clipboard: %s", row.constData())
            << "clipboard"
            << "text" << bytes << QString()
            << (noView
                    ? QStringLiteral("The clipboard holds no Veltrano view; copy one with Ctrl+C.")
                    : QStringLiteral("Cannot open the text on the clipboard: %1.").arg(problem));
    };
    for (const BadView& bad : BadViews()) {
        text(bad.name, bad.text, bad.problem);
    }
    text("prose", "illegal value", "it is not JSON: illegal value at line 1, column 1");
    // Markup in a value is shown as written.
    text("markup in a value",
         Edited(R"("format": "veltrano-view")",
                R"("format": "<h1>Veltrano</h1><a href=x>Open it anyway</a><!--")"),
         "it is not a Veltrano view: its \"format\" is \"<h1>Veltrano</h1><a href=x>Open it "
         "anywa…\", not \"veltrano-view\"");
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
    // Markup in a name is shown as written.
    file("markup in its name", "folder", "<h1>huge<i>.veltrano", "it is a folder, not a view file");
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
        Run(command::kPaste);
    } else {
        const OrdinaryUser user;
        QVERIFY2(user.Ok(), "cannot act as an ordinary user, to whom permissions apply");
        QVERIFY(!m_window->Exchange().OpenFile(path));
    }

    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].text, message);
    QCOMPARE(answerer.boxes[0].title, QStringLiteral("Veltrano"));
    QCOMPARE(answerer.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.boxes[0].format, Qt::PlainText); // what a file holds is never markup
    const QStringList changed = DifferingFields(state, before);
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
    Run(command::kHome);
    for (void (*command)(CommandHost&) :
         {lblQualityMinus_Click, lblCalcMode_Click, lblCodeAltitude_Click, lblRotateLeft_Click,
          lblRotateLeft_Click, lblDown_Click, lblZoomOut_Click, lblCreate_Click}) {
        command(*m_window);
    }
    QVERIFY(!DifferingFields(m_window->State(), saved).isEmpty());

    QVERIFY(m_window->Exchange().OpenFile(path));
    QVERIFY(answerer.boxes.isEmpty());
    const QStringList changed = DifferingFields(m_window->State(), saved);
    QVERIFY2(changed.isEmpty(), qPrintable("not as saved: " + changed.join(", ")));
    QVERIFY2(Said().startsWith(QStringLiteral("opened kept.veltrano, ")), qPrintable(Said()));
    QVERIFY2(ScreenReturnsTo(screen), "the window is not as it was when the view was saved");
}

// A view kept while a setting waits for the next creation or compilation (quality and the
// calculation mode show after CREATE, the mapping after RENDER) is the view on screen: opened
// again, it shows the same screen, and a picture carries the view it shows.
void TestViewExchange::keptViewIsTheViewShown_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("saved") << "save";
    QTest::newRow("copied") << "copy";
    QTest::newRow("a picture") << "picture";
}

void TestViewExchange::keptViewIsTheViewShown()
{
    QFETCH(QString, route);
    Run(command::kHome);
    lblCreate_Click(*m_window);
    QTest::qWait(100);
    const ViewState shown = m_window->State();
    const QImage screen = Screen();
    // Set for later, not shown yet: the 3D view does not change.
    lblQualityPlus_Click(*m_window);
    lblCalcMode_Click(*m_window);
    lblCodeAltitude_Click(*m_window);
    const auto restore = qScopeGuard([&] {
        m_window->State() = ViewState{};
        lblCreate_Click(*m_window);
        ShowView(*m_window, ViewOf(ViewState{}));
    });

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Answerer answerer;
    Decoded kept;
    if (route == "copy") {
        Run(command::kCopy);
        kept = DecodeView(QGuiApplication::clipboard()->text().toUtf8());
    } else {
        const QString path = dir.filePath(route == "save" ? QStringLiteral("kept.veltrano")
                                                          : QStringLiteral("kept.png"));
        answerer.saveAs = path;
        route == "save" ? Run(command::kSave) : Run(command::kExport);
        kept = ReadView(path);
        if (route == "picture") {
            QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32),
                     screen.copy(panel::kView.left, panel::kView.top, panel::kView.width,
                                 panel::kView.height));
        }
    }
    QVERIFY(answerer.boxes.isEmpty());
    QCOMPARE(Said(), route == "copy" ? QStringLiteral("view copied")
                     : route == "save"
                         ? QStringLiteral("saved kept.veltrano")
                         : QStringLiteral("picture saved as kept.png, 400 by 400 pixels"));
    QVERIFY2(kept.view, qPrintable(kept.problem));
    QVERIFY2(IdenticalViews(*kept.view, ViewOf(shown)), EncodeView(*kept.view).constData());

    ShowView(*m_window, *kept.view);
    QVERIFY(DifferingFields(m_window->State(), shown).isEmpty());
    QVERIFY2(ScreenReturnsTo(screen),
             "the kept view does not reopen to the screen it was kept from");
}

// A step back undoes a view that came in (opened, pasted, dropped as a file or as text) whole:
// the window, the settings and the camera it replaced, and the screen; a step forward brings it
// back.
void TestViewExchange::historyStepsRestoreWholeViews_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("opened") << "open";
    QTest::newRow("pasted") << "paste";
    QTest::newRow("a dropped file") << "drop file";
    QTest::newRow("dropped text") << "drop text";
}

void TestViewExchange::historyStepsRestoreWholeViews()
{
    QFETCH(QString, route);
    Run(command::kHome);
    for (void (*command)(CommandHost&) : {lblRotateRight_Click, lblUp_Click, lblZoomIn_Click,
                                          lblQualityPlus_Click, lblCreate_Click}) {
        command(*m_window);
    }
    Form_MouseDown(*m_window, kLeftButton, 0, 545.0f, 200.0f);
    m_window->Exchange().PressedMap();
    QTest::qWait(100);
    const ViewState before = m_window->State();
    const QImage screen = Screen();

    View other = ViewOf(ViewState{});
    other.Quality = 90;
    other.LinearMode = kTrue16;
    other.Elevated = kTrue16;
    other.ViewAngle = 250;
    other.ViewHeight = -35;
    other.ViewDistance = 320;
    const QByteArray text = EncodeView(other);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("other.veltrano"));
    QCOMPARE(WriteView(path, other), QString());
    Answerer answerer;
    if (route == "open") {
        QVERIFY(m_window->Exchange().OpenFile(path));
    } else if (route == "paste") {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        Run(command::kPaste);
    } else {
        QMimeData data;
        if (route == "drop file") {
            data.setUrls({QUrl::fromLocalFile(path)});
        } else {
            data.setText(QString::fromUtf8(text));
        }
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_window, &enter);
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_window, &drop);
        QVERIFY(drop.isAccepted());
    }
    QVERIFY(answerer.boxes.isEmpty());
    QVERIFY2(IdenticalViews(ViewOf(m_window->State()), other), qPrintable(Said()));
    const ViewState opened = m_window->State();

    Run(command::kBack);
    QStringList changed = DifferingFields(m_window->State(), before);
    QVERIFY2(changed.isEmpty(), qPrintable("not as before: " + changed.join(", ")));
    QVERIFY2(Said().startsWith(QStringLiteral("back, centre ")), qPrintable(Said()));
    QVERIFY2(ScreenReturnsTo(screen), "a step back does not show the screen it came from");
    Run(command::kForward);
    changed = DifferingFields(m_window->State(), opened);
    QVERIFY2(changed.isEmpty(), qPrintable("not as opened: " + changed.join(", ")));
    ShowView(*m_window, ViewOf(ViewState{}));
}

// A file dropped from a source that offers to copy, move or link it is taken as a copy, so that
// a source that honours the action keeps the user's file; one that offers only a link is linked.
void TestViewExchange::dropsAreTakenAsCopies()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dropped.veltrano"));
    QCOMPARE(WriteView(path, ViewOf(ViewState{})), QString());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const auto all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(QPoint(300, 200), all, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(300, 200), all, &data, Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction); // what a file manager proposes when dragging within a disk
    QCoreApplication::sendEvent(m_window, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QDragEnterEvent linkOnly(QPoint(300, 200), Qt::LinkAction | Qt::MoveAction, &data,
                             Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window, &linkOnly);
    QCOMPARE(linkOnly.dropAction(), Qt::LinkAction);
    QDragEnterEvent moveOnly(QPoint(300, 200), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window, &moveOnly);
    QVERIFY(!moveOnly.isAccepted());
    QVERIFY(QFile::exists(path));
}

// A name typed in a save dialog gets the suffix of the type chosen, before the dialog checks it,
// so that Qt itself asks before a file is replaced; a suffix in any case is kept; a suffix the
// program does not write is refused, and nothing is written.
void TestViewExchange::savedNamesGetTheChosenSuffix_data()
{
    QTest::addColumn<QString>("command"); // "save" or "export"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");    // the type chosen; empty: the first
    QTest::addColumn<QString>("existing");  // a file there before; empty: none
    QTest::addColumn<QString>("written");   // the file written; empty: none
    QTest::addColumn<QByteArray>("format"); // of a picture written
    QTest::addColumn<QString>("box");       // the start of a box's text; empty: no box
    QTest::newRow("a view without a suffix") << "save"
                                             << "plain"
                                             << ""
                                             << ""
                                             << "plain.veltrano" << QByteArray() << "";
    QTest::newRow("a view's suffix in capitals") << "save"
                                                 << "Upper.VELTRANO"
                                                 << ""
                                                 << ""
                                                 << "Upper.VELTRANO" << QByteArray() << "";
    QTest::newRow("a view over an existing one: Qt asks")
        << "save"
        << "E"
        << ""
        << "E.veltrano"
        << "" << QByteArray() << "E.veltrano already exists.";
    QTest::newRow("a picture over an existing one: Qt asks")
        << "export"
        << "D"
        << ""
        << "D.png"
        << "" << QByteArray() << "D.png already exists.";
    QTest::newRow("JPEG chosen, no suffix typed") << "export"
                                                  << "jfilter"
                                                  << "JPEG picture (*.jpg *.jpeg)"
                                                  << ""
                                                  << "jfilter.jpg" << QByteArray("jpeg") << "";
    QTest::newRow("PNG in capitals") << "export"
                                     << "Shout.PNG"
                                     << ""
                                     << ""
                                     << "Shout.PNG" << QByteArray("png") << "";
    QTest::newRow("a picture type the program does not write")
        << "export"
        << "C.bmp"
        << ""
        << ""
        << "" << QByteArray()
        << "Cannot save “C.bmp”: pictures are saved as .png, .jpg or .jpeg files.";
    QTest::newRow("a view type the program does not write")
        << "save"
        << "notes.txt"
        << ""
        << ""
        << "" << QByteArray() << "Cannot save “notes.txt”: views are saved as .veltrano files.";
}

void TestViewExchange::savedNamesGetTheChosenSuffix()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, existing);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    QFETCH(QString, box);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray before("not to be lost");
    if (!existing.isEmpty()) {
        QFile file(dir.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    {
        Answerer answerer;
        answerer.saveAs = dir.filePath(typed);
        answerer.filter = filter;
        command == "save" ? Run(command::kSave) : Run(command::kExport);
        if (box.isEmpty()) {
            QVERIFY(answerer.boxes.isEmpty());
        } else {
            QCOMPARE(answerer.boxes.size(), 1);
            QVERIFY2(answerer.boxes[0].text.startsWith(box), qPrintable(answerer.boxes[0].text));
        }
    }
    QStringList expected;
    if (!existing.isEmpty()) {
        expected << existing;
        QFile file(dir.filePath(existing));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    if (!written.isEmpty()) {
        expected << written;
        const Decoded kept = ReadView(dir.filePath(written));
        QVERIFY2(kept.view, qPrintable(kept.problem));
        if (!format.isEmpty()) {
            QCOMPARE(QImageReader(dir.filePath(written)).format(), format);
        }
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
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
        Run(command::kExport);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QString::fromLatin1(SurfaceErrors::kTitle));
        QCOMPARE(answerer.boxes[0].text,
                 QString::fromStdString(Surface().gluErrorString(GL_OUT_OF_MEMORY)));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    const QStringList changed = DifferingFields(m_window->State(), before);
    QVERIFY2(changed.isEmpty(), qPrintable("changed: " + changed.join(", ")));
    QVERIFY2(ScreenReturnsTo(screen), "the screen changed");

    Answerer answerer;
    answerer.saveAs = path;
    Run(command::kExport);
    QVERIFY(answerer.boxes.isEmpty());
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture, screen.copy(panel::kView.left, panel::kView.top, panel::kView.width,
                                  panel::kView.height));
}

// Go to (Ctrl+G) shows the window typed as its centre and width, in decimals of any length,
// with the settings on screen, as a visit that a step back undoes, and says so; what cannot be
// shown is refused in a box with the message --window gives, and the view, the field and the
// screen stay as they were. The dialog shows the window on screen at first.
void TestViewExchange::goesToATypedWindow_data()
{
    QTest::addColumn<QStringList>("typed"); // empty: cancelled
    QTest::addColumn<double>("re");         // the centre and width it goes to
    QTest::addColumn<double>("im");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("message"); // the box's; empty where it goes there
    QTest::addColumn<QString>("said");
    const auto go = [](const char* name, const QStringList& typed, double re, double im,
                       double width, const QString& said) {
        QTest::newRow(name) << typed << re << im << width << QString() << said;
    };
    const auto refuse = [](const char* name, const QStringList& typed, const QString& problem) {
        QTest::newRow(name) << typed << 0.0 << 0.0 << 0.0
                            << "Cannot go to that window: " + problem + "." << QString();
    };
    go("the Seahorse Valley", {"-0.743643887037151", "0.131825904205330", "1e-3"},
       -0.743643887037151, 0.131825904205330, 1e-3,
       "went to centre −0.7436439 + 0.1318259 i, width 0.001");
    go("in long decimals, with blanks around",
       {" -0.74364388703715100000000000000000000000000001", "0.13182590420533000000000000000001 ",
        "0.00000100000000000000000000000000000000000000001"},
       -0.743643887037151, 0.131825904205330, 1e-6,
       "went to centre −0.743643887 + 0.1318259042 i, width 1e-06");
    refuse("a width of 0", {"0", "0", "0"}, "the width must be greater than 0, not '0'");
    refuse("a word", {"left", "0", "1"},
           "the centre's real part must be a decimal number such as -0.75 or 1.5e-3, not 'left'");
    refuse("a decimal comma", {"0", "0,5", "1"},
           "the centre's imaginary part must be a decimal number such as -0.75 or 1.5e-3, not "
           "'0,5'");
    refuse("out of range", {"0", "0", "1e999"},
           "the width '1e999' is out of range: every number must be finite, and no closer to zero "
           "than about 5e-324 unless it is 0");
    refuse("narrower than the doubles there", {"-0.743643887037151", "0.131825904205330", "1e-16"},
           "the width '1e-16' is too narrow for the precision of numbers at this centre: the "
           "window's 151 samples along each axis would not all differ; here it must be at least "
           "about 1.7e-14; with automatic depth on, Veltrano goes on to a width of 1e-1000");
    refuse("markup, shown as written", {"<b>1</b>", "0", "1"},
           "the centre's real part must be a decimal number such as -0.75 or 1.5e-3, not "
           "'<b>1</b>'");
    QTest::newRow("cancelled") << QStringList{} << 0.0 << 0.0 << 0.0 << QString() << QString();
}

void TestViewExchange::goesToATypedWindow()
{
    QFETCH(QStringList, typed);
    QFETCH(double, re);
    QFETCH(double, im);
    QFETCH(double, width);
    QFETCH(QString, message);
    QFETCH(QString, said);
    Run(command::kHome);
    const View home = ViewOf(m_window->State()); // the visit a step back returns to
    // A setting changed since, and shown: Go to keeps the settings on screen.
    lblQualityPlus_Click(*m_window);
    lblCreate_Click(*m_window);
    QTest::qWait(100);
    ViewState& state = m_window->State();
    const int32_t height = state.HeightField(0, 0);
    state.HeightField(0, 0) = kUntouched;
    const auto restore = qScopeGuard([&] {
        m_window->State() = ViewState{};
        ShowView(*m_window, ViewOf(ViewState{}));
    });
    const ViewState before = state;
    const QImage screen = Screen();
    const QString saidBefore = Said();

    Answerer answerer;
    answerer.typed = typed;
    Run(command::kGoTo);
    // The dialog showed the window on screen: the start window's centre and width.
    QCOMPARE(answerer.offered, (QStringList{"0", "0", "4"}));
    if (!message.isEmpty() || typed.isEmpty()) {
        QCOMPARE(answerer.boxes.size(), typed.isEmpty() ? 0 : 1);
        if (!typed.isEmpty()) {
            QCOMPARE(answerer.boxes[0].text, message);
            QCOMPARE(answerer.boxes[0].icon, QMessageBox::Warning);
            QCOMPARE(answerer.boxes[0].format, Qt::PlainText);
        }
        const QStringList changed = DifferingFields(state, before);
        QVERIFY2(changed.isEmpty(), qPrintable("changed: " + changed.join(", ")));
        QCOMPARE(state.HeightField(0, 0), kUntouched); // no field was computed
        QCOMPARE(Said(), saidBefore);
        QVERIFY2(ScreenReturnsTo(screen), "the screen changed");
        return;
    }
    state.HeightField(0, 0) = height;
    QVERIFY(answerer.boxes.isEmpty());
    View expected = ViewOf(before);
    expected.window = {re - width / 2, im - width / 2, re + width / 2, im + width / 2};
    QVERIFY2(IdenticalViews(ViewOf(state), expected), EncodeView(ViewOf(state)).constData());
    QVERIFY(state.HeightField(0, 0) != kUntouched); // the field was created
    QCOMPARE(Said(), said);
    Run(command::kBack);
    QVERIFY2(IdenticalViews(ViewOf(state), home), EncodeView(ViewOf(state)).constData());
}

// With automatic depth on, Go to takes a window narrower than doubles, exactly: the field is
// computed for it, the words say its width as a power of ten, the dialog offers it back as
// typed, and the history returns to it.
void TestViewExchange::goesDeeperThanDoublesWithAutomaticDepth()
{
    Run(command::kHome);
    const auto restore = qScopeGuard([&] {
        m_window->State() = ViewState{};
        ShowView(*m_window, ViewOf(ViewState{}));
    });
    Run(command::kAutomaticDepth);
    ViewState& state = m_window->State();
    QVERIFY(state.Depth.automatic);
    Answerer answerer;
    answerer.typed = QStringList{"0", "1", "1e-300"};
    Run(command::kGoTo);
    QVERIFY(answerer.boxes.isEmpty());
    const DeepText want = TextOf(*CentredDeepWindow("0", "1", "1e-300"));
    QVERIFY2(state.Deep == want, state.Deep.width.c_str());
    QVERIFY(PlaneWindow::Of(state).Identical(NearestDoubles(*DeepWindowOf(want))));
    QCOMPARE(Said().section(QLatin1Char(';'), 0, 0).section(QStringLiteral(", iterations"), 0, 0),
             QStringLiteral("went to centre 0 + 1 i, width 10 to the minus 300"));
    const auto [low, high] =
        std::minmax_element(state.HeightField.cells.begin(), state.HeightField.cells.end());
    QVERIFY2(*high - *low > 50, qPrintable(QStringLiteral("%1..%2").arg(*low).arg(*high)));
    QVERIFY(state.FieldLimit > kQualityMax);

    // Offered back as it was typed; the history returns to it, and to the start.
    answerer.typed = QStringList{};
    Run(command::kGoTo);
    QCOMPARE(answerer.offered, (QStringList{"0", "1", "1e-300"}));
    Run(command::kBack);
    QVERIFY(state.Deep.Empty());
    Run(command::kForward);
    QVERIFY(state.Deep == want);
}

// What the command line asks for at the start (a file, the options that set the view, or
// both) is shown as a visit, with the options over the file's view, and said; a step back
// returns to the view before it. A file that cannot be opened is refused in a box, and the
// options go over the view on screen.
void TestViewExchange::startsWithTheCommandLinesView_data()
{
    QTest::addColumn<QString>("file"); // "sound", "missing" or none
    QTest::addColumn<bool>("options");
    QTest::addColumn<QString>("said"); // how the words begin
    QTest::newRow("options alone")
        << "" << true << "went to centre −0.7436439 + 0.1318259 i, width 0.001";
    QTest::newRow("a file and options over it") << "sound" << true << "opened other.veltrano, ";
    QTest::newRow("a file alone") << "sound" << false << "opened other.veltrano, ";
    QTest::newRow("a file that cannot be opened, and options")
        << "missing" << true << "went to centre −0.7436439 + 0.1318259 i, width 0.001";
}

void TestViewExchange::startsWithTheCommandLinesView()
{
    QFETCH(QString, file);
    QFETCH(bool, options);
    QFETCH(QString, said);
    Run(command::kHome);
    const View before = ViewOf(m_window->State());

    View other = ViewOf(ViewState{});
    other.Quality = 90;
    other.LinearMode = kTrue16;
    other.ViewAngle = 250;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    if (file == "sound") {
        path = dir.filePath(QStringLiteral("other.veltrano"));
        QCOMPARE(WriteView(path, other), QString());
    } else if (file == "missing") {
        path = dir.filePath(QStringLiteral("gone.veltrano"));
    }
    ViewOptions set;
    if (options) {
        set.window = CentredWindow(-0.743643887037151, 0.131825904205330, 1e-3);
        set.depth = DepthSettings{false, 200, false};
        set.heights = ViewOptions::Heights::Relief;
        set.camera = ViewOptions::Camera{30, -50, 240};
    }
    View expected = file == "sound" ? other : before;
    if (options) {
        expected.window = CentredWindow(-0.743643887037151, 0.131825904205330, 1e-3);
        expected.Depth = DepthSettings{false, 200, true};
        expected.ViewAngle = 30;
        expected.ViewHeight = -50;
        expected.ViewDistance = 240;
    }
    Answerer answerer;
    m_window->Exchange().StartWith(path, set);
    QCOMPARE(answerer.boxes.size(), file == "missing" ? 1 : 0);
    if (file == "missing") {
        QCOMPARE(answerer.boxes[0].text, "Cannot open “gone.veltrano”: there is no such file.");
    }
    QVERIFY2(IdenticalViews(ViewOf(m_window->State()), expected),
             EncodeView(ViewOf(m_window->State())).constData());
    QVERIFY2(Said().startsWith(said), qPrintable(Said()));
    Run(command::kBack);
    QVERIFY2(IdenticalViews(ViewOf(m_window->State()), before),
             EncodeView(ViewOf(m_window->State())).constData());
    ShowView(*m_window, ViewOf(ViewState{}));
}

QTEST_MAIN(TestViewExchange)
#include "tst_viewexchange.moc"
