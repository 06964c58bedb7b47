#include "createfractal.h"

#include <algorithm>
#include <array>

#include "logheight.h"

void CreateFractal(ViewState& state, StatusFeedback& feedback, EscapeKernel kernel)
{
    // Rows are computed in blocks of six: each block starts with the row whose progress
    // update comes before it, so the bar shows exactly what a row-by-row loop shows.
    constexpr int kBlockPoints = kRowsPerProgressStep * kSamples;
    std::array<double, kBlockPoints> re;
    std::array<double, kBlockPoints> im;
    std::array<Escape, kBlockPoints> escapes;

    feedback.BeginBusy(Lamp::Create);
    const double step = (state.ReMax - state.ReMin) / kSamples;  // both axes
    const int16_t quality = state.Quality;
    const int16_t linearMode = state.LinearMode;

    for (int firstRow = 0; firstRow < kSamples; firstRow += kRowsPerProgressStep) {
        feedback.ShowProgress(Bar::CreateProgress, firstRow / kRowsPerProgressStep);
        const int rows = std::min(kRowsPerProgressStep, kSamples - firstRow);
        int point = 0;
        for (int y = firstRow; y < firstRow + rows; ++y) {
            const double pointIm = state.ImMin + y * step;
            for (int x = 0; x < kSamples; ++x, ++point) {
                re[point] = state.ReMin + x * step;
                im[point] = pointIm;
            }
        }
        kernel(re.data(), im.data(), static_cast<std::size_t>(point), quality, escapes.data());
        point = 0;
        for (int y = firstRow; y < firstRow + rows; ++y) {
            for (int x = 0; x < kSamples; ++x, ++point) {
                // The logarithmic rule does not depend on Quality: a table gives its heights.
                state.HeightField(x, y) =
                    linearMode != 0 ? RoundHalfEven(MapHeight(escapes[point], quality, linearMode))
                                    : LogHeight(escapes[point].magnitude);
            }
        }
    }

    feedback.EndBusy(Lamp::Create);
    feedback.ClearProgress(Bar::CreateProgress);
}
