/*
 * Carries out the view commands on the window. Each command that brings in a view shows it through
 * ShowView and then calls Visited, which records the shown view in the history and returns the
 * sentence to say. A failure goes through Refuse, which shows a warning box and returns focus to
 * the window, and the command returns an empty string. A failed render goes to SurfaceErrors
 * instead. m_folder follows the folder of the last successful open, save or export and seeds the
 * next dialog. The event filter watches both the window and the 3D surface for drags and drops.
 */
#include "viewexchange.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMimeData>
#include <cstdio>

#include "announcer.h"
#include "deepcsv.h"
#include "glsurface.h"
#include "gotodialog.h"
#include "messagebox.h"
#include "narration.h"
#include "outsidetext.h"
#include "picture.h"
#include "savedialog.h"
#include "surfaceerrors.h"
#include "viewcommands.h"
#include "viewfileio.h"
#include "windowentry.h"

namespace {

// Title of the warning boxes that Refuse shows.
const QString kTitle = QStringLiteral("Veltrano");

// Narration text comes as a std::string; fromStdString reads it as UTF-8.
QString Words(const std::string& text)
{
    return QString::fromStdString(text);
}

// Only the file name, without its folder, and passed through EscapedText before it goes into a
// sentence or a box.
QString Name(const QString& path)
{
    return EscapedText(QFileInfo(path).fileName());
}

// The one type a view can be saved as; its single suffix is also the default for a name typed
// without one.
const QList<FileType> kViewTypes{{QStringLiteral("Veltrano view"), {QStringLiteral("veltrano")}}};

QList<FileType> PictureTypes()
{
    // PNG is always offered first, so it is the dialog's starting filter and comes first in a
    // refusal. JPEG is added only when PictureFormats lists "jpeg".
    QList<FileType> types{{QStringLiteral("PNG picture"), {QStringLiteral("png")}}};
    if (PictureFormats().contains("jpeg")) {
        types.append(
            {QStringLiteral("JPEG picture"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}});
    }
    return types;
}

// The first local file among dropped URLs; empty when there is none.
QString DroppedFile(const QMimeData& data)
{
    // Only the first local file counts: a drop of a remote link and a local file opens the local
    // file.
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

bool CanTake(const QMimeData* data)
{
    // Any text is accepted at this point; it is decoded only at the drop, so unrelated text is
    // taken and then refused with a message.
    return data != nullptr && (!DroppedFile(*data).isEmpty() || data->hasText());
}

// A drop is taken as a copy (or, where the source offers only that, a link), never as a move: a
// source that honours a move would delete the user's file.
bool TakeAsCopy(QDropEvent& drop)
{
    // Copy is tried before link. A source that offers only a move is ignored.
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (drop.possibleActions() & action) {
            drop.setDropAction(action);
            drop.accept();
            return true;
        }
    }
    drop.ignore();
    return false;
}

} // namespace

// The window is the QObject parent, so the exchange goes with it. Dialogs start in the home folder
// until a file is opened or saved.
ViewExchange::ViewExchange(QWidget& window, CommandHost& host, GlSurface& surface,
                           Announcer& announcer, SurfaceErrors& errors,
                           std::function<void()> beginUserAction, std::function<View()> shownView)
    : QObject(&window), m_window(window), m_host(host), m_surface(surface), m_announcer(announcer),
      m_errors(errors), m_beginUserAction(std::move(beginUserAction)),
      m_shownView(std::move(shownView)), m_folder(QDir::homePath())
{
    // Without accepting drops the window gets no drag events; the filter then sees them before the
    // window's own handlers.
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
    m_surface.installEventFilter(this); // the 3D view is a window of its own
}

// ---- views in files, on the clipboard, dropped ----------------------------------------------

QString ViewExchange::Open()
{
    // The chosen file goes straight to ReadView, whichever of these filters was used to find it.
    const QString path = QFileDialog::getOpenFileName(
        &m_window, QStringLiteral("Open view"), m_folder,
        QStringLiteral("Veltrano views and pictures (*%1 *.png *.jpg *.jpeg);;All files (*)")
            .arg(QLatin1String(kViewFileSuffix)));
    // A cancel gives an empty path: nothing is read, refused or said.
    return path.isEmpty() ? QString() : Open(path, ReadView(path));
}

bool ViewExchange::OpenFile(const QString& path)
{
    // Open refuses on its own and returns an empty string on failure, and Say skips empty text, so
    // the result is true only when a view was shown.
    const QString said = Open(path, ReadView(path));
    Say(said);
    return !said.isEmpty();
}

