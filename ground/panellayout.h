#pragma once

#include <array>

// The control panel of the main window, in window pixels: origin at the top-left corner of the
// client area, x to the right, y downwards. The window places its controls from here, the skin
// painter paints the elements beneath them from here, the overview map and its navigation take
// the disc from here, and the tests find where to click here. Nothing else writes these numbers.
namespace panel {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    constexpr int right() const { return left + width - 1; } // the last column inside
    constexpr int bottom() const { return top + height - 1; }
    constexpr double centreX() const { return left + width / 2.0; }
    constexpr double centreY() const { return top + height / 2.0; }
};

struct Circle {
    double x = 0;
    double y = 0;
    double radius = 0;
};

constexpr int kWidth = 600;
constexpr int kHeight = 440;

// Colours in 0xRRGGBB.
inline constexpr unsigned kTeal = 0x00c0c0; // RGB (0, 192, 192): lamps, markers, progress bars
inline constexpr unsigned kLampBorder = 0x000080; // RGB (0, 0, 128): the lamps' 1-pixel border

// ---- the controls -------------------------------------------------------------------------

// A transparent click area over a painted button. Assistive technology names it by its tool
// tip, or by its own accessible name where it has no tool tip.
struct HotArea {
    const char* name;
    Rect rect;
    const char* toolTip;             // "" for none
    const char* accessibleName = ""; // "" for the tool tip
    constexpr const char* spokenName() const { return *accessibleName ? accessibleName : toolTip; }
};

inline constexpr HotArea kExit{"lblExit", {1, 0, 17, 19}, "", "Exit"};
inline constexpr HotArea kCalcMode{
    "lblCalcMode", {549, 291, 39, 37}, "Toggles calculation mode (linear or logarithmic)"};
inline constexpr HotArea kCodeAltitude{
    "lblCodeAltitude", {512, 250, 39, 37}, "Toggles value mapping (flat or elevated)"};
inline constexpr HotArea kQualityPlus{
    "lblQualityPlus", {576, 342, 12, 26}, "Increases fractal recursion depth"};
inline constexpr HotArea kQualityMinus{
    "lblQualityMinus", {513, 341, 12, 26}, "Decreases fractal recursion depth"};
inline constexpr HotArea kZoomIn{"lblZoomIn", {75, 343, 12, 26}, "Increase display zoom factor"};
inline constexpr HotArea kZoomOut{"lblZoomOut", {13, 341, 12, 26}, "Decrease display zoom factor"};
inline constexpr HotArea kDown{"lblDown", {22, 294, 56, 30}, "Lower display point of view"};
inline constexpr HotArea kUp{"lblUp", {21, 257, 56, 30}, "Raise display point of view"};
inline constexpr HotArea kRotateRight{
    "lblRotateRight", {53, 171, 31, 57}, "Turn right display point of view"};
inline constexpr HotArea kRotateLeft{
    "lblRotateLeft", {14, 171, 31, 57}, "Turn left display point of view"};
inline constexpr HotArea kCreate{"lblCreate", {523, 26, 56, 57}, "Create and render fractal"};
inline constexpr HotArea kRender{"lblRender", {22, 26, 56, 57}, "Render display"};

inline constexpr std::array kHotAreas{
    kExit, kCalcMode, kCodeAltitude, kQualityPlus, kQualityMinus, kZoomIn, kZoomOut,
    kDown, kUp,       kRotateRight,  kRotateLeft,  kCreate,       kRender};

// The hot areas as one reads the panel: the left column from the top, then the right one.
inline constexpr std::array kReadingOrder{
    &kExit,   &kRender, &kRotateLeft,   &kRotateRight, &kUp,           &kDown,       &kZoomOut,
    &kZoomIn, &kCreate, &kCodeAltitude, &kCalcMode,    &kQualityMinus, &kQualityPlus};
static_assert(kReadingOrder.size() == kHotAreas.size());

// An indicator lamp over its painted socket, a grey dome of `socketRadius` at the lamp's centre.
struct Lamp {
    const char* name;
    Rect rect;
    double socketRadius;
    const char* accessibleName;
};

