#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A drawing-surface operation that failed, with the OpenGL error code it failed with (for
// example 1282, GL_INVALID_OPERATION, when there is no rendering context to work in).
class SurfaceError : public std::runtime_error {
public:
    SurfaceError(int32_t code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    int32_t Code() const { return m_code; }

private:
    int32_t m_code;
};

// The constants the surface offers, by their dispatch ids. The first five are OpenGL's own;
// the meaning of the other five is the surface's (see GlSurface).
enum class SurfaceConstant : int {
    ColorBufferBit = 4,
    DepthBufferBit = 74,
    Lines = 56,
    TriangleFan = 61,
    Compile = 207,
    SetupCapabilityA = 164,
    SetupCapabilityB = 183,
    SetupValue = 133,
    SetupPairFirst = 305,
    SetupPairSecond = 132,
};

// The 3D drawing surface: the OpenGL and GLU operations the program uses, under their own
// names, plus a few of the surface's own. Every operation, and every read of a constant, may
// fail by throwing SurfaceError.
class Surface {
public:
    virtual ~Surface() = default;

    virtual int32_t Constant(SurfaceConstant id) = 0;

    virtual void FlushDrawing() = 0;
    virtual void ShowFrame() = 0;
    virtual void BeginSetup() = 0;
    virtual void SetColor(int16_t red, int16_t green, int16_t blue, int16_t fourth) = 0;
    virtual void SetStateValue(int32_t value) = 0;
    virtual void SetStatePair(int32_t first, int32_t second) = 0;

    virtual void glClear(int32_t mask) = 0;
    virtual void glLoadIdentity() = 0;
    virtual void gluPerspective(double fovy, double aspect, double zNear, double zFar) = 0;
    virtual void glBegin(int32_t mode) = 0;
    virtual void glEnd() = 0;
    virtual void glEnable(int32_t capability) = 0;
    virtual void glNewList(int32_t list, int32_t mode) = 0;
    virtual void glEndList() = 0;
    virtual void glCallList(int32_t list) = 0;
    virtual void glDeleteLists(int32_t list, int32_t range) = 0;
    virtual bool glIsList(int32_t list) = 0;
    virtual void glVertex3f(float x, float y, float z) = 0;
    virtual void gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                           float centerZ, float upX, float upY, float upZ) = 0;
    virtual std::string gluErrorString(int32_t code) = 0;
};

// The display lists on the surface.
constexpr int32_t SurfaceList = 1; // the terrain
constexpr int32_t GridList = 2;    // the reference grid
