#pragma once

#include <QString>

// Whether `out` names a field export (a .csv file, in any case) rather than a picture.
bool IsFieldExport(const QString& out);

// Writes the field of the start view, or of the view in `file`, to `out` as CSV, without a
// display: the 151 x 151 samples of its window at its quality, with the heights of its height
// rule; the format is DepthCsv's. Problems go to the standard error, one line each. Returns the
// exit code.
int ExportField(const QString& file, const QString& out);
