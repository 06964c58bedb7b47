#include "focusring.h"

#include <QPainter>
#include <QPen>
#include <QRect>

#include "panellayout.h"

bool FocusFromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

void DrawFocusRing(QPainter& painter, const QRect& area)
{
    constexpr qreal kWidth = 2.0; // px
    const qreal radius = std::min(area.width(), area.height()) / 3.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QRgb(panel::kTeal)), kWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(area).adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2),
                            radius, radius);
    painter.restore();
}
