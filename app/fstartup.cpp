#include "fstartup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "panellayout.h"
#include "screenplacement.h"
#include "skinimage.h"

fStartup::fStartup(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_image(LoadSkinImage(QStringLiteral("splash"), devicePixelRatioF()))
{
    setObjectName(QStringLiteral("fStartup"));
    setAccessibleName(QStringLiteral("Veltrano")); // a screen reader says "Veltrano dialog"
    setFixedSize(splash::kWidth, splash::kHeight);
    setModal(true);
    // The splash closes before the main window shows: it is never the last window whose
    // closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    CentreOnScreen(*this);
    tmrTimer.setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer.setInterval(kSplashMilliseconds);
    tmrTimer.setSingleShot(true);
    tmrTimer.setTimerType(Qt::PreciseTimer);
    connect(&tmrTimer, &QTimer::timeout, this, &fStartup::tmrTimer_Timer);
    tmrTimer.start(); // counts from the moment the window is loaded
}

void fStartup::ShowModal()
{
    fStartup splash;
    splash.exec();
}

void fStartup::Form_Click()
{
    Unload();
}

void fStartup::tmrTimer_Timer()
{
    Unload();
}

void fStartup::Unload()
{
    tmrTimer.stop(); // the other way of closing does not follow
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
