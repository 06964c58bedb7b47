#include "accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <map>

#include "lampwidget.h"
#include "overviewdisc.h"
#include "panellayout.h"
#include "statusfeedback.h"

namespace {

constexpr const char* kMaximum = "veltranoMaximum"; // dynamic properties of a bar label
constexpr const char* kMarker = "veltranoMarker";

// What each marker's increase and decrease do.
std::map<const QObject*, std::function<void(int)>>& MarkerSteps()
{
    static std::map<const QObject*, std::function<void(int)>> steps;
    return steps;
}

// A lamp: a check box that only the program sets, checked while lit.
class LampAccessible final : public QAccessibleWidget {
public:
    explicit LampAccessible(QWidget* lamp) : QAccessibleWidget(lamp, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = On();
        state.readOnly = true;
        state.invisible = false; // a hidden lamp is a lamp that is off, not a missing control
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return On() ? QStringLiteral("on") : QStringLiteral("off");
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {}; }

private:
    bool On() const { return widget()->isVisibleTo(widget()->parentWidget()); }
};

// A bar's position: for a marker, the number of spaces before its bar character; for a
// progress bar, the number of bar characters.
int Position(const QLabel* bar)
{
    const QString text = bar->text();
    if (bar->property(kMarker).toBool()) {
        const auto at = text.indexOf(QLatin1Char(StatusFeedback::kBarChar));
        return at < 0 ? 0 : static_cast<int>(at);
    }
    return static_cast<int>(text.count(QLatin1Char(StatusFeedback::kBarChar)));
}

int Maximum(const QLabel* bar)
{
    return bar->property(kMaximum).toInt();
}

// A marker: a slider over the positions of its setting.
class MarkerAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MarkerAccessible(QLabel* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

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
            return QStringLiteral("%1 of %2").arg(Position(Bar())).arg(Maximum(Bar()));
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Position(Bar()); }
    // A wish for another position moves the setting one step towards it, by its command.
    void setCurrentValue(const QVariant& value) override
    {
        const auto step = MarkerSteps().find(object());
        const int wanted = value.toInt();
        if (step != MarkerSteps().end() && wanted != Position(Bar())) {
            step->second(wanted > Position(Bar()) ? 1 : -1);
        }
    }
    QVariant maximumValue() const override { return Maximum(Bar()); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const QLabel* Bar() const { return static_cast<const QLabel*>(object()); }
};

// A progress bar: its length in its description. It has no value interface, so that no
// increase or decrease is offered for what only the program sets.
class ProgressAccessible final : public QAccessibleWidget {
public:
    explicit ProgressAccessible(QLabel* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description) {
            return QStringLiteral("%1 of %2").arg(Position(Bar())).arg(Maximum(Bar()));
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {}; }

private:
    const QLabel* Bar() const { return static_cast<const QLabel*>(object()); }
};

// The 3D view: an image described by the window.
class ViewAccessible final : public QAccessibleWidget {
public:
    explicit ViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Graphic) {}
    QStringList actionNames() const override { return {}; }
};

// The overview disc: an image that zooms in or out at its centre.
class DiscAccessible final : public QAccessibleWidget {
public:
    explicit DiscAccessible(QWidget* disc) : QAccessibleWidget(disc, QAccessible::Graphic) {}

    static QString ZoomIn() { return QStringLiteral("Zoom in"); }
    static QString ZoomOut() { return QStringLiteral("Zoom out"); }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() + QStringList{ZoomIn(), ZoomOut()};
    }
    QString localizedActionDescription(const QString& name) const override
    {
        if (name == ZoomIn()) {
            return QStringLiteral("Zoom in by 2 at the centre of the map");
        }
        if (name == ZoomOut()) {
            return QStringLiteral("Zoom out by 2 at the centre of the map");
        }
        return QAccessibleWidget::localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        auto* disc = static_cast<OverviewDisc*>(widget());
        const QPoint centre(panel::kDiscCentreX, panel::kDiscCentreY);
        if (name == ZoomIn()) {
            emit disc->Pressed(Qt::LeftButton, centre);
        } else if (name == ZoomOut()) {
            emit disc->Pressed(Qt::RightButton, centre);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("LampWidget")) {
        return new LampAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("OverviewDisc")) {
        return new DiscAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("QWindowContainer") &&
        object->objectName() == QLatin1String("GL")) {
        return new ViewAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("QLabel") && object->property(kMaximum).isValid()) {
        auto* bar = static_cast<QLabel*>(object);
        if (bar->property(kMarker).toBool()) {
            return new MarkerAccessible(bar);
        }
        return new ProgressAccessible(bar);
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

void StepMarkerWith(QLabel* marker, std::function<void(int direction)> step)
{
    MarkerSteps()[marker] = std::move(step);
    QObject::connect(marker, &QObject::destroyed, [marker] { MarkerSteps().erase(marker); });
}

void DescribeViewWidget(QWidget* view)
{
    view->setAccessibleName(QStringLiteral("3D view"));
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
        } else {
            QAccessibleEvent event(bar, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}
