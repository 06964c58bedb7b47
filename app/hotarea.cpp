#include "hotarea.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "focusring.h"

HotArea::HotArea(const QString& name, const QRect& geometry, const QString& toolTip,
                 QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setToolTip(toolTip);
    setAccessibleName(
        toolTip); // assistive technology names a button by its text, and this has none
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HotArea::paintEvent(QPaintEvent*)
{
    if (hasFocus() && m_focusVisible) {
        QPainter painter(this);
        DrawFocusRing(painter, rect());
    }
}

void HotArea::focusInEvent(QFocusEvent* event)
{
    m_focusVisible = FocusFromKeyboard(event->reason());
    QAbstractButton::focusInEvent(event);
}

void HotArea::focusOutEvent(QFocusEvent* event)
{
    m_focusVisible = false;
    QAbstractButton::focusOutEvent(event);
}

void HotArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click(); // Space is the button's own
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
