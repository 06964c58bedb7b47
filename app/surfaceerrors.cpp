#include "surfaceerrors.h"

#include <QWidget>

#include "messagebox.h"

void SurfaceErrors::DrawFrame(const std::function<void()>& frame)
{
    if (m_telling) {
        m_pending = true;
        return;
    }
    do {
        m_pending = false;
        frame();
    } while (m_pending);
}

void SurfaceErrors::Tell(const QString& text)
{
    if (m_told) {
        return;
    }
    m_told = true;
    m_telling = true;
    ShowMessage(&m_window, QMessageBox::Critical, QString::fromLatin1(kTitle), text);
    m_telling = false;
    m_window.activateWindow(); // the keys come back from the box, window manager or not
}
