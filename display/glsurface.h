#pragma once

#include <QImage>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "surface.h"

class QOffscreenSurface;
class QOpenGLContext;

// The drawing surface on screen: a native window with its own legacy (compatibility) OpenGL
// context and a 24-bit depth buffer. ShowFrame swaps buffers, so a frame is on screen as soon
// as it is shown, and a frame asked for by a command is drawn exactly once.
//
// The surface's own operations and constants:
//   BeginSetup        makes the context current and sets the viewport to the whole window
//                     in device pixels
//   constant 164      GL_DEPTH_TEST, enabled in the setup: nearer geometry hides farther
//   constant 183      GL_DITHER, enabled in the setup (OpenGL's default, harmless)
//   SetStateValue     glShadeModel; constant 133 is GL_SMOOTH, blending vertex colours
//   SetStatePair      glHint; constants 305 and 132 are GL_PERSPECTIVE_CORRECTION_HINT and
//                     GL_NICEST
//   SetColor          glColor4ub(red, green, blue, fourth ? 255 : 0); nothing blends, so
//                     the fourth value has no visible effect
//   FlushDrawing      glFlush
//   ShowFrame         swaps the back buffer onto the screen
// No face is culled: the eye may go below the ground plane.
//
// A triangle fan is handed to OpenGL as its triangles (v0, v1, v2), (v0, v2, v3), ..., each
// vertex with the colour it was given: the same triangles and colours. Mesa 22.3 keeps about
// 70 KB of every display list of thousands of fans after the list is deleted, so a terrain
// compiled again and again would grow the program without bound; lists of triangles it frees.
// While a list is recorded, the triangles of consecutive fans are gathered and go into the
// list as one primitive when anything else comes, at the latest at glEndList; outside a list
// each fan is drawn at its glEnd.
//
// Every operation checks OpenGL's error flag where that is allowed (not between glBegin and
// glEnd) and throws SurfaceError with the code on an error. Each failure is also logged under
// the category "veltrano.surface" at debug level, which is off unless QT_LOGGING_RULES turns it
// on: the program itself logs nothing.
class GlSurface : public QWindow, public Surface {
    Q_OBJECT

public:
    // How a triangle fan reaches OpenGL.
    enum class FanForm {
        Triangles, // as its triangles (see above): what the program uses
        Fans,      // as a GL_TRIANGLE_FAN primitive: the reference the triangles are held to
    };

    explicit GlSurface(QWindow* parent = nullptr);
    ~GlSurface() override;

    // Whether this machine can give the program an OpenGL context at all.
    static bool OpenGLAvailable();

    void SetFanForm(FanForm form) { m_fanForm = form; }

    // Makes the rendering context without showing the window, for pictures drawn off screen by
    // a program that shows no window. False where no context can be made.
    bool StartOffScreen();

    // Draws a square picture of `side` device pixels off screen: `draw` runs this surface's
    // operations into it, with the lists and state of the context. The window's own frame and
    // viewport are left as they were. Throws SurfaceError where the context cannot draw off
    // screen, or where an operation of `draw` fails.
    QImage RenderPicture(int side, const std::function<void()>& draw);

    // Makes the next check of OpenGL's error flag find `code`, as if OpenGL had reported it:
    // for tests of what the program does when the surface fails.
    void InjectFailure(int32_t code);

    // The drawing surface inside a top-level window, if it has one.
    static GlSurface* Of(const QWindow* topLevel);

    int32_t Constant(SurfaceConstant id) override;
    void FlushDrawing() override;
    void ShowFrame() override;
    void BeginSetup() override;
    void SetColor(int16_t red, int16_t green, int16_t blue, int16_t fourth) override;
    void SetStateValue(int32_t value) override;
    void SetStatePair(int32_t first, int32_t second) override;
    void glClear(int32_t mask) override;
    void glLoadIdentity() override;
    void gluPerspective(double fovy, double aspect, double zNear, double zFar) override;
    void glBegin(int32_t mode) override;
    void glEnd() override;
    void glEnable(int32_t capability) override;
    void glNewList(int32_t list, int32_t mode) override;
    void glEndList() override;
    void glCallList(int32_t list) override;
    void glDeleteLists(int32_t list, int32_t range) override;
    bool glIsList(int32_t list) override;
    void glVertex3f(float x, float y, float z) override;
    void gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ,
                   float upX, float upY, float upZ) override;
    std::string gluErrorString(int32_t code) override;

signals:
    void SetupRC(); // once, when the rendering context is ready
    void Render();  // whenever the view must be repainted
    // The pointer on the view, in its pixels: pressed, moved (with the buttons held), released;
    // and the wheel turned, in eighths of a degree as Qt gives it.
    void PointerPressed(QPointF at, Qt::MouseButton button);
    void PointerMoved(QPointF at, Qt::MouseButtons buttons);
    void PointerReleased(Qt::MouseButton button);
    void WheelTurned(QPoint angleDelta);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void MakeCurrent();
    // MakeCurrent, and first the gathered triangles, for every operation that is not part of
    // a fan: what comes after them must stay after them.
    void Prepare();
    void DrawGatheredTriangles();
    void Check();
    [[noreturn]] void Fail(int32_t code, const char* what);

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_offScreen; // where the context draws without a window
    bool m_ready = false;
    bool m_insidePrimitive = false; // between the caller's glBegin and glEnd
    bool m_primitiveOpen = false;   // the context is between ::glBegin and ::glEnd
    bool m_recordingList = false;
    FanForm m_fanForm = FanForm::Triangles;

    struct FanVertex {
        std::array<uint8_t, 4> colour;
        float x, y, z;
    };
    std::array<uint8_t, 4> m_colour{255, 255, 255, 255}; // the last colour set
    bool m_insideFan = false;
    std::vector<FanVertex> m_fan;       // the fan being given
    std::vector<FanVertex> m_triangles; // gathered triangles, three vertices each
    int32_t m_injectedError = 0;        // GL_NO_ERROR
};
