#pragma once

#include <QWidget>

// An indicator lamp: a small filled circle drawn over its painted socket, shown or hidden.
// It takes no clicks.
class LampWidget : public QWidget {
    Q_OBJECT

public:
    LampWidget(const QString& name, const QRect& geometry, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};
