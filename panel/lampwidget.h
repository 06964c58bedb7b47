#pragma once

#include <QWidget>

#include "panellayout.h"

// An indicator lamp: a small filled circle drawn over its painted socket, shown while lit and
// hidden while out. It takes no clicks. Assistive technology reads it as a read-only check box,
// checked while lit, in its place on the panel whether lit or not, and hears each change.
class LampWidget : public QWidget {
    Q_OBJECT

public:
    LampWidget(const panel::Lamp& place, QWidget* parent);

    bool Lit() const { return isVisibleTo(parentWidget()); }
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent*) override;
};
