#include "lampwidget.h"

#include <QPainter>

#include "panellayout.h"

LampWidget::LampWidget(const QString& name, const QRect& geometry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampWidget::paintEvent(QPaintEvent*)
{
    // Crisp, not antialiased: every pixel is the fill or the border, exactly.
    QPainter painter(this);
    painter.setPen(QPen(QColor(QRgb(panel::kLampBorder)), 1.0));
    painter.setBrush(QColor(QRgb(panel::kTeal)));
    // A circle as wide as the lamp, centred in it; the 1-pixel border is its outermost ring.
    // The pen is centred on the outline it strokes, so the outline runs half a pixel inside the
    // circle. An unscaled painter draws a crisp 1-pixel pen half a pixel to the right of and
    // below its outline already, so there the outline is given on whole pixels; on a scaled
    // screen, without the half pixel, the left and top of the border would be cut off.
    const int side = std::min(width(), height());
    const qreal inset = devicePixelRatioF() == 1.0 ? 0.0 : 0.5;
    painter.drawEllipse(
        QRectF((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - 1, side - 1));
}