void ViewExchange::StartWith(const QString& path, const ViewOptions& options)
{
    if (!path.isEmpty()) {
        Decoded read = ReadView(path);
        if (!read.view) { // the line comes first: the box waits for the user
            std::fprintf(stderr, "veltrano: %s\n", ForTerminal(read.problem).constData());
        } else {
            // Options go over the file's view only when it was read; otherwise Open below refuses
            // and returns empty.
            read.view = options.Over(*read.view);
        }
        // After a successful open this returns at once, so the options are never applied twice.
        if (const QString said = Open(path, read); !said.isEmpty()) {
            Say(said);
            return;
        }
    }
    // With no file and no options, nothing is shown or said.
    if (!options.Empty()) {
        ShowView(m_host, options.Over(m_shownView()));
        Say(Visited(ViewAction::WentTo));
    }
}

void ViewExchange::OpenWhenReady(const QString& path, const ViewOptions& options)
{
    // The connection is single-shot, so a later SetupRC does not open the file again. The path and
    // options are captured by value to outlive the caller's copies.
    connect(
        &m_surface, &GlSurface::SetupRC, this, [this, path, options] { StartWith(path, options); },
        Qt::SingleShotConnection);
}

QString ViewExchange::Open(const QString& path, const Decoded& read)
{
    if (!read.view) {
        Refuse(read.problem);
        return {};
    }
    // The folder changes only after a successful read.
    m_folder = QFileInfo(path).absolutePath();
    ShowView(m_host, *read.view);
    return Visited(ViewAction::Opened, Name(path));
}

QString ViewExchange::Save()
{
    const QString path = AskWhereToSave(
        &m_window, QStringLiteral("Save view"),
        QDir(m_folder).filePath(QStringLiteral("view%1").arg(QLatin1String(kViewFileSuffix))),
        kViewTypes);
    if (path.isEmpty()) {
        return {};
    }
    // The dialog adds the default suffix only to a name typed without one, so a name with another
    // suffix reaches this check and is refused.
    if (const QString wrong = UnsupportedSuffix(path, QStringLiteral("views"), kViewTypes);
        !wrong.isEmpty()) {
        Refuse(wrong);
        return {};
    }
    // WriteView returns error text, empty on success; the folder is remembered only after the
    // write succeeds.
    const QString error = WriteView(path, m_shownView());
    if (!error.isEmpty()) {
        Refuse(error);
        return {};
    }
    m_folder = QFileInfo(path).absolutePath();
    // Saving leaves the view unchanged, so no visit is recorded.
    return Words(SavedText(Name(path).toStdString()));
}

QString ViewExchange::Copy()
{
    // The encoded view is put on the clipboard as UTF-8 text; like Save, nothing is visited.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(EncodeView(m_shownView())));
    return QString::fromLatin1(kCopiedText);
}

QString ViewExchange::Paste()
{
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    const Decoded read = DecodeView(text);
    if (!read.view) {
        // Text that is no view and does not try to be one is told so in the user's words; a view
        // that is damaged (cut short, a value off its steps) is told what is wrong with it.
        Refuse(read.notAView && !text.contains(kViewFormatName)
                   ? QStringLiteral("The clipboard holds no Veltrano view; copy one with Ctrl+C.")
                   : CannotOpen(QStringLiteral("the text on the clipboard"), read.problem));
        return {};
    }
    // A pasted view is a visit, so Back returns to the view before it.
    ShowView(m_host, *read.view);
    return Visited(ViewAction::Pasted);
}

QString ViewExchange::GoTo()
{
    // A copy of the view on screen: only the window changes below, and every other setting stays
    // as shown.
    View view = m_shownView();
    const std::optional<TypedWindow> typed = AskForWindow(&m_window, view);
    if (!typed) {
        return {};
    }
    const WindowEntry entry = WindowAround(typed->re, typed->im, typed->width);
    if (entry.deep && GoesDeep(view.Depth)) { // narrower than doubles: in as many bits as it needs
        // The window becomes the nearest doubles, and the exact text is kept in `deep`.
        view.window = entry.deep->nearest;
        view.deep = entry.deep->text;
        ShowView(m_host, view);
        return Visited(ViewAction::WentTo);
    }
    // With no window in doubles the entry is refused. When a deep window exists but the depth does
    // not go deep, a hint about automatic depth is added to the problem.
    if (!entry.window) {
        QString problem = entry.problem;
        if (entry.deep) {
            problem += QStringLiteral("; with automatic depth on, Veltrano goes on to a width of "
                                      "%1")
                           .arg(QLatin1String(kDeepWidthLeast));
        }
        Refuse(QStringLiteral("Cannot go to that window: %1.").arg(problem));
        return {};
    }
    view.window = *entry.window;
    // Clears any exact text from an earlier deep window, so it does not outlast a window given in
    // doubles.
    view.deep = {};
    ShowView(m_host, view);
    return Visited(ViewAction::WentTo);
}

// ---- pictures --------------------------------------------------------------------------------

