#pragma once

#include <QAccessible>

// The accessible interface of a widget class of the program, made by Qt whenever assistive
// technology asks for a widget of that class. Each widget registers its own, once, as it is
// made: ProvideAccessible<LampWidget, LampAccessible>().
template <class Widget, class Interface>
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object)
{
    return className == QLatin1String(Widget::staticMetaObject.className())
               ? new Interface(static_cast<Widget*>(object))
               : nullptr;
}

template <class Widget, class Interface> void ProvideAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&MakeAccessible<Widget, Interface>);
        return true;
    }();
    (void)installed;
}
