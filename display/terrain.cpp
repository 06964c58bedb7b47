/*
 * Fills a palette from the height value, then rebuilds SurfaceList as 75 x 75 triangle fans, one
 * per odd sample pair. Each vertex is coloured by its clamped height and placed flat or raised.
 * The render lamp, busy cursor and progress bar bracket the work, and the overview map is plotted
 * after each fan. Each surface and feedback call is wrapped, so a failure is dropped and the rest
 * goes on.
 */
#include "terrain.h"

#include <algorithm>

#include "failurepolicy.h"

namespace {

constexpr int kGreenBelowThreshold = 20;
constexpr int kGreenThreshold = 200;

// This is only reached for v of 200 or more. An odd v lies at x.5: 201 gives 100 (100.5 to even),
// and 203 gives 102 (101.5 up).
int RoundedHalf(int v)
{
    const int half = v / 2;
    return (v % 2 != 0 && half % 2 != 0) ? half + 1 : half; // an exact half goes to even
}

} // namespace

PaletteRow PaletteEntry(int v)
{
    const int green = v < kGreenThreshold ? kGreenBelowThreshold : RoundedHalf(v);
    return {static_cast<int16_t>(v), static_cast<int16_t>(green), static_cast<int16_t>(255 - v)};
}

void CompileSurface(Surface& gl, const ViewState& state, StatusFeedback& feedback,
                    const PlotOverviewPointFn& plotOverviewPoint)
{
    Palette palette{}; // lives for this run only
    const HeightGrid& heights = state.HeightField;

    IgnoreFailure([&] { feedback.SetBusyCursor(true); });
    IgnoreFailure([&] { feedback.SetLampVisible(Lamp::Render, true); });
    IgnoreFailure([&] { feedback.RepaintLamp(Lamp::Render); });

    for (int v = 0; v < kPaletteRows; ++v) {
        const PaletteRow row = PaletteEntry(v);
        palette[v].red = row.red;
        palette[v].green = row.green;
        palette[v].blue = row.blue;
    }

    IgnoreFailure([&] { gl.glDeleteLists(SurfaceList, 1); });
    IgnoreFailure([&] { gl.glNewList(SurfaceList, gl.Constant(SurfaceConstant::Compile)); });

    // A height outside 0..255 takes the colour of the nearest row, never a row outside.
    auto vertex = [&](int a, int b, bool elevated) {
        const int32_t h = heights(a, b);
        const PaletteRow& colour = palette[std::clamp(h, 0, kPaletteRows - 1)];
        IgnoreFailure([&] { gl.SetColor(colour.red, colour.green, colour.blue, 1); });
        // Integer division truncates: height 255 gives z 52, and height 4 gives 1, the same as
        // flat.
        const float z = elevated ? static_cast<float>(h / kElevationDivisor + 1) : 1.0f;
        IgnoreFailure([&] {
            // Sample 0 maps to -300 and sample 150 to 300, so the terrain spans -300..300 in x and
            // y.
            gl.glVertex3f(static_cast<float>(kWorldScale * a - kWorldOffset),
                          static_cast<float>(kWorldScale * b - kWorldOffset), z);
        });
    };

    for (int k = kFanFirst; k <= kFanLast; k += 2) {
        // Odd k meets this at 1, 7, ..., 145: 25 updates with lengths 0 to 24.
        if ((k - 1) % kColumnsPerProgressStep == 0) {
            const int length = k / kColumnsPerProgressStep;
            const std::string text = StatusFeedback::ProgressText(length);
            IgnoreFailure([&] { feedback.SetBarText(Bar::RenderProgress, text, length); });
            IgnoreFailure([&] { feedback.RepaintBar(Bar::RenderProgress); });
        }
        for (int j = kFanFirst; j <= kFanLast; j += 2) {
            const bool elevated = state.Elevated != 0;
            IgnoreFailure([&] { gl.glBegin(gl.Constant(SurfaceConstant::TriangleFan)); });
            // The centre plus four corners and the first corner again make four triangles covering
            // samples k-1..k+1 by j-1..j+1.
            vertex(k, j, elevated);         // centre
            vertex(k - 1, j - 1, elevated); // rim, clockwise seen from above
            vertex(k - 1, j + 1, elevated);
            vertex(k + 1, j + 1, elevated);
            vertex(k + 1, j - 1, elevated);
            vertex(k - 1, j - 1, elevated); // closes the fan
            IgnoreFailure([&] { gl.glEnd(); });
            IgnoreFailure(
                [&] { plotOverviewPoint(static_cast<int16_t>(k), static_cast<int16_t>(j)); });
        }
    }

    IgnoreFailure([&] { gl.glEndList(); });
    // Empty text with length 0 clears the bar.
    IgnoreFailure([&] { feedback.SetBarText(Bar::RenderProgress, std::string(), 0); });
    IgnoreFailure([&] { feedback.RepaintBar(Bar::RenderProgress); });
    // The lamp goes out before the pointer returns.
    IgnoreFailure([&] { feedback.SetLampVisible(Lamp::Render, false); });
    IgnoreFailure([&] { feedback.RepaintLamp(Lamp::Render); });
    IgnoreFailure([&] { feedback.SetBusyCursor(false); });
}
