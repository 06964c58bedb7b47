#pragma once

#include <QAbstractButton>

// A transparent, text-less click area over a button painted on the skin. It shows its tool
// tip when the pointer rests on it and emits clicked() for a left click. From the keyboard it
// takes focus by Tab and is pressed by Space or Enter; while it has focus that came from the
// keyboard it draws a ring over the skin. Assistive technology sees it as a button named by
// its tool tip.
class HotArea : public QAbstractButton {
    Q_OBJECT

public:
    HotArea(const QString& name, const QRect& geometry, const QString& toolTip, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_focusVisible = false; // focus came from the keyboard
};
