#include "fstartup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "skinimage.h"

fStartup::fStartup(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_image(LoadSkinImage(QStringLiteral("splash"), devicePixelRatioF()))
{
    setObjectName(QStringLiteral("fStartup"));
    setFixedSize(200, 150);
    setModal(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    tmrTimer.setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer.setInterval(kSplashMilliseconds);
    tmrTimer.setSingleShot(true);
    tmrTimer.setTimerType(Qt::PreciseTimer);
    connect(&tmrTimer, &QTimer::timeout, this, &fStartup::tmrTimer_Timer);
    tmrTimer.start();  // counts from the moment the window is loaded
}

void fStartup::ShowModal()
{
    fStartup splash;
    splash.exec();
}

void fStartup::Form_Click()
{
    tmrTimer.stop();
    accept();
}

void fStartup::tmrTimer_Timer()
{
    tmrTimer.stop();
    accept();
}

void fStartup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_image);
}

void fStartup::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void fStartup::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        Form_Click();
    }
}
