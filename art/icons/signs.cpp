// 631: a dark blue block arrow pointing right. 640: a red prohibition sign
// with a grey shadow. Both 32 x 32 in the standard colours, by pixel rules.
#include "encoders/icon_image.h"
#include "icons/subjects.h"
#include "primitives/masks.h"

namespace art::icons {

Image block_arrow() {
    // Shaft rows 11 to 20, head from x 16 to the apex at x 29.
    const Mask arrow = polygon_mask(32, 32, {{2, 11}, {16, 11}, {16, 3}, {29, 15.5},
                                        {16, 28}, {16, 20}, {2, 20}});
    Image picture = transparent(32, 32);
    paint(picture, arrow, dark_blue);
    // A lighter line along the edges that face up and left lifts it off
    // the page.
    const Mask lit = unite(subtract(arrow, shifted(arrow, 0, 1)), subtract(arrow, shifted(arrow, 1, 0)));
    Mask upper(32, 32);
    for (int y = 0; y <= 15; ++y)
        for (int x = 0; x < 32; ++x)
            upper.set(x, y, lit.at(x, y));
    paint(picture, upper, blue);
    return picture;
}

Image prohibition_sign() {
    constexpr double c = 14.5, outer = 13.0, inner = 9.2, bar_half = 2.3;
    const Mask ring = subtract(disc_mask(32, 32, c, c, outer), disc_mask(32, 32, c, c, inner));
    // The bar runs from upper left to lower right, across the inside.
    const double d = inner * 0.7071 + 0.8;
    const double n = bar_half * 0.7071;
    const Mask bar = polygon_mask(32, 32, {{c - d + n, c - d - n}, {c + d + n, c + d - n},
                                      {c + d - n, c + d + n}, {c - d - n, c - d + n}});
    const Mask sign = unite(ring, bar);
    Image picture = transparent(32, 32);
    paint(picture, subtract(shifted(sign, 2, 2), sign), dark_grey);
    paint(picture, sign, red);
    // The ring's lower right edge in dark red gives it a little depth.
    const Mask lower = subtract(sign, shifted(sign, -1, -1));
    paint(picture, lower, dark_red);
    return picture;
}

} // namespace art::icons
