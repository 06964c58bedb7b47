#include "hotarea.h"

HotArea::HotArea(const QString& name, const QRect& geometry, const QString& toolTip,
                 QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setToolTip(toolTip);
    setAccessibleName(
        toolTip); // assistive technology names a button by its text, and this has none
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}
