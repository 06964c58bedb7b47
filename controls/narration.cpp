#include "narration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "deepwindow.h"
#include "escapevalue.h"
#include "field.h"
#include "landscape.h"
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

// A decimal of a deep window with a true minus sign and as many places as tell apart points
// `spacing` apart, and one more (as DecimalsFor), but at most 20 significant digits.
constexpr int kDeepDigits = 20;
std::string DeepNumber(const BigReal& value, const BigReal& spacing)
{
    const long decimals = 1 - PowerOfTenOf(spacing, 2).exponent;
    std::string digits = PositionalDecimal(value, kDeepDigits, decimals);
    if (!digits.empty() && digits.front() == '-') {
        digits = "\u2212" + digits.substr(1);
    }
    return digits;
}

std::string DeepComplex(const BigReal& re, const BigReal& im, const BigReal& spacing)
{
    std::string imaginary = DeepNumber(im, spacing);
    const bool below = imaginary.rfind("\u2212", 0) == 0;
    if (below) {
        imaginary.erase(0, std::string("\u2212").size());
    }
    return DeepNumber(re, spacing) + (below ? " \u2212 " : " + ") + imaginary + " i";
}

// "3.2 times 10 to the minus 101", "10 to the minus 300".
std::string PowerOfTenWords(const BigReal& value)
{
    const PowerOfTen power = PowerOfTenOf(value, 2);
    const std::string ten = "10 to the " + std::string(power.exponent < 0 ? "minus " : "") +
                            std::to_string(power.exponent < 0 ? -power.exponent : power.exponent);
    return power.mantissa == "1" ? ten : power.mantissa + " times " + ten;
}

// The words of a new field: what is said of it, then the landscape's few words.
std::string WithLandscape(const std::string& said, const ViewState& state)
{
    const std::string landscape = LandscapeBriefText(state);
    return landscape.empty() ? said : said + "; " + landscape;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : (i + 1 == items.size() ? " and " : ", ")) + items[i];
    }
    return text;
}

const char* RegionName(Region region)
{
    static constexpr std::array<const char*, kRegions> kNames{"north-west", "north",  "north-east",
                                                              "west",       "centre", "east",
                                                              "south-west", "south",  "south-east"};
    return kNames[static_cast<std::size_t>(region)];
}

Regions RegionsOf(std::initializer_list<Region> regions)
{
    Regions set;
    for (const Region region : regions) {
        set.set(static_cast<std::size_t>(region));
    }
    return set;
}

// Where a set of regions lies: "everywhere", "around the centre", "in the north and east",
// "down the middle" (a whole side is named as one, as is a band through the centre, north to
// south or west to east, where no side has taken any of it).
std::string Place(Regions place)
{
    if (place.all()) {
        return "everywhere";
    }
    if (place == ~RegionsOf({Region::Centre})) {
        return "around the centre";
    }
    struct Part {
        const char* name;
        Regions regions;
    };
    const std::array<Part, 4> sides{{
        {"north", RegionsOf({Region::NorthWest, Region::North, Region::NorthEast})},
        {"west", RegionsOf({Region::NorthWest, Region::West, Region::SouthWest})},
        {"east", RegionsOf({Region::NorthEast, Region::East, Region::SouthEast})},
        {"south", RegionsOf({Region::SouthWest, Region::South, Region::SouthEast})},
    }};
    const std::array<Part, 2> bands{{
        {"down the middle", RegionsOf({Region::North, Region::Centre, Region::South})},
        {"across the middle", RegionsOf({Region::West, Region::Centre, Region::East})},
    }};
    std::vector<std::string> names;
    Regions named;
    for (const Part& side : sides) {
        if ((place & side.regions) == side.regions) {
            names.emplace_back(side.name);
            named |= side.regions;
        }
    }
    std::vector<std::string> through;
    for (const Part& band : bands) {
        if ((place & band.regions) == band.regions && (named & band.regions).none()) {
            through.emplace_back(band.name);
            named |= band.regions;
        }
    }
    for (int r = 0; r < kRegions; ++r) {
        if (place[static_cast<std::size_t>(r)] && !named[static_cast<std::size_t>(r)]) {
            names.emplace_back(RegionName(static_cast<Region>(r)));
        }
    }
    const std::string in = names.empty() ? std::string() : "in the " + Listed(names);
    if (through.empty()) {
        return in;
    }
    return Listed(through) + (in.empty() ? "" : " and " + in);
}

