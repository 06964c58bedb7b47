#include "accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "lampwidget.h"
#include "statusfeedback.h"

namespace {

constexpr const char* kMaximum = "veltranoMaximum"; // dynamic properties of a bar label
constexpr const char* kMarker = "veltranoMarker";

class LampAccessible final : public QAccessibleWidget {
public:
    explicit LampAccessible(QWidget* lamp) : QAccessibleWidget(lamp, QAccessible::Indicator) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = On();
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return On() ? QStringLiteral("on") : QStringLiteral("off");
        }
        return QAccessibleWidget::text(t);
    }

private:
    bool On() const { return widget()->isVisibleTo(widget()->parentWidget()); }
};

// A bar's value: for a marker, the number of spaces before its bar character; for a progress
// bar, the number of bar characters.
class BarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(QLabel* bar)
        : QAccessibleWidget(bar, bar->property(kMarker).toBool() ? QAccessible::Indicator
                                                                 : QAccessible::ProgressBar)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return QStringLiteral("%1 of %2").arg(Position()).arg(Maximum());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Position(); }
    void setCurrentValue(const QVariant&) override {} // shown, not set
    QVariant maximumValue() const override { return Maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const QLabel* Bar() const { return static_cast<const QLabel*>(object()); }
    int Maximum() const { return Bar()->property(kMaximum).toInt(); }
    int Position() const
    {
        const QString text = Bar()->text();
        if (Bar()->property(kMarker).toBool()) {
            const auto at = text.indexOf(QLatin1Char(StatusFeedback::kBarChar));
            return at < 0 ? 0 : static_cast<int>(at);
        }
        return static_cast<int>(text.count(QLatin1Char(StatusFeedback::kBarChar)));
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("LampWidget")) {
        return new LampAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("QLabel") && object->property(kMaximum).isValid()) {
        return new BarAccessible(static_cast<QLabel*>(object));
    }
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void DescribeLamp(LampWidget* lamp, const char* name)
{
    lamp->setAccessibleName(QString::fromUtf8(name));
}

void DescribeBar(QLabel* bar, const char* name, int maximum, bool isMarker)
{
    // The properties first: naming the bar may already create its interface.
    bar->setProperty(kMaximum, maximum);
    bar->setProperty(kMarker, isMarker);
    bar->setAccessibleName(QString::fromUtf8(name));
}

void AnnounceLamp(LampWidget* lamp)
{
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(lamp, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void AnnounceBar(QLabel* bar)
{
    if (QAccessible::isActive()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar);
        if (face != nullptr && face->valueInterface() != nullptr) {
            QAccessibleValueChangeEvent event(bar, face->valueInterface()->currentValue());
            QAccessible::updateAccessibility(&event);
        }
    }
}
