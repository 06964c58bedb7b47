#include "skinimage.h"

#include <QtGlobal>

// The images are embedded in this library; a static library must register them itself, and
// outside any namespace.
static void RegisterImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

QPixmap LoadSkinImage(const QString& name, qreal devicePixelRatio)
{
    RegisterImages();
    const bool sharp = devicePixelRatio > 1.0;
    QPixmap image(
        QStringLiteral(":/assets/%1%2.png").arg(name, sharp ? QStringLiteral("@2x") : QString()));
    image.setDevicePixelRatio(sharp ? 2.0 : 1.0);
    return image;
}
