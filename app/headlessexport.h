#pragma once

#include <QString>
#include <optional>

#include "viewoptions.h"

// Renders the picture of the start view, or of the view in `file`, with what `options` set over
// it, at `side` pixels (the view as the screen would show it when not given), and writes it to
// `out` with its view in it, without showing a window. The field is created as its depth asks.
// Problems go to the standard error, one line each. Returns the exit code.
int ExportWithoutWindow(const QString& file, const QString& out, std::optional<int> side,
                        const ViewOptions& options = {});
