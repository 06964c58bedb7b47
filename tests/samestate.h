#pragma once

// Whether two state records are alike, bit for bit where a field is a double (so 0.0 and -0.0
// differ): the one comparison of states the tests make.

#include <QStringList>
#include <cstring>

#include "viewstate.h"

// The fields of two states that differ; empty when none does. Padding is not compared.
inline QStringList DifferingFields(const ViewState& a, const ViewState& b)
{
    QStringList fields;
    const auto compare = [&](const char* name, const auto& x, const auto& y) {
        if (std::memcmp(&x, &y, sizeof x) != 0) {
            fields << QLatin1String(name);
        }
    };
    compare("ViewAngle", a.ViewAngle, b.ViewAngle);
    compare("ViewHeight", a.ViewHeight, b.ViewHeight);
    compare("EyeX", a.EyeX, b.EyeX);
    compare("EyeY", a.EyeY, b.EyeY);
    compare("ViewDistance", a.ViewDistance, b.ViewDistance);
    compare("Elevated", a.Elevated, b.Elevated);
    compare("ReMin", a.ReMin, b.ReMin);
    compare("ImMin", a.ImMin, b.ImMin);
    compare("ReMax", a.ReMax, b.ReMax);
    compare("ImMax", a.ImMax, b.ImMax);
    compare("Quality", a.Quality, b.Quality);
    compare("LinearMode", a.LinearMode, b.LinearMode);
    compare("HeightField", a.HeightField, b.HeightField);
    if (!(a.Depth == b.Depth)) {
        fields << QStringLiteral("Depth");
    }
    if (!(a.Deep == b.Deep)) {
        fields << QStringLiteral("Deep");
    }
    return fields;
}

inline bool SameState(const ViewState& a, const ViewState& b)
{
    return DifferingFields(a, b).isEmpty();
}
