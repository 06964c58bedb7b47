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
    const int side = std::min(width(), height());
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side - 1, side - 1));
}