// The share of the samples at the limit: "none", "a few", "about a tenth", ..., "all".
std::string ShareWords(const Landscape& land)
{
    if (land.atLimit == 0) {
        return "none";
    }
    if (land.atLimit == land.samples) {
        return "all";
    }
    const double share = land.Share();
    if (share < 0.05) {
        return "a few";
    }
    if (share > 0.95) {
        return "nearly all";
    }
    struct Fraction {
        double value;
        const char* name;
    };
    static constexpr std::array<Fraction, 9> kFractions{{{0.1, "a tenth"},
                                                         {0.2, "a fifth"},
                                                         {0.25, "a quarter"},
                                                         {1.0 / 3, "a third"},
                                                         {0.5, "half"},
                                                         {2.0 / 3, "two thirds"},
                                                         {0.75, "three quarters"},
                                                         {0.8, "four fifths"},
                                                         {0.9, "nine tenths"}}};
    const Fraction* nearest = &kFractions.front();
    for (const Fraction& fraction : kFractions) {
        if (std::fabs(share - fraction.value) < std::fabs(share - nearest->value)) {
            nearest = &fraction;
        }
    }
    return std::string("about ") + nearest->name;
}

// The same in two words or four: "mostly escaping", "half at the limit", "all at the limit".
std::string BriefShareWords(const Landscape& land)
{
    const double share = land.Share();
    if (land.atLimit == 0) {
        return "all escaping";
    }
    if (land.atLimit == land.samples) {
        return "all at the limit";
    }
    if (share > 0.6) {
        return "mostly at the limit";
    }
    return share >= 0.4 ? "half at the limit" : "mostly escaping";
}

// "a plateau" or "a basin": how the ground at the limit stands among the rest.
const char* LimitLandform(const Landscape& land)
{
    return land.LimitAbove() ? "plateau" : "basin";
}

// Where the ground at the limit lies, or else the high and the low ground.
std::string GroundWords(const Landscape& land)
{
    const Regions limit = land.LimitGround();
    if (limit.any() && !limit.all()) {
        return std::string("a ") + LimitLandform(land) + " at the limit " + Place(limit) + ", " +
               (land.LimitAbove() ? "lower" : "higher") + " ground elsewhere";
    }
    const Regions high = land.HighGround();
    if (high.all()) {
        return "level ground";
    }
    return "high ground " + Place(high) + ", low ground " + Place(~high);
}

// What lies in a region of the landscape, as the camera looks over it.
std::string RegionWords(const Landscape& land, Region region)
{
    if (land.Flat()) {
        return "flat ground";
    }
    const RegionSurvey& survey = land.regions[static_cast<std::size_t>(region)];
    if (survey.atLimit > 0.5) {
        const Regions limit = land.LimitGround();
        return limit.all() ? "ground at the limit"
                           : std::string("the ") + LimitLandform(land) + " at the limit";
    }
    return land.Detail()[static_cast<std::size_t>(region)] ? "escaping points and detail"
                                                           : "escaping points";
}

} // namespace

std::string LandscapeText(const ViewState& state)
{
    if (state.FieldLimit == 0) {
        return "no landscape yet";
    }
    const Landscape land = SurveyLandscape(state.HeightField, state.AtLimit);
    if (land.Flat()) {
        if (land.atLimit == land.samples) {
            return "the view is flat: every sample is at the limit";
        }
        return "the view is flat at height " + std::to_string(land.lowest) + ", " +
               ShareWords(land) + " at the limit";
    }
    const Regions detail = land.Detail();
    return ShareWords(land) + " at the limit, heights " + std::to_string(land.lowest) + " to " +
           std::to_string(land.highest) + "; " + GroundWords(land) + "; " +
           (detail.all() ? "detail everywhere" : "most detail " + Place(detail));
}

