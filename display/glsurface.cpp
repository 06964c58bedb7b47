#include "glsurface.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QExposeEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace {

QSurfaceFormat SurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);  // the flat terrain floats one unit over the grid
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(0);
    return format;
}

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

void GlSurface::MakeCurrent()
{
    if (!m_context) {
        m_lastError = GL_INVALID_OPERATION;
        throw SurfaceError("the drawing surface has no rendering context");
    }
    if (QOpenGLContext::currentContext() != m_context.get() && !m_context->makeCurrent(this)) {
        m_lastError = GL_INVALID_OPERATION;
        throw SurfaceError("the rendering context cannot be made current");
    }
}

void GlSurface::Check()
{
    if (m_insidePrimitive) {
        return;  // asking for the error between glBegin and glEnd is itself an error
    }
    const GLenum error = ::glGetError();
    if (error != GL_NO_ERROR) {
        m_lastError = static_cast<int32_t>(error);
        throw SurfaceError(reinterpret_cast<const char*>(::gluErrorString(error)));
    }
}

int32_t GlSurface::Constant(SurfaceConstant id)
{
    switch (id) {
    case SurfaceConstant::ColorBufferBit: return GL_COLOR_BUFFER_BIT;
    case SurfaceConstant::DepthBufferBit: return GL_DEPTH_BUFFER_BIT;
    case SurfaceConstant::Lines: return GL_LINES;
    case SurfaceConstant::TriangleFan: return GL_TRIANGLE_FAN;
    case SurfaceConstant::Compile: return GL_COMPILE;
    case SurfaceConstant::SetupCapabilityA: return GL_DEPTH_TEST;
    case SurfaceConstant::SetupCapabilityB: return GL_DITHER;
    case SurfaceConstant::SetupValue: return GL_SMOOTH;
    case SurfaceConstant::SetupPairFirst: return GL_PERSPECTIVE_CORRECTION_HINT;
    case SurfaceConstant::SetupPairSecond: return GL_NICEST;
    }
    throw SurfaceError("unknown surface constant");
}

void GlSurface::FlushDrawing()
{
    MakeCurrent();
    ::glFlush();
    Check();
}

void GlSurface::ShowFrame()
{
    MakeCurrent();
    m_context->swapBuffers(this);
}

void GlSurface::BeginSetup()
{
    MakeCurrent();
    const qreal ratio = devicePixelRatio();
    ::glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    Check();
}

void GlSurface::SetColor(int16_t red, int16_t green, int16_t blue, int16_t fourth)
{
    MakeCurrent();
    m_colour = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                static_cast<uint8_t>(fourth != 0 ? 255 : 0)};
    if (m_insideFan) {
        return;  // goes with the fan's next vertex
    }
    ::glColor4ub(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    Check();
}

void GlSurface::SetStateValue(int32_t value)
{
    MakeCurrent();
    ::glShadeModel(static_cast<GLenum>(value));
    Check();
}

void GlSurface::SetStatePair(int32_t first, int32_t second)
{
    MakeCurrent();
    ::glHint(static_cast<GLenum>(first), static_cast<GLenum>(second));
    Check();
}

void GlSurface::glClear(int32_t mask)
{
    MakeCurrent();
    ::glClear(static_cast<GLbitfield>(mask));
    Check();
}

void GlSurface::glLoadIdentity()
{
    MakeCurrent();
    ::glLoadIdentity();
    Check();
}

void GlSurface::gluPerspective(double fovy, double aspect, double zNear, double zFar)
{
    MakeCurrent();
    ::gluPerspective(fovy, aspect, zNear, zFar);
    Check();
}

void GlSurface::glBegin(int32_t mode)
{
    MakeCurrent();
    m_insidePrimitive = true;
    if (mode == GL_TRIANGLE_FAN) {
        m_insideFan = true;
        m_fan.clear();
        return;
    }
    ::glBegin(static_cast<GLenum>(mode));
}

void GlSurface::glEnd()
{
    MakeCurrent();
    if (m_insideFan) {
        m_insideFan = false;
        auto send = [](const FanVertex& v) {
            ::glColor4ub(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
            ::glVertex3f(v.x, v.y, v.z);
        };
        ::glBegin(GL_TRIANGLES);
        for (std::size_t i = 1; i + 1 < m_fan.size(); ++i) {
            send(m_fan[0]);
            send(m_fan[i]);
            send(m_fan[i + 1]);
        }
        ::glEnd();
        ::glColor4ub(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    } else {
        ::glEnd();
    }
    m_insidePrimitive = false;
    Check();
}

void GlSurface::glEnable(int32_t capability)
{
    MakeCurrent();
    ::glEnable(static_cast<GLenum>(capability));
    Check();
}

void GlSurface::glNewList(int32_t list, int32_t mode)
{
    MakeCurrent();
    ::glNewList(static_cast<GLuint>(list), static_cast<GLenum>(mode));
    Check();
}

void GlSurface::glEndList()
{
    MakeCurrent();
    ::glEndList();
    Check();
}

void GlSurface::glCallList(int32_t list)
{
    MakeCurrent();
    ::glCallList(static_cast<GLuint>(list));
    Check();
}

void GlSurface::glDeleteLists(int32_t list, int32_t range)
{
    MakeCurrent();
    ::glDeleteLists(static_cast<GLuint>(list), static_cast<GLsizei>(range));
    Check();
}

bool GlSurface::glIsList(int32_t list)
{
    MakeCurrent();
    const bool exists = ::glIsList(static_cast<GLuint>(list)) == GL_TRUE;
    Check();
    return exists;
}

void GlSurface::glVertex3f(float x, float y, float z)
{
    MakeCurrent();
    if (m_insideFan) {
        m_fan.push_back({m_colour, x, y, z});
        return;
    }
    ::glVertex3f(x, y, z);
    Check();
}

void GlSurface::gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                          float centerZ, float upX, float upY, float upZ)
{
    MakeCurrent();
    ::gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    Check();
}

std::string GlSurface::gluErrorString(int32_t code)
{
    const auto* text = ::gluErrorString(static_cast<GLenum>(code));
    return text ? reinterpret_cast<const char*>(text) : "unknown error";
}

int32_t GlSurface::glGetError()
{
    int32_t code = 0;
    if (m_context && !m_insidePrimitive && QOpenGLContext::currentContext() == m_context.get()) {
        code = static_cast<int32_t>(::glGetError());
    }
    if (code == GL_NO_ERROR) {
        code = m_lastError;
    }
    m_lastError = GL_NO_ERROR;
    return code;
}
