#pragma once

#include <QPixmap>
#include <QString>

// One of the embedded images ("skin", "splash"), in the sharper @2x version on scaled screens.
QPixmap LoadSkinImage(const QString& name, qreal devicePixelRatio);
