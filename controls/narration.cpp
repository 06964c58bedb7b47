#include "narration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "escapevalue.h"
#include "field.h"
#include "overviewmap.h"

namespace {

// A number with `decimals` places, trailing zeros dropped, and a true minus sign.
std::string Number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    std::string digits(text);
    if (digits.find('.') != std::string::npos) {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    return negative ? "\u2212" + digits : digits;
}

// Decimal places that tell apart points `spacing` apart, and one more.
int DecimalsFor(double spacing)
{
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        return 0;
    }
    const int decimals = static_cast<int>(std::ceil(-std::log10(spacing))) + 1;
    return std::clamp(decimals, 0, 17);
}

std::string Whole(double value)
{
    return Number(value, 0);
}

// The passes of the field on show: "iterations 3000".
std::string LimitText(const ViewState& state)
{
    return "iterations " + std::to_string(state.FieldLimit);
}

// What follows the window where the field goes beyond the panel's rules.
std::string DepthSuffix(const ViewState& state)
{
    return state.Depth.AsPanel() ? std::string() : ", " + LimitText(state);
}

std::string Complex(double re, double im, int decimals)
{
    const std::string imaginary = Number(std::fabs(im), decimals);
    const bool below = im < 0 && imaginary != "0";
    return Number(re, decimals) + (below ? " \u2212 " : " + ") + imaginary + " i";
}

} // namespace

std::string AngleText(const ViewState& state)
{
    return "angle " + Whole(state.ViewAngle) + "\u00b0";
}

std::string HeightText(const ViewState& state)
{
    return "height " + Whole(state.ViewHeight);
}

std::string DistanceText(const ViewState& state)
{
    return "distance " + Whole(state.ViewDistance);
}

std::string QualityText(const ViewState& state)
{
    return "iterations " + std::to_string(state.Quality);
}

std::string CalculationText(const ViewState& state)
{
    return state.LinearMode != 0 ? "linear" : "logarithmic";
}

std::string MappingText(const ViewState& state)
{
    return state.Elevated != 0 ? "elevated" : "flat";
}

std::string CameraText(const ViewState& state)
{
    return AngleText(state) + ", " + HeightText(state) + ", " + DistanceText(state);
}

std::string ComplexText(double re, double im, double width)
{
    return Complex(re, im, DecimalsFor(2 * SampleStep(0, width))); // one map pixel
}

std::string WindowText(const ViewState& state)
{
    const double width = state.ReMax - state.ReMin;
    char widthText[32];
    std::snprintf(widthText, sizeof widthText, "%.4g", width);
    const double re = (state.ReMin + state.ReMax) / 2;
    const double im = (state.ImMin + state.ImMax) / 2;
    return "centre " + Complex(re, im, DecimalsFor(SampleStep(0, width))) + ", width " + widthText;
}

std::string CreatedText(const ViewState& state)
{
    return "created, " + WindowText(state) + DepthSuffix(state);
}

std::string AutomaticDepthText(const ViewState& state)
{
    return std::string(state.Depth.automatic ? "automatic depth on" : "automatic depth off") +
           ", " + LimitText(state);
}

std::string ReliefText(const ViewState& state)
{
    return std::string(state.Depth.relief ? "relief on" : "relief off") + ", " + LimitText(state);
}

std::string RenderedText(const ViewState& state)
{
    return "rendered, " + MappingText(state);
}

std::string MapPointText(const ViewState& state, int32_t fieldLimit, int x, int y)
{
    if (!OnOverviewDisc(x, y)) {
        return {};
    }
    // A press on the pixel zooms at grid point (2u, 2v), the neighbour of the one it shows.
    const int k = 2 * (x - kPlotOriginX);
    const int j = 2 * (y - kPlotOriginY);
    const double step = SampleStep(state.ReMin, state.ReMax);
    const double re = SampleAt(state.ReMin, step, k);
    const double im = SampleAt(state.ImMin, step, j);
    const Escape escape = Iterate(re, im, fieldLimit);
    std::string text = ComplexText(re, im, state.ReMax - state.ReMin) + ", ";
    if (escape.magnitude < kBailout) {
        return text + "no escape within " + std::to_string(fieldLimit) + " iterations";
    }
    return text + "escapes after " + Whole(escape.passes) +
           (escape.passes == 1 ? " iteration" : " iterations") + ", height " +
           std::to_string(state.HeightField(k, j));
}

std::string ZoomText(Zoomed zoomed, const ViewState& state)
{
    switch (zoomed) {
    case Zoomed::In:
        return "zoomed in, " + WindowText(state) + DepthSuffix(state);
    case Zoomed::Out:
        return "zoomed out, " + WindowText(state) + DepthSuffix(state);
    case Zoomed::InBy16:
        return "zoomed in by 16, " + WindowText(state) + DepthSuffix(state);
    case Zoomed::OutBy16:
        return "zoomed out by 16, " + WindowText(state) + DepthSuffix(state);
    case Zoomed::CannotZoomIn:
        return "cannot zoom in further";
    case Zoomed::CannotZoomOut:
        return "cannot zoom out further";
    case Zoomed::No:
        break;
    }
    return {};
}

std::string ViewActionText(ViewAction action, const ViewState& state, const std::string& name)
{
    const char* said = "";
    switch (action) {
    case ViewAction::Opened:
        return "opened " + name + ", " + WindowText(state);
    case ViewAction::Pasted:
        said = "pasted view";
        break;
    case ViewAction::Dropped:
        said = "dropped view";
        break;
    case ViewAction::Back:
        said = "back";
        break;
    case ViewAction::Forward:
        said = "forward";
        break;
    case ViewAction::StartWindow:
        said = "start window";
        break;
    case ViewAction::WentTo:
        return "went to " + WindowText(state); // "went to centre 0 + 0 i, width 4"
    }
    return std::string(said) + ", " + WindowText(state);
}

std::string SavedText(const std::string& name)
{
    return "saved " + name;
}

std::string PictureSavedText(const std::string& name, int side)
{
    const std::string pixels = std::to_string(side);
    return "picture saved as " + name + ", " + pixels + " by " + pixels + " pixels";
}
