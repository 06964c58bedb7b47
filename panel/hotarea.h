#pragma once

#include "focusring.h"

#include <QAbstractButton>

#include "panellayout.h"

// A transparent, text-less click area over a button painted on the skin. It shows its tool
// tip when the pointer rests on it and emits clicked() for a left click. From the keyboard it
// takes focus by Tab and is pressed by Space or Enter; while it has focus that came from the
// keyboard it draws a ring over the skin. A key that would press it while its focus is not
// shown only shows the ring: nothing is pressed that the user cannot see is focused.
// Assistive technology sees it as a button named by its tool tip; a toggle (the two mode
// buttons) as a check box, checked while its mode is on.
class HotArea : public QAbstractButton {
    Q_OBJECT

public:
    HotArea(const panel::HotArea& place, QWidget* parent);

    bool FocusShown() const { return hasFocus() && m_focus.Visible(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void nextCheckState() override;

private:
    FocusVisibility m_focus; // whether the focus is shown
};
