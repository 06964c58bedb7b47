// Prints where the panel layout puts a control, for the shell scripts that drive the program:
// "left top width height" in window pixels.
// Usage: panelplace NAME   (a hot area, lamp or bar by its name; GL for the 3D view; map for
//                           the square of the overview map, whose top left pixel shows grid
//                           point 0, 0; disc for the square around the round map; window)

#include <cstdio>
#include <cstring>

#include "panellayout.h"

namespace {

void Print(const panel::Rect& r)
{
    std::printf("%d %d %d %d\n", r.left, r.top, r.width, r.height);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: panelplace NAME\n");
        return 2;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "window") == 0) {
        Print({0, 0, panel::kWidth, panel::kHeight});
        return 0;
    }
    if (std::strcmp(name, "map") == 0) {
        Print(panel::kMap);
        return 0;
    }
    if (std::strcmp(name, "disc") == 0) {
        const int radius = static_cast<int>(panel::kDiscRadius);
        Print({panel::kDiscCentreX - radius, panel::kDiscCentreY - radius, 2 * radius, 2 * radius});
        return 0;
    }
    if (std::strcmp(name, "GL") == 0) {
        Print(panel::kView);
        return 0;
    }
    for (const panel::HotArea& area : panel::kHotAreas) {
        if (std::strcmp(name, area.name) == 0) {
            Print(area.rect);
            return 0;
        }
    }
    for (const panel::Lamp& lamp : panel::kLamps) {
        if (std::strcmp(name, lamp.name) == 0) {
            Print(lamp.rect);
            return 0;
        }
    }
    for (const panel::Bar& bar : panel::kBars) {
        if (std::strcmp(name, bar.name) == 0) {
            Print(bar.rect);
            return 0;
        }
    }
    std::fprintf(stderr, "panelplace: no control named %s\n", name);
    return 1;
}
