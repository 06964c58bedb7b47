#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTest>

#include <memory>

#include "field.h"
#include "frame.h"
#include "glsurface.h"
#include "recordingfeedback.h"
#include "recordingsurface.h"
#include "setup.h"
#include "terrain.h"

// The OpenGL surface itself, on an X server: the terrain handed to OpenGL as triangles shows
// exactly the pixels of real triangle fans, the landscape looks as its reference images show
// it, the setup grants the state that makes that look, and a failure between glBegin and glEnd
// leaves the error checks working.
//
// The reference images are tests/reference/landscape-*.png, drawn by Mesa's llvmpipe under the
// suite's own X server. After a change that is meant to change the look, write them anew with
//   VELTRANO_WRITE_REFERENCES=1 ctest --test-dir build -R tst_glsurface
// (the rows that wrote an image are skipped and say so), and look at each image before
// committing it. On a mismatch the test writes the image it saw and the differing pixels next
// to the test program in the build tree, and names both files.
constexpr int32_t kInvalidEnum = 1280; // GL_INVALID_ENUM

class TestGlSurface : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void trianglesDrawThePixelsOfFans_data();
    void trianglesDrawThePixelsOfFans();
    void landscapeMatchesItsReference_data();
    void landscapeMatchesItsReference();
    void setupGrantsSmoothShadingAndDepth();
    void failureInsidePrimitiveKeepsErrorsVisible();
    void failuresAreLoggedOnlyWhenAskedFor();

private:
    // The terrain of `state` compiled in one form and drawn, as it shows on screen.
    QImage Draw(GlSurface::FanForm form, ViewState& state);

    std::unique_ptr<GlSurface> m_surface;
    QString m_renderer; // OpenGL's renderer string, told with a mismatch
};

void TestGlSurface::initTestCase()
{
    m_surface = std::make_unique<GlSurface>();
    m_surface->resize(400, 400);
    m_surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
    GL_SetupRC(*m_surface, SetupCycle{[] {}, [] {}, [] {}, [] {}});
    QVERIFY(m_surface->glIsList(GridList));
    m_renderer = QString::fromLatin1(reinterpret_cast<const char*>(
        QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER)));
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

void TestGlSurface::landscapeMatchesItsReference_data()
{
    QTest::addColumn<QString>("name"); // the reference is tests/reference/landscape-<name>.png
    QTest::addColumn<bool>("linear");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("distance");
    // The default window of the plane in both mappings, flat and elevated.
    QTest::newRow("first view: log, flat, start camera")
        << "first-view" << false << false << 0.0 << 100.0 << 200.0;
    QTest::newRow("linear, flat, far and high at 250")
        << "linear-flat-far" << true << false << 250.0 << 200.0 << 400.0;
    QTest::newRow("log, elevated, low at 40")
        << "log-elevated-low" << false << true << 40.0 << 15.0 << 200.0;
    QTest::newRow("linear, elevated, from below at 130")
        << "linear-elevated-below" << true << true << 130.0 << -35.0 << 260.0;
}

// The landscape as it shows, pixel for pixel: the colours blended across each triangle, the
// nearer surface hiding the farther and the grid beneath.
void TestGlSurface::landscapeMatchesItsReference()
{
    QFETCH(QString, name);
    QFETCH(bool, linear);
    QFETCH(bool, elevated);
    QFETCH(double, angle);
    QFETCH(double, height);
    QFETCH(double, distance);
    ViewState state;
    state.LinearMode = linear ? kTrue16 : kFalse16;
    SampleField(state, kSamples, {});
    state.Elevated = elevated ? kTrue16 : kFalse16;
    state.ViewAngle = angle;
    state.ViewHeight = height;
    state.ViewDistance = distance;
    const QImage shown = Draw(GlSurface::FanForm::Triangles, state);
    QCOMPARE(shown.size(), QSize(400, 400));

    const QString file = QStringLiteral(VELTRANO_REFERENCES "/landscape-%1.png").arg(name);
    if (qEnvironmentVariableIsSet("VELTRANO_WRITE_REFERENCES")) {
        QVERIFY2(shown.save(file), qPrintable(file));
        QSKIP(qPrintable(QStringLiteral("VELTRANO_WRITE_REFERENCES: wrote %1").arg(file)));
    }
    const QImage reference = QImage(file).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(reference.size() == shown.size(),
             qPrintable(QStringLiteral("no 400 x 400 %1").arg(file)));
    QImage difference(shown.size(), QImage::Format_RGB32);
    difference.fill(Qt::black);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != reference.pixel(x, y)) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 255, 255));
            }
        }
    }
    if (differing != 0) {
        const QString seen =
            QStringLiteral(VELTRANO_TEST_OUTPUT "/landscape-%1.seen.png").arg(name);
        const QString marked =
            QStringLiteral(VELTRANO_TEST_OUTPUT "/landscape-%1.differing.png").arg(name);
        shown.save(seen);
        difference.save(marked);
        QFAIL(qPrintable(QStringLiteral("%1 of 160000 pixels differ from %2 (renderer %3); what "
                                        "was seen is in %4, the differing pixels are white in %5")
                             .arg(differing)
                             .arg(file, m_renderer, seen, marked)));
    }
}

// The state that makes the look: colours blended smoothly across each triangle, and a depth
// buffer fine enough for the flat terrain one unit over the grid. Mesa grants 32 depth bits
// whatever is asked for, so the request is checked as well as what was granted.
void TestGlSurface::setupGrantsSmoothShadingAndDepth()
{
    m_surface->BeginSetup(); // the context is current
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    GLint shadeModel = 0, depthBits = 0;
    gl->glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    gl->glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    QCOMPARE(shadeModel, GLint(GL_SMOOTH));
    QVERIFY2(depthBits >= 24, qPrintable(QStringLiteral("%1 depth bits granted").arg(depthBits)));
    QVERIFY2(QOpenGLContext::currentContext()->format().depthBufferSize() >= 24,
             "fewer than 24 depth bits in the context's format");
    QVERIFY2(m_surface->requestedFormat().depthBufferSize() >= 24,
             qPrintable(QStringLiteral("the surface asks for %1 depth bits")
                            .arg(m_surface->requestedFormat().depthBufferSize())));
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
