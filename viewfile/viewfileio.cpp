#include "viewfileio.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outsidetext.h"

namespace {

// The first bytes of the pictures that can carry a view.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
constexpr char kJpegSignature[] = "\xFF\xD8\xFF";

// A file as messages name it: its file name, in quotation marks.
QString Named(const QString& path)
{
    return QStringLiteral("“%1”").arg(EscapedText(QFileInfo(path).fileName()));
}

Decoded Refused(const QString& path, const QString& problem, bool notAView = false)
{
    return Decoded{std::nullopt, CannotOpen(Named(path), problem), notAView};
}

QString CannotSave(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot save %1 (%2).").arg(Named(path), reason);
}

QString SystemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why stat() found no file at `native`, from its errno.
QString Missing(const QByteArray& native, int error)
{
    struct stat link {};
    if (error == ELOOP) {
        return QStringLiteral("it is a link that leads nowhere (a loop of links)");
    }
    if (error == ENOENT && lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return QStringLiteral("it is a link that leads to no file");
    }
    if (error == ENOENT || error == ENOTDIR) {
        return QStringLiteral("there is no such file");
    }
    return QStringLiteral("it cannot be read (%1)").arg(SystemWords(error));
}

// Why a file is not one to read a view from, or an empty string for a regular file. A FIFO
// would keep its reader waiting for a writer, a device may never end.
QString NotRegular(const struct stat& status)
{
    if (S_ISREG(status.st_mode)) {
        return {};
    }
    if (S_ISDIR(status.st_mode)) {
        return QStringLiteral("it is a folder, not a view file");
    }
    const char* kind = S_ISFIFO(status.st_mode)                             ? "a FIFO"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                       : S_ISSOCK(status.st_mode)                           ? "a socket"
                                                                            : "of another kind";
    return QStringLiteral("it is not a regular file (it is %1)").arg(QLatin1String(kind));
}

// Puts what was written to a save file in place of the file, or gives it up and says why.
// QSaveFile::commit() of Qt 6.4 reports success after its last flush failed (a full disk), and
// puts the cut file in place; so the flush comes first, and a failed one is told by the system's
// own words (QSaveFile has none for it then).
QString Commit(QSaveFile& file, const QString& path)
{
    if (!file.flush()) {
        const QString reason = SystemWords(errno);
        file.cancelWriting(); // the temporary file goes with `file`
        return CannotSave(path, reason);
    }
    if (!file.commit()) {
        return CannotSave(path, file.errorString());
    }
    return {};
}

// Writes `bytes` as the file at `path`, through a temporary file beside it that replaces the file
// only when it is complete.
QString Save(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return CannotSave(path, file.errorString());
    }
    // A write that stops short (a full disk) says nothing of why; the next write, of the rest,
    // fails and says it.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return CannotSave(path, reason);
        }
        written += count;
    }
    return Commit(file, path);
}

// The view a picture carries. Its text comes before the pixels in the pictures written here,
// and QImageReader gives it without decoding them, with its runs of white space made single
// spaces (which changes nothing in the JSON written here). Text stored after the pixels, as
// some editors store it, is found by reading the whole picture.
Decoded ReadPicture(QFile& file, const QByteArray& format, const QString& path)
{
    QImageReader reader(&file, format);
    QString text = reader.text(QLatin1String(kPictureViewKey));
    if (text.isEmpty()) {
        const QImage image = reader.read();
        if (image.isNull()) {
            return Refused(path, QStringLiteral("it is a picture that cannot be read (%1)")
                                     .arg(reader.errorString()));
        }
        text = image.text(QLatin1String(kPictureViewKey));
    }
    if (text.isEmpty()) {
        return Refused(path, QStringLiteral("it is a picture without a Veltrano view in it"), true);
    }
    const Decoded decoded = DecodeView(text.toUtf8());
    return decoded.view
               ? decoded
               : Refused(path,
                         QStringLiteral("the view in the picture is not sound: ") + decoded.problem,
                         decoded.notAView);
}

} // namespace

Decoded ReadView(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (stat(native.constData(), &status) != 0) {
        return Refused(path, Missing(native, errno));
    }
    if (const QString problem = NotRegular(status); !problem.isEmpty()) {
        return Refused(path, problem);
    }
    // Opened without waiting, in case another kind of file has taken its place since.
    const int fd = open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Refused(path, QStringLiteral("it cannot be read (%1)").arg(SystemWords(errno)));
    }
    const QString problem = fstat(fd, &status) != 0
                                ? QStringLiteral("it cannot be read (%1)").arg(SystemWords(errno))
                                : NotRegular(status);
    if (!problem.isEmpty()) {
        close(fd);
        return Refused(path, problem);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return Refused(path, QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    }
    const QByteArray start = file.peek(sizeof kPngSignature - 1);
    if (start.startsWith(kPngSignature)) {
        return ReadPicture(file, "png", path);
    }
    if (start.startsWith(kJpegSignature)) {
        return ReadPicture(file, "jpeg", path);
    }
    // One byte more than a view may take, so that the codec can tell a longer file.
    const QByteArray text = file.read(kMaxViewBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return Refused(path, QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    }
    const Decoded decoded = DecodeView(text);
    return decoded.view ? decoded : Refused(path, decoded.problem, decoded.notAView);
}

QString WriteView(const QString& path, const View& view)
{
    return Save(path, EncodeView(view));
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    return Save(path, bytes);
}

QList<QByteArray> PictureFormats()
{
    QList<QByteArray> formats{"png"};
    if (QImageWriter::supportedImageFormats().contains("jpeg")) {
        formats.append("jpeg");
    }
    return formats;
}

QString WritePicture(const QString& path, const QImage& image, const View& view,
                     const QByteArray& format)
{
    if (!PictureFormats().contains(format)) {
        return CannotSave(path, QStringLiteral("pictures are written as %1 only")
                                    .arg(QString::fromLatin1(PictureFormats().join(", "))));
    }
    QImage picture = image;
    picture.setText(QLatin1String(kPictureViewKey), QString::fromUtf8(EncodeView(view)));
    // Encoded in memory first: an encoder that meets a full disk says only "Unknown error", and
    // its library's own words on standard error.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, format);
    if (!writer.write(picture)) {
        return CannotSave(path, writer.errorString());
    }
    return Save(path, encoded.data());
}
