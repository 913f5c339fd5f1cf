/*
 * Turns shape parameters into indexed pictures by testing each pixel's centre, at (x + 0.5, y +
 * 0.5), against plain geometry. The two drawing functions start from a white frame and colour what
 * falls inside the shape, plus a fringe or a shadow outside it. One mask is derived from a
 * finished picture, the other is computed again from the disc's shape. Nothing is kept between
 * calls, so equal parameters give equal pixels.
 */
#include "marks/marks.h"

#include <cmath>

namespace art::marks {

namespace {

// An isosceles triangle with y growing downwards, so apex_y must be less than base_y. Distances
// are perpendicular to each side, in pixels, which lets the edge widths be compared with them
// directly.
struct Triangle {
    double cx, apex_y, base_y, half_base;

    // Distances from a point to the two sides, positive inside.
    double inside_left(double x, double y) const { return side(x, y, -1); }
    double inside_right(double x, double y) const { return side(x, y, +1); }
    double inside_base(double, double y) const { return base_y - y; }
    bool contains(double x, double y) const {
        return inside_left(x, y) > 0 && inside_right(x, y) > 0 && inside_base(x, y) > 0;
    }

private:
    // The side from the apex to (cx + sign * half_base, base_y).
    double side(double x, double y, int sign) const {
        // A cross product divided by the side's length gives the signed distance. With half_base
        // 13.25 and height 28 the length is about 30.98, so a point on the axis 14 below the apex
        // lies 14 * 13.25 / 30.98, about 5.99, from either side.
        const double height = base_y - apex_y;
        const double length = std::hypot(half_base, height);
        return ((x - cx) * -sign * height + (y - apex_y) * half_base) / length;
    }
};

} // namespace

IndexedImage draw_triangle(const TriangleShape &s) {
    const Triangle t{s.size / 2.0, s.apex_y, s.base_y, s.half_base};
    IndexedImage image(s.size, s.size, entry_white);
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            uint8_t &pixel = image.at(x, y);
            if (t.contains(px, py)) {
                // Black is tested first, so it wins over dark yellow where the bands meet at the
                // lower left. The comparison is strict: with base_y 28.5 and bottom_edge 2, row 27
                // (distance 1) is black but row 26 (distance exactly 2) is not.
                if (t.inside_base(px, py) < s.bottom_edge || t.inside_right(px, py) < s.right_edge)
                    pixel = entry_black;
                else if (t.inside_left(px, py) < s.left_edge)
                    pixel = entry_dark_yellow;
                else
                    pixel = entry_yellow;
                continue;
            }
            // Outside: a soft fringe where the side covers enough of the pixel.
            int covered = 0;
            // Sixteen samples on a 4 x 4 grid. With base_y 28.5, the centres of row 28 lie on the
            // base and count as outside, yet two of the four sample rows are inside: 8 samples
            // away from the corners.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    covered += t.contains(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
            // The higher threshold must come first, and dark_fringe must exceed light_fringe for
            // light grey to appear at all.
            if (covered >= s.dark_fringe)
                pixel = entry_dark_grey;
            else if (covered >= s.light_fringe)
                pixel = entry_light_grey;
        }
    // The two columns either side of the centre line: 14 and 15 for a size of 30. The bar and dot
    // are painted over the finished triangle, and their rows must lie within the frame.
    const int bar_left = s.size / 2 - 1;
    for (int y = s.bar_top; y <= s.bar_bottom; ++y)
        image.at(bar_left, y) = image.at(bar_left + 1, y) = entry_black;
    for (int y = s.dot_top; y < s.dot_top + 2; ++y)
        image.at(bar_left, y) = image.at(bar_left + 1, y) = entry_black;
    return image;
}

namespace {

bool in_disc(const DiscShape &s, double x, double y) {
    const double dx = x - s.cx, dy = y - s.cy;
    return dx * dx + dy * dy <= s.radius * s.radius;
}

} // namespace

IndexedImage draw_disc(const DiscShape &s) {
    IndexedImage image(s.size, s.size, entry_white);
    const double diagonal = std::sqrt(0.5);
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (!in_disc(s, px, py)) {
                // Moving the point back by the shadow offset is the same as moving the disc
                // forward. The disc itself is tested first, so it covers its shadow.
                if (in_disc(s, px - s.shadow_dx, py - s.shadow_dy))
                    image.at(x, y) = entry_dark_grey;
                continue;
            }
            // Coordinates along the two diagonals through the centre.
            const double u = (px - s.cx + py - s.cy) * diagonal;
            // One bar runs along u and the other along v. A point 3 right of and 3 below the
            // centre has u of about 4.24 and v of 0, so it lies on the bar where v is small.
            const double v = (px - s.cx - (py - s.cy)) * diagonal;
            const bool on_bar = (std::fabs(v) < s.cross_half_width && std::fabs(u) < s.cross_reach) ||
                                (std::fabs(u) < s.cross_half_width && std::fabs(v) < s.cross_reach);
            image.at(x, y) = on_bar ? entry_white : entry_red;
        }
    return image;
}

IndexedImage mask_not_white(const IndexedImage &mark) {
    IndexedImage mask(mark.width, mark.height, entry_white);
    for (size_t i = 0; i < mark.indices.size(); ++i)
        if (mark.indices[i] != entry_white)
            mask.indices[i] = entry_black;
    return mask;
}

// Works from the shape because the cross is white in the drawing, and mask_not_white would leave
// it as a hole in the mask.
IndexedImage mask_disc(const DiscShape &s) {
    IndexedImage mask(s.size, s.size, entry_white);
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (in_disc(s, px, py) || in_disc(s, px - s.shadow_dx, py - s.shadow_dy))
                mask.at(x, y) = entry_black;
        }
    return mask;
}

} // namespace art::marks
