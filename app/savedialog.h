#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A kind of file the program saves: its name for people and its suffixes, the first the one
// given to a name typed without one, e.g. {"JPEG picture", {"jpg", "jpeg"}}.
struct FileType {
    QString name;
    QStringList suffixes;

    QString Filter() const; // "JPEG picture (*.jpg *.jpeg)"
    // Whether a file name ends in one of the suffixes, in any case ("Upper.VELTRANO").
    bool Fits(const QString& path) const;
};

// Asks where to save, offering `types`, the first chosen at first. A name typed without a
// suffix gets the chosen type's first one before the dialog checks it, so that the dialog itself
// asks before it replaces an existing file. Returns the path chosen, or an empty string when the
// person cancels.
QString AskWhereToSave(QWidget* parent, const QString& title, const QString& proposed,
                       const QList<FileType>& types);

// The sentence that refuses a path whose suffix none of `types` has, for example
// "Cannot save “C.bmp”: pictures are saved as .png, .jpg or .jpeg files."; empty when one does.
QString UnsupportedSuffix(const QString& path, const QString& what, const QList<FileType>& types);
