#pragma once

#include <QString>

#include "viewoptions.h"

// Whether `out` names a field export (a .csv file, in any case) rather than a picture.
bool IsFieldExport(const QString& out);

// Writes the field of the start view, or of the view in `file`, with what `options` set over
// it, to `out` as CSV, without a display: the 151 x 151 samples of its window iterated as its
// depth asks (its quality, a fixed limit, or automatic depth), with the heights of its height
// rule; the format is DepthCsv's. Problems go to the standard error, one line each. Returns the
// exit code.
int ExportField(const QString& file, const QString& out, const ViewOptions& options = {});
