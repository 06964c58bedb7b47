#include "clicktoscreen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <vector>

#include "panellayout.h"

// After Qt: Xlib defines macros that Qt's headers also use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

QPoint Middle(const panel::Rect& r)
{
    return {r.left + r.width / 2, r.top + r.height / 2};
}

// Clicks through the XTEST extension: the event is in the server once XFlush returns.
class Pointer {
public:
    Pointer() : m_display(XOpenDisplay(nullptr)) {}
    ~Pointer()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    bool Open() const { return m_display != nullptr; }
    void MoveTo(QPoint at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XFlush(m_display);
    }
    void Click(unsigned button)
    {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

QImage Grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

// Clicks and waits until `area` of the screen differs from what it showed before: ms, or a
// negative number when nothing changed within ten seconds.
double TimeClick(Pointer& pointer, QPoint at, unsigned button, const QRect& area)
{
    pointer.MoveTo(at);
    Pause(50);
    const QImage before = Grab(area);
    QElapsedTimer clock;
    clock.start();
    pointer.Click(button);
    while (clock.elapsed() < 10000) {
        if (Grab(area) != before) {
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    }
    return -1.0;
}

} // namespace

std::optional<ClickToScreen> MeasureClickToScreen(const QString& program, int samples)
{
    Pointer pointer;
    if (!pointer.Open()) {
        return std::nullopt;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint origin = screen.center() - QPoint(panel::kWidth / 2, panel::kHeight / 2);
    const QRect view(origin + QPoint(panel::kView.left, panel::kView.top),
                     QSize(panel::kView.width, panel::kView.height));

    QProcess veltrano;
    veltrano.start(program, {});
    if (!veltrano.waitForStarted(5000)) {
        return std::nullopt;
    }
    auto stop = [&] {
        veltrano.kill();
        veltrano.waitForFinished(3000);
    };
    // The splash, then the first landscape.
    const QRect middle(screen.center(), QSize(1, 1));
    QElapsedTimer clock;
    clock.start();
    while (Grab(middle).pixel(0, 0) == qRgb(0, 0, 0) && clock.elapsed() < 10000) {
        Pause(50);
    }
    pointer.MoveTo(screen.center());
    pointer.Click(1);
    const QRect viewBottom(view.left(), view.bottom() - 20, view.width(), 20);
    auto lit = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xffffff) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    clock.restart();
    while (!lit(Grab(viewBottom)) && clock.elapsed() < 15000) {
        Pause(100);
    }
    Pause(1000);

    ClickToScreen result;
    std::vector<double> camera, create, zoom, grab;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer one;
        one.start();
        Grab(view);
        grab.push_back(static_cast<double>(one.nsecsElapsed()) / 1e6);
        camera.push_back(TimeClick(pointer, origin + Middle(panel::kRotateRight.rect), 1, view));
        Pause(150);
        pointer.MoveTo(origin + Middle(panel::kCalcMode.rect)); // the next create changes the view
        pointer.Click(1);
        Pause(150);
        create.push_back(TimeClick(pointer, origin + Middle(panel::kCreate.rect), 1, view));
        Pause(300);
        zoom.push_back(TimeClick(pointer, origin + QPoint(panel::kDiscCentreX, panel::kDiscCentreY),
                                 i % 2 == 0 ? 1 : 3, view));
        Pause(300);
    }
    stop();
    const auto failed = [](const std::vector<double>& v) {
        return std::any_of(v.begin(), v.end(), [](double ms) { return ms < 0.0; });
    };
    if (failed(camera) || failed(create) || failed(zoom)) {
        return std::nullopt;
    }
    result.camera = Median(camera);
    result.create = Median(create);
    result.zoom = Median(zoom);
    result.grab = Median(grab);
    return result;
}
