#pragma once

// The view as text: one format for a view file, the clipboard and the text chunk of an
// exported picture. The codec reads and writes text only; it never applies a view and never
// knows where a text came from.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "view.h"

// The format's name and the newest version this program writes and reads. Version 1 holds what
// the panel sets; version 2 adds depth and relief, and holds the window's bounds as decimal
// strings; version 3 holds a window narrower than doubles can sample, as exact decimals. A view
// with the panel's depth rules is written as version 1, so that every earlier Veltrano reads it.
inline constexpr char kViewFormatName[] = "veltrano-view";
constexpr int kViewFormatVersion = 3;

// The largest text that can hold a view, in bytes. Anything longer is refused unread.
constexpr qsizetype kMaxViewBytes = 64 * 1024;

// The view as indented UTF-8 JSON, for example
//   {"calculation": "linear" | "logarithmic",
//    "camera": {"angle": 0, "distance": 200, "height": 100},
//    "format": "veltrano-view", "mapping": "elevated" | "flat", "quality": 20, "version": 1,
//    "window": {"imMax": 2, "imMin": -2, "reMax": 2, "reMin": -2}}
// with its keys in alphabetical order. Every number is in its shortest form that reads back
// bit for bit, whatever the locale. That is version 1, written when view.Depth.AsPanel().
// Otherwise it is version 2, which adds
//    "depth": "auto" | 20..1000000 (only where automatic depth or a fixed limit is set; without
//             it a field is iterated with "quality" passes),
//    "relief": true | false,
// and holds each bound of the window as a string of its shortest decimal that reads back bit
// for bit, "-0" for a negative zero: "window": {"imMax": "0.1323", ...}. Automatic depth is
// written as "auto" whatever limit the view also holds.
// A view whose window is narrower than doubles (view.deep) is version 3, as version 2 but with
// the window as its first sample and width, exact decimal strings of any length:
//    "window": {"imMin": "0.1318259042053119704931320...", "reMin": "-0.74364...",
//               "width": "1.5e-300"}
QByteArray EncodeView(const View& view);

// What a text holds: a checked view, or the problem that keeps it from being one.
struct Decoded {
    std::optional<View> view;
    // Empty when there is a view. Otherwise one English clause for a person, without a subject
    // of its own and without a full stop, e.g. `"quality" is 25, but it must be 20 to 120 in
    // steps of 10`; CannotOpen() makes it a sentence.
    QString problem;
    // Whether the text is no Veltrano view at all, rather than a view that cannot be used: it is
    // empty, larger than kMaxViewBytes, not UTF-8, not JSON (also a view cut short, or with a
    // NaN in it), JSON that is not an object, or an object whose "format" is not
    // "veltrano-view". False with a view, and for a view of a newer version, with a key missing,
    // twice or of the wrong type, a setting off its grid or a window that cannot be sampled.
    bool notAView = false;
};

// Reads a text written by EncodeView, or by hand in the same format. The view is checked
// whole: the keys (unknown ones are ignored; none may appear twice), the types, every setting
// on its steps and within its limits (never clamped), and a window that the field can sample.
// In version 1 the window's bounds are numbers, and "depth" and "relief" are unknown keys like
// any other (the view has the panel's depth rules); in version 2 each bound is a number or a
// string holding a decimal of any length (ReadDecimal), read to the nearest double, and
// "depth" and "relief" are read where they are there. A text of a newer format version is
// refused.
Decoded DecodeView(const QByteArray& text);

// The problem of a window that the field cannot sample (one English clause, as Decoded's), or
// an empty string: its bounds and extents finite, a width and a height above 0, square within
// the rounding of its bounds, and samples that all differ (ShowableWindow).
QString WindowProblem(const PlaneWindow& window);

// Whether `value` is on a setting's grid: least + k * step for a whole k, from least to most
// (the view's quality and camera are, and so must be what the command line sets).
bool OnSettingGrid(double value, double least, double most, double step);

// The sentence a person reads when something cannot be opened as a view, e.g.
// CannotOpen("“spiral.veltrano”", problem) or CannotOpen("the text on the clipboard", problem):
// "Cannot open “spiral.veltrano”: <problem>."
QString CannotOpen(const QString& what, const QString& problem);
