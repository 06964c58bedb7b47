#pragma once

#include <QImage>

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