QString ViewExchange::ExportPicture()
{
    // The view's side in device pixels: at a ratio of 2 this is twice kPictureSideMin. It is also
    // the spin box's default and its least value, so the picture is never smaller than the view on
    // screen.
    const int shown = qRound(kPictureSideMin * m_window.devicePixelRatioF());
    bool chosen = false;
    const int side = QInputDialog::getInt(
        &m_window, QStringLiteral("Export picture"),
        QStringLiteral("Side of the square picture, in pixels (%1 is the view as shown):")
            .arg(shown),
        shown, shown, kPictureSideMax, 1, &chosen);
    if (!chosen) {
        return {};
    }
    // The types are computed once, so the dialog and the suffix check agree.
    const QList<FileType> types = PictureTypes();
    const QString path =
        AskWhereToSave(&m_window, QStringLiteral("Export picture"),
                       QDir(m_folder).filePath(QStringLiteral("veltrano.png")), types);
    if (path.isEmpty()) {
        return {};
    }
    if (const QString wrong = UnsupportedSuffix(path, QStringLiteral("pictures"), types);
        !wrong.isEmpty()) {
        Refuse(wrong);
        return {};
    }
    const Picture picture = RenderPicture(m_surface, m_host.State(), side);
    // A null image is a surface failure; it goes to SurfaceErrors, which tells it once per user
    // action, rather than to Refuse.
    if (picture.image.isNull()) {
        m_errors.Tell(picture.error);
        return {};
    }
    // The format comes from the suffix already checked above, and the view on screen is passed
    // along with the image.
    const QString error = WritePicture(path, picture.image, m_shownView(), PictureFormatFor(path));
    if (!error.isEmpty()) {
        Refuse(error);
        return {};
    }
    m_folder = QFileInfo(path).absolutePath();
    return Words(PictureSavedText(Name(path).toStdString(), side));
}

// ---- the windows visited ---------------------------------------------------------------------

QString ViewExchange::Back()
{
    // At the start of the history Back() gives nothing; Step then returns kNoEarlierViewText and
    // the view stays.
    return Step(m_history.Back(), ViewAction::Back, kNoEarlierViewText);
}

QString ViewExchange::Forward()
{
    return Step(m_history.Forward(), ViewAction::Forward, kNoLaterViewText);
}

QString ViewExchange::Home()
{
    ShowStartWindow(m_host);
    return Visited(ViewAction::StartWindow);
}

void ViewExchange::PressedMap()
{
    // Records the view as it is after the press.
    m_history.Visit(m_shownView());
}

QString ViewExchange::Step(const std::optional<View>& view, ViewAction action, const char* atTheEnd)
{
    if (!view) {
        return QString::fromLatin1(atTheEnd);
    }
    // Not a call to Visited: stepping through the history must not add a new visit.
    ShowView(m_host, *view);
    return Words(ViewActionText(action, m_host.State()));
}

// ---- drops ------------------------------------------------------------------------------------

bool ViewExchange::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A static cast serves both cases, since QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Accepting the enter and every move keeps the drop allowed, and returning true keeps the
        // event from the watched object.
        if (CanTake(drag->mimeData()) && TakeAsCopy(*drag)) {
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // A drop that cannot be taken falls through to the default handling.
        if (!CanTake(drop->mimeData()) || !TakeAsCopy(*drop)) {
            break;
        }
        // Starts a user action, as a click does, so a failure may be told again.
        m_beginUserAction();
        const QString file = DroppedFile(*drop->mimeData());
        // A local file wins over any text the drop also carries.
        if (!file.isEmpty()) {
            OpenFile(file);
        } else {
            const Decoded read = DecodeView(drop->mimeData()->text().toUtf8());
            if (read.view) {
                ShowView(m_host, *read.view);
                Say(Visited(ViewAction::Dropped));
            } else {
                // Unlike Paste, dropped text that is no view is refused with the decoder's own
                // problem.
                Refuse(CannotOpen(QStringLiteral("the dropped text"), read.problem));
            }
        }
        // The drop is consumed whether it was shown or refused.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- showing, refusing, saying -----------------------------------------------------------------

QString ViewExchange::Visited(ViewAction action, const QString& name)
{
    // Called after ShowView, so the history keeps the view as it is now shown.
    m_history.Visit(m_shownView());
    return Words(ViewActionText(action, m_host.State(), name.toStdString()));
}

void ViewExchange::Refuse(const QString& sentence)
{
    ShowMessage(&m_window, QMessageBox::Warning, kTitle, sentence);
    // Hands the keys back to the window once the box has closed.
    m_window.activateWindow();
}

void ViewExchange::Say(const QString& text)
{
    // Commands return empty text after a cancel or a refusal, and that text is not announced.
    if (!text.isEmpty()) {
        m_announcer.Say(text);
    }
}
