// Whole-pixel drawing for the small icons: rectangles and lines with
// inclusive pixel ranges, so 4-bit drawings stay in their exact colours.
#pragma once

#include <cstdlib>

#include "core/image.h"
#include "core/shapes.h"

namespace art::icons {

inline void dot(Image &picture, int x, int y, Rgb c) {
    if (picture.contains(x, y))
        picture.at(x, y) = {c.r, c.g, c.b, 255};
}

inline void fill(Image &picture, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            dot(picture, x, y, c);
}

// Rows shade from `top` to `bottom`; equal colours give a flat fill.
inline void shade(Image &picture, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
    for (int y = y0; y <= y1; ++y)
        fill(picture, x0, y, x1, y, mix(top, bottom, y1 == y0 ? 0.0 : double(y - y0) / (y1 - y0)));
}

inline void outline(Image &picture, int x0, int y0, int x1, int y1, Rgb c) {
    fill(picture, x0, y0, x1, y0, c);
    fill(picture, x0, y1, x1, y1, c);
    fill(picture, x0, y0, x0, y1, c);
    fill(picture, x1, y0, x1, y1, c);
}

// Bresenham's line, both ends included.
inline void line(Image &picture, int x0, int y0, int x1, int y1, Rgb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        dot(picture, x0, y0, c);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy)
            err += dy, x0 += sx;
        if (e2 <= dx)
            err += dx, y0 += sy;
    }
}

} // namespace art::icons
