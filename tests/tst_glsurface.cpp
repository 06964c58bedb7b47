#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "field.h"
#include "frame.h"
#include "glsurface.h"
#include "recordingfeedback.h"
#include "recordingsurface.h"
#include "setup.h"
#include "terrain.h"

// The OpenGL surface itself, on an X server: the terrain handed to OpenGL as triangles shows
// exactly the pixels of real triangle fans, and a failure between glBegin and glEnd leaves
// the error checks working.
constexpr int32_t kInvalidEnum = 1280; // GL_INVALID_ENUM

class TestGlSurface : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void trianglesDrawThePixelsOfFans_data();
    void trianglesDrawThePixelsOfFans();
    void failureInsidePrimitiveKeepsErrorsVisible();
    void failuresAreLoggedOnlyWhenAskedFor();

private:
    // The terrain of `state` compiled in one form and drawn, as it shows on screen.
    QImage Draw(GlSurface::FanForm form, ViewState& state);

    std::unique_ptr<GlSurface> m_surface;
};

void TestGlSurface::initTestCase()
{
    m_surface = std::make_unique<GlSurface>();
    m_surface->resize(400, 400);
    m_surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
    GL_SetupRC(*m_surface, SetupCycle{[] {}, [] {}, [] {}, [] {}});
    QVERIFY(m_surface->glIsList(GridList));
}

QImage TestGlSurface::Draw(GlSurface::FanForm form, ViewState& state)
{
    RecordingFeedback feedback;
    m_surface->SetFanForm(form);
    CompileSurface(*m_surface, state, feedback, [](int16_t, int16_t) {});
    m_surface->SetFanForm(GlSurface::FanForm::Triangles);
    GL_Render(*m_surface, state, feedback, [](const std::string& text) { QFAIL(text.c_str()); });
    return m_surface->screen()
        ->grabWindow(m_surface->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void TestGlSurface::trianglesDrawThePixelsOfFans_data()
{
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<bool>("hills"); // a zoomed window with much relief, or the default one
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("distance");
    QTest::newRow("flat, default camera") << false << false << 0.0 << 100.0 << 200.0;
    QTest::newRow("flat, far and high at 250") << false << false << 250.0 << 200.0 << 400.0;
    QTest::newRow("elevated, default camera") << true << false << 0.0 << 100.0 << 200.0;
    QTest::newRow("elevated hills, low at 40") << true << true << 40.0 << 15.0 << 200.0;
    QTest::newRow("elevated hills, from below at 130") << true << true << 130.0 << -35.0 << 260.0;
    QTest::newRow("flat hills, at 300") << false << true << 300.0 << 60.0 << 220.0;
}

void TestGlSurface::trianglesDrawThePixelsOfFans()
{
    QFETCH(bool, elevated);
    QFETCH(bool, hills);
    QFETCH(double, angle);
    QFETCH(double, height);
    QFETCH(double, distance);
    ViewState state;
    if (hills) {
        state.ReMin = -0.8;
        state.ImMin = 0.05;
        state.ReMax = -0.7;
        state.Quality = 60;
        state.LinearMode = kTrue16;
    }
    SampleField(state, kSamples, {});
    state.Elevated = elevated ? kTrue16 : kFalse16;
    state.ViewAngle = angle;
    state.ViewHeight = height;
    state.ViewDistance = distance;

    const QImage fans = Draw(GlSurface::FanForm::Fans, state);
    const QImage triangles = Draw(GlSurface::FanForm::Triangles, state);
    QCOMPARE(triangles.size(), QSize(400, 400));
    int terrain = 0, differing = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const QRgb p = fans.pixel(x, y);
            terrain += p != qRgb(0, 0, 0) && p != qRgb(120, 120, 120);
            differing += p != triangles.pixel(x, y);
        }
    }
    QVERIFY2(terrain > 20000, qPrintable(QStringLiteral("only %1 terrain pixels").arg(terrain)));
    QCOMPARE(differing, 0);
}

void TestGlSurface::failureInsidePrimitiveKeepsErrorsVisible()
{
    m_surface->BeginSetup(); // the context is current
    m_surface->glBegin(m_surface->Constant(SurfaceConstant::Lines));
    // Without its native window the context cannot be made current: glEnd fails.
    QOpenGLContext::currentContext()->doneCurrent();
    m_surface->destroy();
    QVERIFY_THROWS_EXCEPTION(SurfaceError, m_surface->glEnd());
    m_surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
    m_surface->InjectFailure(kInvalidEnum);
    try {
        m_surface->FlushDrawing();
        QFAIL("the failure was not seen");
    } catch (const SurfaceError& error) {
        QCOMPARE(error.Code(), kInvalidEnum); // what the frame's error path tells
    }
}

namespace {

QStringList surfaceMessages;

void CollectSurfaceMessages(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QLatin1String(context.category) == QLatin1String("veltrano.surface")) {
        surfaceMessages << message;
    }
}

} // namespace

// A failure, also one the program drops on purpose, can be seen under the category
// "veltrano.surface"; by default the program logs nothing.
void TestGlSurface::failuresAreLoggedOnlyWhenAskedFor()
{
    surfaceMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectSurfaceMessages);
    auto fail = [this] {
        m_surface->InjectFailure(kInvalidEnum);
        try {
            m_surface->FlushDrawing();
        } catch (const SurfaceError&) {
        }
    };
    fail();
    const QStringList silent = surfaceMessages;
    QLoggingCategory::setFilterRules(QStringLiteral("veltrano.surface.debug=true"));
    fail();
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    QCOMPARE(silent, QStringList());
    QCOMPARE(surfaceMessages.size(), 1);
    QVERIFY2(surfaceMessages[0].contains(QStringLiteral("1280")), qPrintable(surfaceMessages[0]));
}

QTEST_MAIN(TestGlSurface)
#include "tst_glsurface.moc"
