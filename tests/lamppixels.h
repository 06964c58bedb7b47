#pragma once

#include <QImage>
#include <QStringList>

// The pixels a lamp changes on screen, by colour: a crisp lamp changes pixels only to its fill
// RGB (0, 192, 192) or its border RGB (0, 0, 128).
struct LampPixels {
    int fill = 0;
    int border = 0;
    int other = 0;
};

// Compares a lamp's area as shown with the same area without the lamp.
inline LampPixels CountLampPixels(const QImage& shown, const QImage& beneath)
{
    LampPixels count;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (p == beneath.pixel(x, y)) {
                continue;
            }
            count.fill += p == qRgb(0, 192, 192);
            count.border += p == qRgb(0, 0, 128);
            count.other += p != qRgb(0, 192, 192) && p != qRgb(0, 0, 128);
        }
    }
    return count;
}

// A lamp's shape: its box row by row, '#' for a pixel it changes to its fill, 'o' to its
// border, '?' to anything else and '.' for one it leaves; and how many pixels it changes in the
// margin around the box.
struct LampShape {
    QStringList rows;
    int outside = 0;
};

// The shapes of a lamp, a circle 9 pixels across at the top of its box: '#' fill, 'o' border.
// In a 9 x 10 box at scale 1 (shpCalcMode, shpCodeAltitude, shpRender):
inline const QStringList kLampShape9x10{
    "...ooo...", //
    "..o###o..", //
    ".o#####o.", //
    "o#######o", //
    "o#######o", //
    "o#######o", //
    ".o#####o.", //
    "..o###o..", //
    "...ooo...", //
    ".........", //
};
// In the 9 x 12 box of shpCreate, a row lower:
inline const QStringList kLampShape9x12{
    ".........", //
    "...ooo...", //
    "..o###o..", //
    ".o#####o.", //
    "o#######o", //
    "o#######o", //
    "o#######o", //
    ".o#####o.", //
    "..o###o..", //
    "...ooo...", //
    ".........", //
    ".........", //
};
// In a 9 x 10 box at scale 2, 18 x 20 device pixels with a border 2 pixels wide:
inline const QStringList kLampShape9x10AtScale2{
    "......oooooo......", //
    "....oooooooooo....", //
    "...ooo######ooo...", //
    "..ooo########ooo..", //
    ".ooo##########ooo.", //
    ".oo############oo.", //
    "oo##############oo", //
    "oo##############oo", //
    "oo##############oo", //
    "oo##############oo", //
    "oo##############oo", //
    "oo##############oo", //
    ".oo############oo.", //
    ".ooo##########ooo.", //
    "..ooo########ooo..", //
    "...ooo######ooo...", //
    "....oooooooooo....", //
    "......oooooo......", //
    "..................", //
    "..................", //
};

// `shown` and `beneath` cover the lamp's box and `margin` pixels on every side of it.
inline LampShape ShapeOfLamp(const QImage& shown, const QImage& beneath, int margin)
{
    LampShape shape;
    for (int y = 0; y < shown.height(); ++y) {
        QString row;
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            const bool changed = p != beneath.pixel(x, y);
            if (x < margin || y < margin || x >= shown.width() - margin ||
                y >= shown.height() - margin) {
                shape.outside += changed;
                continue;
            }
            row += !changed ? '.' : p == qRgb(0, 192, 192) ? '#' : p == qRgb(0, 0, 128) ? 'o' : '?';
        }
        if (y >= margin && y < shown.height() - margin) {
            shape.rows << row;
        }
    }
    return shape;
}
