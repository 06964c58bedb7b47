/*
 * Builds save dialogs from a list of FileType entries and checks the chosen paths against the same
 * list. Filter() turns each type into a name filter. AskWhereToSave offers those filters in the
 * list's order and keeps the default suffix matched to the filter picked. UnsupportedSuffix turns
 * a path that no type fits into a sentence naming every accepted suffix. Both functions read a
 * first or last suffix, so `types` and each type's suffixes must not be empty.
 */
#include "savedialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "outsidetext.h"

QString FileType::Filter() const
{
    QStringList globs;
    for (const QString& suffix : suffixes) {
        globs << QStringLiteral("*.") + suffix;
    }
    return QStringLiteral("%1 (%2)").arg(name, globs.join(QLatin1Char(' ')));
}

bool FileType::Fits(const QString& path) const
{
    // QFileInfo::suffix is the text after the last dot, so "a.tar.PNG" is checked as "PNG"; a name
    // with no dot has an empty suffix and fits no type.
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

QString AskWhereToSave(QWidget* parent, const QString& title, const QString& proposed,
                       const QList<FileType>& types)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& type : types) {
        filters << type.Filter();
    }
    dialog.setNameFilters(filters);
    // The dialog starts on the first filter, so the default suffix starts as that type's first
    // suffix.
    dialog.setDefaultSuffix(types.first().suffixes.first());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // The filters were built in the order of `types`, so a filter's index in `filters` is also
        // the index of its type.
        const auto index = filters.indexOf(filter);
        if (index >= 0) {
            dialog.setDefaultSuffix(types[index].suffixes.first());
        }
    });
    dialog.selectFile(proposed);
    // A cancel, or an accept with no file, gives the empty string the callers treat as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

QString UnsupportedSuffix(const QString& path, const QString& what, const QList<FileType>& types)
{
    QStringList suffixes;
    for (const FileType& type : types) {
        if (type.Fits(path)) {
            return {};
        }
        for (const QString& suffix : type.suffixes) {
            suffixes << QStringLiteral(".") + suffix;
        }
    }
    // The loop ends here only when no type fits, and every suffix has been listed. The last one is
    // taken off to go after "or": ".png", ".jpg", ".jpeg" gives ".png, .jpg or .jpeg", and a lone
    // ".veltrano" stands alone.
    const QString last = suffixes.takeLast();
    const QString allowed =
        suffixes.isEmpty() ? last
                           : suffixes.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    return QStringLiteral("Cannot save “%1”: %2 are saved as %3 files.")
        .arg(EscapedText(QFileInfo(path).fileName()), what, allowed);
}
