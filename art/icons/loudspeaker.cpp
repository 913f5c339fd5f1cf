// 612: a yellow loudspeaker with sound lines, 32 x 32 and 16 x 16, in the
// standard colours.
#include <cmath>

#include "encoders/icon_image.h"
#include "icons/subjects.h"
#include "primitives/letters.h"
#include "primitives/masks.h"

namespace art::icons {

namespace {

// Arcs of circles about (cx, cy), `width` thick, within `spread` radians of
// pointing right: the sound spreading from the cone.
Mask sound_arc(double cx, double cy, double radius, double width, double spread) {
    Mask m(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
            if (d >= radius - width / 2 && d <= radius + width / 2 && dx > 0 &&
                std::fabs(std::atan2(dy, dx)) <= spread)
                m.set(x, y);
        }
    return m;
}

} // namespace

Image loudspeaker(int size) {
    if (size == 16)
        return from_letters(
            {
                "................",
                "................",
                "......k.........",
                ".....kk....k....",
                "....kyk..k..k...",
                ".kkkyyk...k..k..",
                ".kWyyyk...k..k..",
                ".kWyyyk.k..k..k.",
                ".kWyyyk.k..k..k.",
                ".kYyyyk...k..k..",
                ".kkkYyk...k..k..",
                "....kYk..k..k...",
                ".....kk....k....",
                "......k.........",
                "................",
                "................",
            },
            "icon 7");

    // The magnet box at the left, the cone opening to the right.
    const Mask box = polygon_mask(32, 32, {{3, 11}, {9, 11}, {9, 20}, {3, 20}});
    const Mask cone = polygon_mask(32, 32, {{9, 11}, {17, 4}, {17, 27}, {9, 20}});
    const Mask speaker = unite(box, cone);
    const Mask edge = inner_edge(speaker);
    Image picture = transparent(32, 32);
    paint(picture, speaker, yellow);
    // Light from the upper left: the lower part of each piece in shadow.
    Mask lower(32, 32);
    for (int y = 17; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            lower.set(x, y, speaker.at(x, y) && (x >= 10 ? y >= 17 + (x - 10) / 2 : true));
    paint(picture, lower, dark_yellow);
    paint(picture, polygon_mask(32, 32, {{4, 12}, {5, 12}, {5, 16}, {4, 16}}), white);
    paint(picture, edge, black);
    // The box and the cone meet in a line.
    paint(picture, polygon_mask(32, 32, {{9, 11}, {9, 20}}), black);
    for (int i = 0; i < 3; ++i)
        paint(picture, sound_arc(15, 15.5, 6.5 + 4 * i, 1.25, 0.8 - 0.1 * i), black);
    return picture;
}

} // namespace art::icons
