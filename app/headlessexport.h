#pragma once

#include <QString>
#include <optional>

// Renders the picture of the start view, or of the view in `file`, at `side` pixels (the view as
// the screen would show it when not given), and writes it to `out` with its view in it, without
// showing a window. Problems go to the standard error, one line each. Returns the exit code.
int ExportWithoutWindow(const QString& file, const QString& out, std::optional<int> side);
