#include "announcer.h"

#include <QAccessibleWidget>

#include "accessiblefactory.h"

namespace {

class NotificationAccessible final : public QAccessibleWidget {
public:
    explicit NotificationAccessible(Announcer* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = false;
        return state;
    }
    QStringList actionNames() const override { return {}; }
};

} // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    ProvideAccessible<Announcer, NotificationAccessible>();
    setObjectName(QStringLiteral("Announcer"));
    setGeometry(0, 0, 0, 0); // takes no room and shows nothing
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Announcer::Say(const QString& text)
{
    m_said = text;
    if (!QAccessible::isActive() || text.isEmpty()) {
        return;
    }
    // A screen reader speaks a notification as it appears: it is named by the message, then
    // shown anew.
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
