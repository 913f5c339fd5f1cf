#include "icons/status_marks.h"

#include "core/palette.h"
#include "marks/shapes.h"

namespace art::icons {

namespace {

// The shapes of bitmaps 15000 and 15001 as art/marks draws them. The marks
// family keeps its own copy private; until it offers the drawings, these
// restate it, and the icon tests compare every pixel with the bitmaps in
// the built module.
constexpr marks::TriangleShape warning{
    .size = 30,
    .apex_y = 0.5,
    .base_y = 28.5,
    .half_base = 13.25,
    .left_edge = 1.5,
    .right_edge = 1.5,
    .bottom_edge = 2.0,
    .light_fringe = 2,
    .dark_fringe = 6,
    .bar_top = 10,
    .bar_bottom = 20,
    .dot_top = 23,
};

constexpr marks::DiscShape error{
    .size = 28,
    .cx = 13.75,
    .cy = 13.75,
    .radius = 13.25,
    .shadow_dx = 2,
    .shadow_dy = 3,
    .cross_half_width = 1.75,
    .cross_reach = 8.8,
};

// The mark in the top left corner of a 32 x 32 icon, opaque exactly where
// its mask is black (index 0), transparent elsewhere.
Image icon_of(const IndexedImage &mark, const IndexedImage &mask) {
    Image picture(32, 32, {0, 0, 0, 0});
    for (int y = 0; y < mark.height; ++y)
        for (int x = 0; x < mark.width; ++x)
            if (mask.at(x, y) == 0) {
                const Rgb c = standard16()[mark.at(x, y)];
                picture.at(x, y) = {c.r, c.g, c.b, 255};
            }
    return picture;
}

} // namespace

MarkImages status_mark_images() {
    const IndexedImage triangle = marks::draw_triangle(warning);
    const Image warning_icon = icon_of(triangle, marks::mask_not_white(triangle));
    const Image stop_icon = icon_of(marks::draw_disc(error), marks::mask_disc(error));
    return {icon4(warning_icon), icon24(warning_icon), icon4(stop_icon), icon24(stop_icon)};
}

} // namespace art::icons
