#pragma once

#include "focusring.h"

#include <QWidget>

// The 3D view as the keyboard and assistive technology reach it: a focusable pane just around
// the drawing surface, beneath it. It holds the keyboard focus when the program starts, so that
// the first keys turn and move the camera and press nothing; when the focus came from the
// keyboard, a ring shows in the margin around the view. Assistive technology sees the image
// "3D view", described by the camera it shows.
class ViewPane : public QWidget {
    Q_OBJECT

public:
    explicit ViewPane(QWidget* parent);

    void DescribeCamera(const QString& camera);

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    FocusVisibility m_focus; // whether the focus is shown
};
