#include "picture.h"

#include <QFileInfo>

#include "frame.h"
#include "glsurface.h"

QByteArray PictureFormatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return "png";
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return "jpeg";
    }
    return {};
}

Picture RenderPicture(GlSurface& surface, const ViewState& state, int side)
{
    try {
        return {surface.RenderPicture(side, [&] { DrawScene(surface, state); }), {}};
    } catch (const SurfaceError& error) {
        return {{}, QString::fromStdString(surface.gluErrorString(error.Code()))};
    }
}
