#include "glsurface.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QScopeGuard>
#include <QSurfaceFormat>
#include <QWheelEvent>

// Failures of the surface, dropped or reported; silent unless QT_LOGGING_RULES turns on
// "veltrano.surface.debug".
Q_LOGGING_CATEGORY(lcSurface, "veltrano.surface", QtInfoMsg)

namespace {

QSurfaceFormat SurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24); // the flat terrain floats one unit over the grid
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(0);
    return format;
}

#ifndef GL_INVALID_FRAMEBUFFER_OPERATION
#define GL_INVALID_FRAMEBUFFER_OPERATION 0x0506
#endif

} // namespace

GlSurface::GlSurface(QWindow* parent) : QWindow(parent)
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(SurfaceFormat());
}

GlSurface::~GlSurface()
{
    if (m_context && QOpenGLContext::currentContext() == m_context.get()) {
        m_context->doneCurrent();
    }
}

bool GlSurface::OpenGLAvailable()
{
    QOpenGLContext context;
    context.setFormat(SurfaceFormat());
    if (!context.create()) {
        return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    const bool current = context.makeCurrent(&surface);
    if (current) {
        context.doneCurrent();
    }
    return current;
}

bool GlSurface::StartOffScreen()
{
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(requestedFormat());
    m_offScreen = std::make_unique<QOffscreenSurface>();
    if (!m_context->create()) {
        m_context.reset();
        return false;
    }
    m_offScreen->setFormat(m_context->format());
    m_offScreen->create();
    m_ready = true;
    return m_context->makeCurrent(m_offScreen.get());
}

QImage GlSurface::RenderPicture(int side, const std::function<void()>& draw)
{
    Prepare();
    QOpenGLFunctions& gl = *m_context->functions();
    if (!gl.hasOpenGLFeature(QOpenGLFunctions::Framebuffers)) {
        Fail(GL_INVALID_FRAMEBUFFER_OPERATION, "the context cannot draw off screen");
    }
    // A framebuffer of its own, with 8 bits per colour and 24 bits of depth, as the window.
    GLint viewport[4] = {};
    GLint windowFramebuffer = 0;
    ::glGetIntegerv(GL_VIEWPORT, viewport);
    ::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer);
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    QOpenGLFramebufferObject framebuffer(side, side, format);
    // Back to the window's own framebuffer and viewport, however the drawing ends.
    const auto restore = qScopeGuard([&] {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
        ::glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    });
    if (!framebuffer.isValid() || !framebuffer.bind()) {
        Check();
        Fail(GL_INVALID_FRAMEBUFFER_OPERATION, "the off-screen picture cannot be made");
    }
    // Mesa draws a window's rows from the top down; a framebuffer drawn the same way rounds
    // every colour as the window does (without it, a few pixels differ by one step).
    using FramebufferParameteri = void (*)(GLenum, GLenum, GLint);
    const auto flip = reinterpret_cast<FramebufferParameteri>(
        m_context->getProcAddress("glFramebufferParameteri"));
    if (flip != nullptr && m_context->hasExtension("GL_MESA_framebuffer_flip_y")) {
        constexpr GLenum kFlipY = 0x8BBB; // GL_FRAMEBUFFER_FLIP_Y_MESA
        flip(GL_FRAMEBUFFER, kFlipY, GL_TRUE);
    }
    Check();
    ::glViewport(0, 0, side, side);
    draw();
    Prepare();
    QImage picture(side, side, QImage::Format_RGB32); // 0xffRRGGBB: blue, green, red, 0xff
    ::glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ::glReadPixels(0, 0, side, side, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, picture.bits());
    Check();
    // OpenGL's rows run from the bottom up; black where the view was cleared.
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            row[x] |= 0xff000000u;
        }
    }
    return picture.mirrored(false, true);
}

void GlSurface::exposeEvent(QExposeEvent*)
{
    if (!isExposed()) {
        return;
    }
    if (!m_ready) {
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(requestedFormat());
        if (!m_context->create()) {
            m_context.reset();
            return;
        }
        m_ready = true;
        emit SetupRC();
    } else {
        emit Render();
    }
}

void GlSurface::mousePressEvent(QMouseEvent* event)
{
    emit PointerPressed(event->position(), event->button());
}

