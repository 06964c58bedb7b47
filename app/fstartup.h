#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>

// The splash window: a 200 x 150 title image, borderless and centred, shown modally at start.
// It closes at a click anywhere in it, or 5 seconds after it was loaded.
class fStartup : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSplashMilliseconds = 5000;

    explicit fStartup(QWidget* parent = nullptr);

    QTimer tmrTimer;

    // Loads, shows and runs the splash; returns once it has closed.
    static void ShowModal();

public slots:
    void Form_Click();
    void tmrTimer_Timer();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // no key closes it, Esc included

private:
    void Unload();

    QPixmap m_image;
};
