#include "lampwidget.h"

#include "accessiblefactory.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A lamp: a check box that only the program sets, checked while lit.
class LampAccessible final : public QAccessibleWidget {
public:
    explicit LampAccessible(LampWidget* lamp) : QAccessibleWidget(lamp, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Lamp()->Lit();
        state.readOnly = true;
        state.invisible = false; // a lamp that is out is still a lamp, not a missing control
        return state;
    }
    // Its place on the panel, lit or not (Qt gives a hidden widget no place at all).
    QRect rect() const override
    {
        const QWidget* lamp = Lamp();
        return QRect(lamp->parentWidget()->mapToGlobal(lamp->geometry().topLeft()), lamp->size());
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return Lamp()->Lit() ? QStringLiteral("on") : QStringLiteral("off");
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {}; }

private:
    const LampWidget* Lamp() const { return static_cast<const LampWidget*>(object()); }
};

} // namespace

LampWidget::LampWidget(const panel::Lamp& place, QWidget* parent) : QWidget(parent)
{
    ProvideAccessible<LampWidget, LampAccessible>();
    setObjectName(QString::fromLatin1(place.name));
    setAccessibleName(QString::fromUtf8(place.accessibleName));
    setGeometry(place.rect.left, place.rect.top, place.rect.width, place.rect.height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget::setVisible(false); // out until something lights it
}

void LampWidget::setVisible(bool visible)
{
    const bool wasLit = Lit();
    QWidget::setVisible(visible);
    if (Lit() != wasLit && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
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
