#pragma once

// A view in words for a test's message and comparison: every field, each double to the bit.

#include <QString>
#include <cstdio>

#include "view.h"

inline QString Describe(const View& v)
{
    // %.17g keeps every bit, and the sign of a negative zero.
    auto n = [](double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", x);
        return QString::fromLatin1(text);
    };
    return QStringLiteral("window %1 %2 %3 %4, quality %5, linear %6, elevated %7, camera %8 %9 "
                          "%10, depth %11, relief %12")
        .arg(n(v.window.reMin), n(v.window.imMin), n(v.window.reMax), n(v.window.imMax))
        .arg(v.Quality)
        .arg(v.LinearMode)
        .arg(v.Elevated)
        .arg(n(v.ViewAngle), n(v.ViewHeight), n(v.ViewDistance))
        .arg(v.Depth.automatic ? QStringLiteral("auto") : QString::number(v.Depth.limit))
        .arg(v.Depth.relief);
}