void GlSurface::mouseMoveEvent(QMouseEvent* event)
{
    emit PointerMoved(event->position(), event->buttons());
}

void GlSurface::mouseReleaseEvent(QMouseEvent* event)
{
    emit PointerReleased(event->button());
}

void GlSurface::wheelEvent(QWheelEvent* event)
{
    emit WheelTurned(event->angleDelta());
}

void GlSurface::MakeCurrent()
{
    if (!m_context) {
        Fail(GL_INVALID_OPERATION, "the drawing surface has no rendering context");
    }
    if (QOpenGLContext::currentContext() == m_context.get()) {
        return;
    }
    const bool current =
        m_offScreen ? m_context->makeCurrent(m_offScreen.get()) : m_context->makeCurrent(this);
    if (!current) {
        Fail(GL_INVALID_OPERATION, "the rendering context cannot be made current");
    }
    if (m_primitiveOpen && !m_insidePrimitive) {
        // A glEnd that failed here left the context inside its primitive: end it now.
        ::glEnd();
        m_primitiveOpen = false;
    }
}

void GlSurface::Prepare()
{
    MakeCurrent();
    DrawGatheredTriangles();
}

void GlSurface::DrawGatheredTriangles()
{
    if (m_triangles.empty()) {
        return;
    }
    ::glBegin(GL_TRIANGLES);
    for (const FanVertex& v : m_triangles) {
        ::glColor4ub(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
        ::glVertex3f(v.x, v.y, v.z);
    }
    ::glEnd();
    ::glColor4ub(m_colour[0], m_colour[1], m_colour[2], m_colour[3]); // the colour last set
    m_triangles.clear();
}

void GlSurface::Check()
{
    if (m_insidePrimitive) {
        return; // asking for the error between glBegin and glEnd is itself an error
    }
    GLenum error = ::glGetError();
    if (m_injectedError != 0) {
        error = static_cast<GLenum>(m_injectedError);
        m_injectedError = 0;
    }
    if (error != GL_NO_ERROR) {
        Fail(static_cast<int32_t>(error), reinterpret_cast<const char*>(::gluErrorString(error)));
    }
}

int32_t GlSurface::Constant(SurfaceConstant id)
{
    switch (id) {
    case SurfaceConstant::ColorBufferBit:
        return GL_COLOR_BUFFER_BIT;
    case SurfaceConstant::DepthBufferBit:
        return GL_DEPTH_BUFFER_BIT;
    case SurfaceConstant::Lines:
        return GL_LINES;
    case SurfaceConstant::TriangleFan:
        return GL_TRIANGLE_FAN;
    case SurfaceConstant::Compile:
        return GL_COMPILE;
    case SurfaceConstant::SetupCapabilityA:
        return GL_DEPTH_TEST;
    case SurfaceConstant::SetupCapabilityB:
        return GL_DITHER;
    case SurfaceConstant::SetupValue:
        return GL_SMOOTH;
    case SurfaceConstant::SetupPairFirst:
        return GL_PERSPECTIVE_CORRECTION_HINT;
    case SurfaceConstant::SetupPairSecond:
        return GL_NICEST;
    }
    Fail(GL_INVALID_ENUM, "unknown surface constant");
}

void GlSurface::FlushDrawing()
{
    Prepare();
    ::glFlush();
    Check();
}

void GlSurface::ShowFrame()
{
    Prepare();
    if (m_offScreen) {
        return; // nothing on screen to show it on
    }
    m_context->swapBuffers(this);
}

void GlSurface::BeginSetup()
{
    Prepare();
    const qreal ratio = devicePixelRatio();
    ::glViewport(0, 0, static_cast<GLsizei>(width() * ratio),
                 static_cast<GLsizei>(height() * ratio));
    Check();
}

void GlSurface::SetColor(int16_t red, int16_t green, int16_t blue, int16_t fourth)
{
    if (m_insideFan) {
        MakeCurrent();
    } else {
        Prepare();
    }
    m_colour = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                static_cast<uint8_t>(fourth != 0 ? 255 : 0)};
    if (m_insideFan) {
        return; // goes with the fan's next vertex
    }
    ::glColor4ub(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    Check();
}

void GlSurface::SetStateValue(int32_t value)
{
    Prepare();
    ::glShadeModel(static_cast<GLenum>(value));
    Check();
}

void GlSurface::SetStatePair(int32_t first, int32_t second)
{
    Prepare();
    ::glHint(static_cast<GLenum>(first), static_cast<GLenum>(second));
    Check();
}

void GlSurface::glClear(int32_t mask)
{
    Prepare();
    ::glClear(static_cast<GLbitfield>(mask));
    Check();
}

void GlSurface::glLoadIdentity()
{
    Prepare();
    ::glLoadIdentity();
    Check();
}

void GlSurface::gluPerspective(double fovy, double aspect, double zNear, double zFar)
{
    Prepare();
    ::gluPerspective(fovy, aspect, zNear, zFar);
    Check();
}

void GlSurface::glBegin(int32_t mode)
{
    if (mode == GL_TRIANGLE_FAN && m_fanForm == FanForm::Triangles) {
        MakeCurrent();
        m_insidePrimitive = true;
        m_insideFan = true;
        m_fan.clear();
        return;
    }
    Prepare();
    ::glBegin(static_cast<GLenum>(mode));
    m_insidePrimitive = true;
    m_primitiveOpen = true;
}

void GlSurface::glEnd()
{
    // The primitive ends here whatever happens below, so that a failure cannot leave the error
    // checks believing they are still between glBegin and glEnd.
    const bool fan = m_insideFan;
    m_insidePrimitive = false;
    m_insideFan = false;
    MakeCurrent();
    if (!fan) {
        ::glEnd();
        m_primitiveOpen = false;
        Check();
        return;
    }
    for (std::size_t i = 1; i + 1 < m_fan.size(); ++i) {
        m_triangles.insert(m_triangles.end(), {m_fan[0], m_fan[i], m_fan[i + 1]});
    }
    if (!m_recordingList) {
        DrawGatheredTriangles();
    }
    Check();
}

void GlSurface::glEnable(int32_t capability)
{
    Prepare();
    ::glEnable(static_cast<GLenum>(capability));
    Check();
}

void GlSurface::glNewList(int32_t list, int32_t mode)
{
    Prepare();
    ::glNewList(static_cast<GLuint>(list), static_cast<GLenum>(mode));
    Check();
    m_recordingList = true;
}

void GlSurface::glEndList()
{
    Prepare();
    m_recordingList = false;
    ::glEndList();
    Check();
}

void GlSurface::glCallList(int32_t list)
{
    Prepare();
    ::glCallList(static_cast<GLuint>(list));
    Check();
}

void GlSurface::glDeleteLists(int32_t list, int32_t range)
{
    Prepare();
    ::glDeleteLists(static_cast<GLuint>(list), static_cast<GLsizei>(range));
    Check();
}

bool GlSurface::glIsList(int32_t list)
{
    Prepare();
    const bool exists = ::glIsList(static_cast<GLuint>(list)) == GL_TRUE;
    Check();
    return exists;
}

void GlSurface::glVertex3f(float x, float y, float z)
{
    if (m_insideFan) {
        MakeCurrent();
        m_fan.push_back({m_colour, x, y, z});
        return;
    }
    Prepare();
    ::glVertex3f(x, y, z);
    Check();
}

void GlSurface::gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                          float centerZ, float upX, float upY, float upZ)
{
    Prepare();
    ::gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    Check();
}

std::string GlSurface::gluErrorString(int32_t code)
{
    const auto* text = ::gluErrorString(static_cast<GLenum>(code));
    return text ? reinterpret_cast<const char*>(text) : "unknown error";
}

void GlSurface::InjectFailure(int32_t code)
{
    m_injectedError = code;
}

GlSurface* GlSurface::Of(const QWindow* topLevel)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        auto* surface = qobject_cast<GlSurface*>(window);
        if (surface != nullptr) {
            const QWindow* top = surface;
            while (top->parent() != nullptr) {
                top = top->parent();
            }
            if (top == topLevel) {
                return surface;
            }
        }
    }
    return nullptr;
}

void GlSurface::Fail(int32_t code, const char* what)
{
    qCDebug(lcSurface, "failed with %d: %s", code, what);
    throw SurfaceError(code, what);
}
