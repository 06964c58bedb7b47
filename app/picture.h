#pragma once

#include <QImage>
#include <QString>

#include "panellayout.h"
#include "viewstate.h"

class GlSurface;

// The side of an exported picture, in pixels: a square from the view's own side up to 4096.
inline constexpr int kPictureSideMin = panel::kView.width;
inline constexpr int kPictureSideMax = 4096;

// A picture of the 3D view, or why there is none.
struct Picture {
    QImage image;
    QString error; // the surface's error text; empty when there is a picture
};

// The picture format a file name asks for by its suffix: "png" for .png, "jpeg" for .jpg and
// .jpeg (any case); empty for any other.
QByteArray PictureFormatFor(const QString& path);

// Renders the view that `state` describes, from the lists the surface holds, as a square
// picture of `side` pixels off screen: the frame's camera, projection, grid and terrain,
// without its feedback. The window's view, lamps and bars stay as they are.
Picture RenderPicture(GlSurface& surface, const ViewState& state, int side);