std::string LandscapeBriefText(const ViewState& state)
{
    if (state.FieldLimit == 0) {
        return {};
    }
    const Landscape land = SurveyLandscape(state.HeightField, state.AtLimit);
    if (land.Flat()) {
        return "flat, " + BriefShareWords(land);
    }
    // Where the detail is, if that is one place, else the region with the most.
    std::string detail = Place(land.Detail());
    if (detail.find(" and ") != std::string::npos || detail.find(',') != std::string::npos) {
        detail = std::string("in the ") + RegionName(land.MostDetail());
    }
    return BriefShareWords(land) + ", detail " + detail;
}

std::string ViewPaneText(const ViewState& state, double alongRe, double alongIm)
{
    const Region toward = Toward(alongRe, alongIm);
    std::string text = "camera at " + CameraText(state) + ", looking " + RegionName(toward);
    if (state.FieldLimit == 0) {
        return text;
    }
    return text + " over " + RegionWords(SurveyLandscape(state.HeightField, state.AtLimit), toward);
}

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
    if (const std::optional<DeepWindow> deep = DeepWindowOf(state.Deep)) {
        const auto [re, im] = CentreOf(*deep);
        return "centre " + DeepComplex(re, im, StepOf(*deep)) + ", width " +
               PowerOfTenWords(deep->width);
    }
    const double width = state.ReMax - state.ReMin;
    char widthText[32];
    std::snprintf(widthText, sizeof widthText, "%.4g", width);
    const double re = (state.ReMin + state.ReMax) / 2;
    const double im = (state.ImMin + state.ImMax) / 2;
    return "centre " + Complex(re, im, DecimalsFor(SampleStep(0, width))) + ", width " + widthText;
}

std::string CreatedText(const ViewState& state)
{
    return WithLandscape("created, " + WindowText(state) + DepthSuffix(state), state);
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
    if (const std::optional<DeepWindow> deep = DeepWindowOf(state.Deep)) {
        // The sample's own record: no double tells it from its neighbours.
        const BigReal step = StepOf(*deep);
        BigReal pixel(step.Bits());
        mpfr_mul_2ui(pixel.get(), step.get(), 1, MPFR_RNDN); // one map pixel
        const BigReal re = SampleAt(deep->reMin, step, k);
        const BigReal im = SampleAt(deep->imMin, step, j);
        std::string text = DeepComplex(re, im, pixel) + ", ";
        if (state.AtLimit(k, j)) {
            return text + "no escape within " + std::to_string(fieldLimit) + " iterations";
        }
        const int32_t passes = state.FieldPasses(k, j);
        return text + "escapes after " + std::to_string(passes) +
               (passes == 1 ? " iteration" : " iterations") + ", height " +
               std::to_string(state.HeightField(k, j));
    }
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
    const char* said = "";
    switch (zoomed) {
    case Zoomed::In:
        said = "zoomed in, ";
        break;
    case Zoomed::Out:
        said = "zoomed out, ";
        break;
    case Zoomed::InBy16:
        said = "zoomed in by 16, ";
        break;
    case Zoomed::OutBy16:
        said = "zoomed out by 16, ";
        break;
    case Zoomed::CannotZoomIn:
        return "cannot zoom in further";
    case Zoomed::CannotZoomOut:
        return "cannot zoom out further";
    case Zoomed::No:
        return {};
    }
    return WithLandscape(said + WindowText(state) + DepthSuffix(state), state);
}

std::string ViewActionText(ViewAction action, const ViewState& state, const std::string& name)
{
    const char* said = "";
    switch (action) {
    case ViewAction::Opened:
        return WithLandscape("opened " + name + ", " + WindowText(state), state);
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
    return WithLandscape(std::string(said) + ", " + WindowText(state), state);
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
