#pragma once

// A window as a person gives it: the centre's real and imaginary part and the width, each a
// decimal of any length, as the command line's --window and the Go to dialog take them. It is
// built as CentredWindow builds it and checked as a view file's window is: a window the field
// can sample, or a problem that says what is wrong and what is allowed.

#include <QString>
#include <optional>

#include "planewindow.h"

struct WindowEntry {
    std::optional<PlaneWindow> window;
    // Empty with a window. Otherwise one English clause without a full stop, e.g. "the width
    // must be greater than 0, not '-1'", in which the text given is escaped and cut as
    // OutsideValue does.
    QString problem;
    // The window was refused only for being narrower than the precision of doubles resolves.
    bool tooNarrow = false;
    // Such a window, where it is at least kDeepWidthLeast wide and its centre within 2 of 0:
    // exactly, and its nearest doubles. A view whose depth goes deep (GoesDeep) shows it.
    struct Deep {
        DeepText text;
        PlaneWindow nearest;
    };
    std::optional<Deep> deep{};
};

// The window `width` wide centred at `re` + `im` i, from their decimals (ReadDecimal).
WindowEntry WindowAround(const QString& re, const QString& im, const QString& width);
