#include "icons/ink_dots.h"

#include "encoders/icon_image.h"
#include "primitives/masks.h"

namespace art::icons {

namespace {

// Pixel centres within 13.5 of (16, 16): x and y 3 to 29, 27 across.
constexpr double centre = 16, radius = 13.5;
// 789's white centre: the grey ring holds the 4 pixels inside the rim.
constexpr double ring_inner_radius = 8.5;

enum class Fill { plain, checkerboard, ring };

struct Dot {
    int group;
    Fill fill;
    Rgb colour;       // the fill; the even squares of a checkerboard
    Rgb other = white; // the odd squares of a checkerboard (x + y odd)
};

const Dot dots[] = {
    {779, Fill::plain, black},
    {780, Fill::plain, dark_grey},
    {781, Fill::plain, cyan},
    {782, Fill::plain, magenta},
    {783, Fill::checkerboard, cyan, white},
    {784, Fill::checkerboard, magenta, white},
    {785, Fill::plain, yellow},
    {786, Fill::plain, dark_yellow},
    {787, Fill::plain, red},
    {788, Fill::plain, blue},
    {789, Fill::ring, light_grey},
    {790, Fill::plain, light_grey},
    {791, Fill::checkerboard, red, yellow},
    {792, Fill::plain, green},
};

} // namespace

std::vector<InkDotPicture> draw_ink_dots() {
    const Mask disc_pixels = disc_mask(32, 32, centre, centre, radius);
    const Mask rim = inner_edge(disc_pixels);
    const Mask inside = subtract(disc_pixels, rim);
    const Mask ring = subtract(inside, disc_mask(32, 32, centre, centre, ring_inner_radius));
    std::vector<InkDotPicture> pictures;
    for (const Dot &dot : dots) {
        Image picture = transparent(32, 32);
        switch (dot.fill) {
        case Fill::plain:
            paint(picture, inside, dot.colour);
            break;
        case Fill::checkerboard:
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (inside.at(x, y)) {
                        picture.at(x, y) = opaque((x + y) % 2 == 0 ? dot.colour : dot.other);
                    }
            break;
        case Fill::ring:
            paint(picture, inside, white);
            paint(picture, ring, dot.colour);
            break;
        }
        paint(picture, rim, white);
        pictures.push_back({dot.group, std::move(picture)});
    }
    return pictures;
}

} // namespace art::icons
