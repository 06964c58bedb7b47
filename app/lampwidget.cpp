#include "lampwidget.h"

#include <QPainter>

LampWidget::LampWidget(const QString& name, const QRect& geometry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(kBorder), 1.0));
    painter.setBrush(QColor(kFill));
    // A circle as wide as the lamp, centred in it; the pen runs along its inside edge.
    const qreal diameter = std::min(width(), height()) - 1.0;
    const QRectF circle((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter, diameter);
    painter.drawEllipse(circle);
}
