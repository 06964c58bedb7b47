#include "viewexchange.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <cstdio>

#include "announcer.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "narration.h"
#include "panelcommands.h"
#include "picture.h"
#include "viewcommands.h"
#include "viewfileio.h"

namespace {

const QString kTitle = QStringLiteral("Veltrano");

QString Name(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The first local file among dropped URLs; empty when there is none.
QString DroppedFile(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

bool CanTake(const QMimeData* data)
{
    return data != nullptr && (!DroppedFile(*data).isEmpty() || data->hasText());
}

} // namespace

ViewExchange::ViewExchange(QWidget& window, CommandHost& host, GlSurface& surface,
                           Announcer& announcer, std::function<void()> beginUserAction)
    : QObject(&window), m_window(window), m_host(host), m_surface(surface), m_announcer(announcer),
      m_beginUserAction(std::move(beginUserAction)), m_folder(QDir::homePath())
{
    AddShortcuts();
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
    m_surface.installEventFilter(this); // the 3D view is a window of its own
}

void ViewExchange::AddShortcuts()
{
    struct Action {
        QList<QKeySequence> keys;
        void (ViewExchange::*run)();
        KeyRoute route = KeyRoute::Shortcut; // see panelcommands.h
    };
    const Action actions[] = {
        {QKeySequence::keyBindings(QKeySequence::Open), &ViewExchange::Open},
        {QKeySequence::keyBindings(QKeySequence::Save), &ViewExchange::Save},
        {QKeySequence::keyBindings(QKeySequence::Copy), &ViewExchange::Copy},
        {QKeySequence::keyBindings(QKeySequence::Paste), &ViewExchange::Paste},
        {{QKeySequence(Qt::ControlModifier | Qt::Key_E)}, &ViewExchange::ExportPicture},
        {QKeySequence::keyBindings(QKeySequence::Back), &ViewExchange::Back},
        {QKeySequence::keyBindings(QKeySequence::Forward), &ViewExchange::Forward},
        {{QKeySequence(Qt::Key_Home)}, &ViewExchange::Home, KeyRoute::ScreenReaderFirst},
    };
    for (const Action& action : actions) {
        for (const QKeySequence& key : action.keys) {
            const auto run = [this, method = action.run] {
                m_beginUserAction();
                (this->*method)();
                // A dialog may have had the keys: they come back here, window manager or not.
                m_window.activateWindow();
            };
            if (action.route == KeyRoute::ScreenReaderFirst) {
                m_singleKeys.append({key, run});
                continue;
            }
            auto* shortcut = new QShortcut(key, &m_window);
            connect(shortcut, &QShortcut::activated, this, run);
        }
    }
}

bool ViewExchange::RunSingleKey(const QKeyEvent& event)
{
    for (const auto& [key, run] : m_singleKeys) {
        if (IsSingleKey(event, key)) {
            run();
            return true;
        }
    }
    return false;
}

// ---- views in files, on the clipboard, dropped ----------------------------------------------

void ViewExchange::Open()
{
    const QString path = QFileDialog::getOpenFileName(
        &m_window, QStringLiteral("Open view"), m_folder,
        QStringLiteral("Veltrano views and pictures (*%1 *.png *.jpg *.jpeg);;All files (*)")
            .arg(QLatin1String(kViewFileSuffix)));
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

bool ViewExchange::OpenFile(const QString& path)
{
    return Open(path, ReadView(path));
}

void ViewExchange::OpenWhenReady(const QString& path)
{
    connect(
        &m_surface, &GlSurface::SetupRC, this,
        [this, path] {
            const Decoded read = ReadView(path);
            if (!read.view) { // the line comes first: the box waits for the user
                std::fprintf(stderr, "veltrano: %s\n", qPrintable(read.problem));
            }
            Open(path, read);
        },
        Qt::SingleShotConnection);
}

bool ViewExchange::Open(const QString& path, const Decoded& read)
{
    if (!read.view) {
        Refuse(read.problem);
        return false;
    }
    m_folder = QFileInfo(path).absolutePath();
    Show(*read.view, QStringLiteral("opened %1").arg(Name(path)));
    return true;
}

void ViewExchange::Save()
{
    QString path = QFileDialog::getSaveFileName(
        &m_window, QStringLiteral("Save view"),
        QDir(m_folder).filePath(QStringLiteral("view%1").arg(QLatin1String(kViewFileSuffix))),
        QStringLiteral("Veltrano views (*%1)").arg(QLatin1String(kViewFileSuffix)));
    if (path.isEmpty()) {
        return;
    }
    if (!path.endsWith(QLatin1String(kViewFileSuffix))) {
        path += QLatin1String(kViewFileSuffix);
    }
    const QString error = WriteView(path, ViewOf(m_host.State()));
    if (!error.isEmpty()) {
        Refuse(error);
        return;
    }
    m_folder = QFileInfo(path).absolutePath();
    Say(QStringLiteral("saved %1").arg(Name(path)));
}

void ViewExchange::Copy()
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(EncodeView(ViewOf(m_host.State()))));
    Say(QStringLiteral("view copied"));
}

void ViewExchange::Paste()
{
    const Decoded read = DecodeView(QGuiApplication::clipboard()->text().toUtf8());
    if (!read.view) {
        Refuse(CannotOpen(QStringLiteral("the text on the clipboard"), read.problem));
        return;
    }
    Show(*read.view, QStringLiteral("pasted view"));
}

// ---- pictures --------------------------------------------------------------------------------

void ViewExchange::ExportPicture()
{
    const int shown = qRound(kPictureSideMin * m_window.devicePixelRatioF());
    bool chosen = false;
    const int side = QInputDialog::getInt(
        &m_window, QStringLiteral("Export picture"),
        QStringLiteral("Side of the square picture, in pixels (%1 is the view as shown):")
            .arg(shown),
        shown, shown, kPictureSideMax, 1, &chosen);
    if (!chosen) {
        return;
    }
    QStringList filters{QStringLiteral("PNG picture (*.png)")};
    if (PictureFormats().contains("jpeg")) {
        filters << QStringLiteral("JPEG picture (*.jpg *.jpeg)");
    }
    QString path =
        QFileDialog::getSaveFileName(&m_window, QStringLiteral("Export picture"),
                                     QDir(m_folder).filePath(QStringLiteral("veltrano.png")),
                                     filters.join(QStringLiteral(";;")));
    if (path.isEmpty()) {
        return;
    }
    if (PictureFormatFor(path).isEmpty()) {
        path += QStringLiteral(".png");
    }
    const Picture picture = RenderPicture(m_surface, m_host.State(), side);
    if (picture.image.isNull()) {
        QMessageBox::critical(&m_window, QString::fromLatin1(fVeltrano::kErrorTitle),
                              picture.error);
        return;
    }
    const QString error =
        WritePicture(path, picture.image, ViewOf(m_host.State()), PictureFormatFor(path));
    if (!error.isEmpty()) {
        Refuse(error);
        return;
    }
    m_folder = QFileInfo(path).absolutePath();
    Say(QStringLiteral("picture saved as %1, %2 by %2 pixels").arg(Name(path)).arg(side));
}

// ---- the windows visited ---------------------------------------------------------------------

void ViewExchange::Back()
{
    Step(m_history.Back(), "back", "no earlier window");
}

void ViewExchange::Forward()
{
    Step(m_history.Forward(), "forward", "no later window");
}

void ViewExchange::Home()
{
    const WindowHistory::Window start = WindowHistory::Of(ViewState{});
    ShowWindow(m_host, start);
    m_history.Visit(start);
    Say(QStringLiteral("start window, %1").arg(WindowWords()));
}

void ViewExchange::PressedMap()
{
    m_history.Visit(WindowHistory::Of(m_host.State()));
}

void ViewExchange::Step(const std::optional<WindowHistory::Window>& window, const char* said,
                        const char* atTheEnd)
{
    if (!window) {
        Say(QString::fromLatin1(atTheEnd));
        return;
    }
    ShowWindow(m_host, *window);
    Say(QStringLiteral("%1, %2").arg(QLatin1String(said), WindowWords()));
}

// ---- drops and the mouse's own back and forward buttons ---------------------------------------

bool ViewExchange::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (CanTake(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!CanTake(drop->mimeData())) {
            break;
        }
        drop->acceptProposedAction();
        m_beginUserAction();
        const QString file = DroppedFile(*drop->mimeData());
        if (!file.isEmpty()) {
            OpenFile(file);
        } else {
            const Decoded read = DecodeView(drop->mimeData()->text().toUtf8());
            if (read.view) {
                Show(*read.view, QStringLiteral("dropped view"));
            } else {
                Refuse(CannotOpen(QStringLiteral("the dropped text"), read.problem));
            }
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            m_beginUserAction();
            button == Qt::BackButton ? Back() : Forward();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- showing, refusing, saying -----------------------------------------------------------------

void ViewExchange::Show(const View& view, const QString& said)
{
    ShowView(m_host, view);
    m_history.Visit(WindowHistory::Of(m_host.State()));
    Say(QStringLiteral("%1, %2").arg(said, WindowWords()));
}

void ViewExchange::Refuse(const QString& sentence)
{
    QMessageBox::warning(&m_window, kTitle, sentence);
    m_window.activateWindow();
}

void ViewExchange::Say(const QString& text)
{
    m_announcer.Say(text);
}

QString ViewExchange::WindowWords() const
{
    return QString::fromStdString(WindowText(m_host.State()));
}
