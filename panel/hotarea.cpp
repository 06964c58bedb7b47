#include "hotarea.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "accessiblefactory.h"
#include "focusring.h"

namespace {

bool PressKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// A push button; a toggle, checked while its mode is on, is a check box, the one toggle that
// Qt 6.4's AT-SPI bridge can express (it has no toggle-button role and drops the checkable
// state of a button, so a screen reader would never hear a checked button's state). Pressing
// either clicks it.
class HotAreaAccessible final : public QAccessibleWidget {
public:
    explicit HotAreaAccessible(HotArea* area) : QAccessibleWidget(area, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        return Area()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Area()->isCheckable();
        state.checked = Area()->isCheckable() && Area()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            Area()->click();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    HotArea* Area() const { return static_cast<HotArea*>(object()); }
};

} // namespace

HotArea::HotArea(const panel::HotArea& place, QWidget* parent) : QAbstractButton(parent)
{
    ProvideAccessible<HotArea, HotAreaAccessible>();
    setObjectName(QString::fromLatin1(place.name));
    setGeometry(place.rect.left, place.rect.top, place.rect.width, place.rect.height);
    setToolTip(QString::fromUtf8(place.toolTip));
    // Assistive technology names a button by its text, and this has none.
    setAccessibleName(QString::fromUtf8(place.spokenName()));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HotArea::paintEvent(QPaintEvent*)
{
    if (FocusShown()) {
        QPainter painter(this);
        DrawFocusRing(painter, rect(), std::min(width(), height()) / 3.0 + 1.0);
    }
}

void HotArea::focusInEvent(QFocusEvent* event)
{
    m_focus.FocusIn(event->reason());
    QAbstractButton::focusInEvent(event);
}

void HotArea::focusOutEvent(QFocusEvent* event)
{
    m_focus.FocusOut(event->reason());
    QAbstractButton::focusOutEvent(event);
}

void HotArea::keyPressEvent(QKeyEvent* event)
{
    if (PressKey(*event) && !m_focus.Visible()) {
        m_focus.Show(); // first show where the focus is; the next press presses
        update();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click(); // Space is the button's own
        return;
    }
    if (event->key() >= Qt::Key_Left && event->key() <= Qt::Key_Down) {
        event->ignore(); // the window's: they turn and raise the camera, not move the focus
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void HotArea::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !isDown()) {
        event->accept(); // the release of a Space that only showed the focus
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

// A toggle's checked state is its mode, which only the mode's command sets.
void HotArea::nextCheckState() {}
