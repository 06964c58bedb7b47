#include <QTest>

#include "picture.h"
#include "windowfixture.h"

// Pictures of the 3D view, drawn off screen from the window's own lists and camera.
class TestPicture : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureAtTheShownSizeIsTheView();
    void largerPicturesShowTheSameScene();
    void aFailingSurfaceGivesItsErrorAndLeavesTheView();
};

void TestPicture::initTestCase()
{
    QVERIFY(Start());
}

void TestPicture::cleanupTestCase()
{
    Stop();
}

void TestPicture::pictureAtTheShownSizeIsTheView()
{
    const QImage before = Screen();
    const Picture picture = RenderPicture(Surface(), Window().State(), 400);
    QVERIFY2(picture.error.isEmpty(), qPrintable(picture.error));
    const QImage view = before.copy(QtRect(panel::kView));
    int differing = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            differing += view.pixel(x, y) != picture.image.pixel(x, y);
        }
    }
    QCOMPARE(differing, 0);
    QCOMPARE(Screen(), before); // the view, the lamps and the bars as they were
}

// A larger picture is the same scene from the same camera: halved, it is the shown picture up
// to the smoothing of edges.
void TestPicture::largerPicturesShowTheSameScene()
{
    GlSurface& surface = Surface();
    const Picture shown = RenderPicture(surface, Window().State(), 400);
    const Picture large = RenderPicture(surface, Window().State(), 800);
    QVERIFY2(large.error.isEmpty(), qPrintable(large.error));
    QCOMPARE(large.image.size(), QSize(800, 800));
    const QImage halved =
        large.image.scaled(400, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const QRgb a = halved.pixel(x, y), b = shown.image.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b));
        }
    }
    const double mean = difference / (400.0 * 400.0 * 3.0);
    QVERIFY2(mean < 4.0, qPrintable(QString::number(mean))); // edges only: under 4 steps
    const Picture largest = RenderPicture(surface, Window().State(), kPictureSideMax);
    QCOMPARE(largest.image.size(), QSize(kPictureSideMax, kPictureSideMax));
}

// A surface that fails while it draws the picture gives its error text and no picture; the
// window's own frames go on as before.
void TestPicture::aFailingSurfaceGivesItsErrorAndLeavesTheView()
{
    GlSurface& surface = Surface();
    const QImage before = Screen();
    surface.InjectFailure(1280); // GL_INVALID_ENUM
    const Picture failed = RenderPicture(surface, Window().State(), 400);
    QVERIFY(failed.image.isNull());
    QCOMPARE(failed.error, QStringLiteral("invalid enumerant"));
    Window().GL_Render();
    QCOMPARE(Screen(), before);
    QVERIFY(!RenderPicture(surface, Window().State(), 400).image.isNull());
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
