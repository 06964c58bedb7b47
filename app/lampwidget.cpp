#include "lampwidget.h"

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

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    return className == QLatin1String("LampWidget")
               ? new LampAccessible(static_cast<LampWidget*>(object))
               : nullptr;
}

} // namespace

LampWidget::LampWidget(const panel::Lamp& place, QWidget* parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)factoryInstalled;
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
    const int side = std::min(width(), height());
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side - 1, side - 1));
}
