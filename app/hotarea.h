#pragma once

#include <QAbstractButton>

// A transparent, text-less click area over a button painted on the skin. It shows its tool
// tip when the pointer rests on it and emits clicked() for a left click. Assistive technology
// sees it as a button named by its tool tip.
class HotArea : public QAbstractButton {
    Q_OBJECT

public:
    HotArea(const QString& name, const QRect& geometry, const QString& toolTip, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override {}
};
