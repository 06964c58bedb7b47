#include <QScreen>
#include <QtTest>

#include "fveltrano.h"
#include "glsurface.h"
#include "panellayout.h"
#include "picture.h"

// Pictures of the 3D view, drawn off screen from the window's own lists and camera.
class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureAtTheShownSizeIsTheView();

private:
    QImage Screen() const
    {
        return m_window->screen()
            ->grabWindow(m_window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    fVeltrano* m_window = nullptr;
};

void TestPicture::initTestCase()
{
    m_window = new fVeltrano(nullptr);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(m_window->State().HeightField(0, 0) == 255);
    QTest::qWait(100);
}

void TestPicture::cleanupTestCase()
{
    delete m_window;
}

void TestPicture::pictureAtTheShownSizeIsTheView()
{
    const QImage before = Screen();
    const Picture picture =
        RenderPicture(*GlSurface::Of(m_window->windowHandle()), m_window->State(), 400);
    QVERIFY2(picture.error.isEmpty(), qPrintable(picture.error));
    const QImage view = before.copy(panel::kView.left, panel::kView.top, 400, 400);
    int differing = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            differing += view.pixel(x, y) != picture.image.pixel(x, y);
        }
    }
    picture.image.save("/tmp/ex/picture.png");
    view.save("/tmp/ex/view.png");
    QCOMPARE(differing, 0);
    QCOMPARE(Screen(), before);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
