#pragma once

// Views in files: view files, and pictures that carry their view. Every message names the file
// by its file name and says what is wrong, in one sentence for a person.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "viewcodec.h"

// How view files are known to people and to the desktop.
inline constexpr char kViewFileSuffix[] = ".veltrano";
inline constexpr char kViewMimeType[] = "application/x-veltrano-view";
// The key of the text that holds the view in an exported picture (a PNG text chunk, a JPEG
// comment).
inline constexpr char kPictureViewKey[] = "veltrano-view";

// Reads the view of a file: a view file, or a PNG or JPEG picture (told by its first bytes)
// that carries one. Only a regular file (or a link to one) is opened: a FIFO, a device or a
// socket is refused unopened. On a problem the Decoded holds no view, and its `problem` is a whole
// sentence, e.g. "Cannot open “spiral.veltrano”: the key "quality" is missing.", and its
// `notAView` is DecodeView's for the text read, or true for a picture without a view (false when
// the file itself cannot be read). A view file is read only up to kMaxViewBytes.
Decoded ReadView(const QString& path);

// Writes a view file. The file is replaced only by a complete one, through a temporary file
// beside it: on any failure (a full disk, a folder that cannot be written) an existing file stays
// as it was and nothing is left behind. Returns an empty string, or a sentence that names the
// file and the problem.
QString WriteView(const QString& path, const View& view);

// Writes `bytes` as the file at `path` as WriteView writes a view file: whole, or not at all.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// The picture formats WritePicture writes, as Qt's image plugins name them: "png", and "jpeg"
// where a plugin provides it.
QList<QByteArray> PictureFormats();

// Writes a picture in one of PictureFormats() that carries `view`, as WriteView writes a file.
// PNG keeps the view in a text chunk, JPEG in a comment marker; ReadView reads either.
// Returns an empty string, or a sentence that names the file and the problem.
QString WritePicture(const QString& path, const QImage& image, const View& view,
                     const QByteArray& format);
