// Whole-pixel drawing: single pixels, and rectangles given by inclusive
// pixel ranges, so flat drawings stay in their exact colours. Pixels
// outside the picture are left alone.
#pragma once

#include "primitives/image.h"

namespace art {

inline void set_pixel(Image &picture, int x, int y, Rgb c) {
    if (picture.contains(x, y))
        picture.at(x, y) = opaque(c);
}

inline void fill(Image &picture, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set_pixel(picture, x, y, c);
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

} // namespace art
