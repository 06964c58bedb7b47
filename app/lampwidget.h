#pragma once

#include <QWidget>

// An indicator lamp: a small filled circle drawn over its painted socket, shown or hidden.
// It takes no clicks.
class LampWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kFill = 0x00c0c0;    // RGB (0, 192, 192)
    static constexpr QRgb kBorder = 0x000080;  // RGB (0, 0, 128)

    LampWidget(const QString& name, const QRect& geometry, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};
