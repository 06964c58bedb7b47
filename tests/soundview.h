#pragma once

// A sound view as a person might write it, for the tests of views that are not sound: each
// takes it with one piece replaced.

#include <QByteArray>
#include <QtGlobal>

// Another key order than the program writes, other white space.
inline const QByteArray kSound = R"({"format": "veltrano-view", "version": 1,
 "window": {"reMin": -2, "imMin": -2, "reMax": 2, "imMax": 2},
 "quality": 20, "calculation": "logarithmic", "mapping": "flat",
 "camera": {"angle": 0, "height": 100, "distance": 200}}
)";

// kSound with one piece of it replaced; the piece must be there once.
inline QByteArray Edited(const QByteArray& from, const QByteArray& to)
{
    if (kSound.count(from) != 1) {
        qFatal("\"%s\" is not in the sound view once", from.constData());
    }
    return QByteArray(kSound).replace(from, to);
}
