#pragma once

// A test double of the drawing surface: it records every call in order, and can be made to
// fail chosen calls.

#include <string>
#include <vector>

#include "surface.h"

// One surface call: its name and its arguments as doubles.
struct SurfaceCall {
    std::string op;
    std::vector<double> args;
    bool operator==(const SurfaceCall&) const = default;
};

// Records every successful call, including reads of constants ("Constant" with the id).
// A call can be made to fail: by its position among all calls (failAt, 0-based), or every
// call of one name (failOp). A failed call is not recorded; it fails with the code 1282.
class RecordingSurface : public Surface {
public:
    static constexpr int32_t kInvalidOperation = 1282;

    std::vector<SurfaceCall> calls;
    long failAt = -1;
    std::string failOp;
    long failOpAfter = 0; // with failOp: how many calls of that name succeed first
    long callCount = 0;
    bool gridExists = false;
    bool surfaceExists = false;

    int32_t Constant(SurfaceConstant id) override
    {
        Call("Constant", {static_cast<double>(id)});
        return static_cast<int32_t>(id) * 1000; // distinct from the id, to see it was read
    }
    void FlushDrawing() override { Call("FlushDrawing", {}); }
    void ShowFrame() override { Call("ShowFrame", {}); }
    void BeginSetup() override { Call("BeginSetup", {}); }
    void SetColor(int16_t r, int16_t g, int16_t b, int16_t fourth) override
    {
        Call("SetColor", {double(r), double(g), double(b), double(fourth)});
    }
    void SetStateValue(int32_t v) override { Call("SetStateValue", {double(v)}); }
    void SetStatePair(int32_t a, int32_t b) override
    {
        Call("SetStatePair", {double(a), double(b)});
    }
    void glClear(int32_t mask) override { Call("glClear", {double(mask)}); }
    void glLoadIdentity() override { Call("glLoadIdentity", {}); }
    void gluPerspective(double a, double b, double c, double d) override
    {
        Call("gluPerspective", {a, b, c, d});
    }
    void glBegin(int32_t mode) override { Call("glBegin", {double(mode)}); }
    void glEnd() override { Call("glEnd", {}); }
    void glEnable(int32_t c) override { Call("glEnable", {double(c)}); }
    void glNewList(int32_t list, int32_t mode) override
    {
        Call("glNewList", {double(list), double(mode)});
        (list == 1 ? surfaceExists : gridExists) = true;
    }
    void glEndList() override { Call("glEndList", {}); }
    void glCallList(int32_t list) override { Call("glCallList", {double(list)}); }
    void glDeleteLists(int32_t list, int32_t range) override
    {
        Call("glDeleteLists", {double(list), double(range)});
        if (list == 1) {
            surfaceExists = false;
        }
    }
    bool glIsList(int32_t list) override
    {
        Call("glIsList", {double(list)});
        return list == 1 ? surfaceExists : gridExists;
    }
    void glVertex3f(float x, float y, float z) override { Call("glVertex3f", {x, y, z}); }
    void gluLookAt(float a, float b, float c, float d, float e, float f, float g, float h,
                   float i) override
    {
        Call("gluLookAt", {a, b, c, d, e, f, g, h, i});
    }
    std::string gluErrorString(int32_t code) override
    {
        return code == 0                   ? "no error"
               : code == kInvalidOperation ? "invalid operation"
                                           : "other error";
    }

    std::vector<SurfaceCall> Named(const std::string& op) const
    {
        std::vector<SurfaceCall> out;
        for (const auto& call : calls) {
            if (call.op == op) {
                out.push_back(call);
            }
        }
        return out;
    }

private:
    long m_opCalls = 0;

    void Call(const std::string& op, std::vector<double> args)
    {
        const long index = callCount++;
        bool fail = index == failAt;
        if (!failOp.empty() && op == failOp) {
            fail = fail || m_opCalls++ >= failOpAfter;
        }
        if (fail) {
            throw SurfaceError(kInvalidOperation, "injected failure of " + op);
        }
        calls.push_back({op, std::move(args)});
    }
};
