#pragma once

// The real main window under X as the GUI tests meet it: started without the splash, shown, its
// first field computed, and its parts found by the names the panel gives them.

#include <QImage>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QtDebug>
#include <memory>

#include "announcer.h"
#include "barlabel.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "hotarea.h"
#include "lampwidget.h"
#include "overviewdisc.h"
#include "panellayout.h"

// A place on the panel as Qt writes it.
inline QRect QtRect(const panel::Rect& r)
{
    return {r.left, r.top, r.width, r.height};
}

class WindowFixture {
public:
    enum class Keys {
        NotNeeded, // shown only
        Taken,     // shown as the program shows it after the splash, and the active window
    };

    // Creates the window without the splash and shows it. True once it is exposed and its
    // first field computed and, where it takes the keys, once it is the active window; a step
    // that does not come says which, and the caller's QVERIFY fails. With Keys::Taken nothing
    // but the window itself asks for the keys: ShowActive, as after the splash.
    [[nodiscard]] bool Start(Keys keys = Keys::NotNeeded)
    {
        m_window = std::make_unique<fVeltrano>(nullptr);
        if (keys == Keys::Taken) {
            m_window->ShowActive();
        } else {
            m_window->show();
        }
        if (!QTest::qWaitForWindowExposed(m_window.get())) {
            qWarning("the main window was never exposed");
            return false;
        }
        // The first cycle runs once the surface is ready: the field is filled by then.
        if (!QTest::qWaitFor([this] { return m_window->State().HeightField(0, 0) == 255; })) {
            qWarning("the first field was never computed");
            return false;
        }
        if (keys == Keys::Taken && !QTest::qWaitForWindowActive(m_window.get())) {
            qWarning("the main window never became the active window");
            return false;
        }
        return true;
    }

    void Stop() { m_window.reset(); }

    fVeltrano& Window() const { return *m_window; }

    // The parts by their object names; null where there is none of that name.
    HotArea* Hot(const char* name) const { return m_window->findChild<HotArea*>(name); }
    BarLabel* Label(const char* name) const { return m_window->findChild<BarLabel*>(name); }
    LampWidget* LampNamed(const char* name) const { return m_window->findChild<LampWidget*>(name); }
    OverviewDisc* Disc() const { return m_window->findChild<OverviewDisc*>(); }
    // What a screen reader was told last.
    QString Said() const { return m_window->findChild<Announcer*>()->LastSaid(); }
    GlSurface& Surface() const { return *GlSurface::Of(m_window->windowHandle()); }

    // The window as it is on screen, and the 3D view in it.
    QImage Screen() const
    {
        return m_window->screen()
            ->grabWindow(m_window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Frame() const { return Screen().copy(QtRect(panel::kView)); }

private:
    std::unique_ptr<fVeltrano> m_window;
};
