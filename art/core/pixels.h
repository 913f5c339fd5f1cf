// Pixel rules of our own for shapes whose pixels are stated exactly (dots,
// rims, arrow tips, marks): a pixel belongs to a shape when its centre lies inside or on
// the shape's edge. Pixel centres sit at whole coordinates here, so a vertex
// at (3, 5) is the centre of pixel (3, 5).
#pragma once

#include <vector>

#include "core/geometry.h"
#include "core/image.h"

namespace art {

// Which pixels of a width x height area a shape covers.
struct Mask {
    int width = 0, height = 0;
    std::vector<bool> bits;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), bits(size_t(w) * h, false) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && bits[size_t(y) * width + x];
    }
    void set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[size_t(y) * width + x] = on;
    }
};

Mask polygon_mask(int width, int height, const std::vector<Point> &vertices);
Mask disc_mask(int width, int height, double cx, double cy, double radius);

Mask unite(const Mask &a, const Mask &b);
Mask subtract(const Mask &a, const Mask &b);
Mask shifted(const Mask &m, int dx, int dy);

// The pixels of `m` that have a 4-neighbour outside it: a 1-pixel line
// just inside the shape's edge.
Mask inner_edge(const Mask &m);

// Sets every pixel of `m` in `picture` to `colour`, opaque.
void paint(Image &picture, const Mask &m, Rgb colour);

} // namespace art