inline constexpr Lamp kCalcModeLamp{
    "shpCalcMode", {537, 320, 9, 10}, 4.5, "Linear calculation mode"};
inline constexpr Lamp kCodeAltitudeLamp{
    "shpCodeAltitude", {555, 250, 9, 10}, 4.5, "Elevated surface"};
inline constexpr Lamp kCreateLamp{"shpCreate", {580, 14, 9, 12}, 5.0, "Creating fractal"};
inline constexpr Lamp kRenderLamp{"shpRender", {80, 15, 9, 10}, 5.0, "Rendering display"};
inline constexpr std::array kLamps{kCalcModeLamp, kCodeAltitudeLamp, kCreateLamp, kRenderLamp};

// A slider: two arrow caps around the slot of its marker.
struct Slider {
    int leftCap;  // x of the left cap's left edge
    int slotLeft; // x of the slot's first and last columns
    int slotRight;
    int rightCap; // x of the right cap's right edge
    int top;
    int bottom;
};

inline constexpr Slider kZoomSlider{11, 27, 73, 89, 345, 365};
inline constexpr Slider kQualitySlider{511, 527, 574, 589, 345, 364};

constexpr Rect SlotOf(const Slider& s)
{
    return {s.slotLeft, s.top, s.slotRight - s.slotLeft + 1, s.bottom - s.top + 1};
}

// A text label of bar characters over a dark painted slot: a marker or a progress bar. Like a
// hot area, it is named by its tool tip or, where it has none, by its own accessible name.
struct Bar {
    const char* name;
    Rect rect;
    const char* toolTip;
    Rect slot; // the painted slot beneath it
    const char* accessibleName = "";
    constexpr const char* spokenName() const { return *accessibleName ? accessibleName : toolTip; }
};

inline constexpr Bar kQualityBar{
    "lblQuality", {528, 345, 46, 20}, "", SlotOf(kQualitySlider), "Fractal recursion depth"};
inline constexpr Bar kZoomBar{
    "lblZoom", {27, 346, 46, 20}, "", SlotOf(kZoomSlider), "Display zoom factor"};
inline constexpr Bar kCreateProgressBar{
    "lblCreateProgress", {513, 405, 79, 20}, "Creation progress", {510, 405, 80, 20}};
inline constexpr Bar kRenderProgressBar{
    "lblRenderProgress", {12, 405, 79, 20}, "Rendering progress", {10, 405, 80, 20}};
inline constexpr std::array kBars{kQualityBar, kZoomBar, kCreateProgressBar, kRenderProgressBar};

// The 3D view: an opaque square, painted exactly black beneath.
inline constexpr Rect kView{100, 20, 400, 400};

// ---- the overview disc ----------------------------------------------------------------------

// A point is on the disc when it lies nearer than kDiscRadius to its centre; grid point
// (u, v) of the map, one for every second sample, is the pixel kPlotOrigin + (u, v).
inline constexpr int kDiscCentreX = 550;
inline constexpr int kDiscCentreY = 198;
inline constexpr double kDiscRadius = 32.0;
// The map: the square of pixels around the disc that the overview plots, one per grid point.
inline constexpr Rect kMap{512, 160, 75, 75};
inline constexpr int kPlotOriginX = kMap.left;
inline constexpr int kPlotOriginY = kMap.top;
inline constexpr double kDiscHoleRadius = 34.5; // the painted black hole, rim inside

// ---- the painted buttons beneath the hot areas ---------------------------------------------

inline constexpr Circle kExitDot{10, 10, 4};
inline constexpr Circle kRenderButton{50, 55, 40};  // the word RENDER beneath it
inline constexpr Circle kCreateButton{550, 55, 40}; // the word CREATE beneath it
inline constexpr Circle kTurnButton{50, 200, 40};   // split by a vertical groove
inline constexpr Circle kRaiseButton{50, 290, 40};  // split by a horizontal groove
inline constexpr Circle kCodeAltitudeButton{534, 268, 20};
inline constexpr Circle kCalcModeButton{569, 310, 20};

} // namespace panel

// The splash window: its title picture fills it.
namespace splash {
constexpr int kWidth = 200;
constexpr int kHeight = 150;
} // namespace splash
