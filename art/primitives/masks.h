// Pixel rules of our own for shapes whose pixels are stated exactly (dots,
// rims, arrow tips, marks): a pixel belongs to a shape when its centre lies
// inside or on the shape's edge. Pixel centres sit at whole coordinates here, so a vertex
// at (3, 5) is the centre of pixel (3, 5).
#pragma once

#include <vector>

#include "primitives/geometry.h"
#include "primitives/image.h"

namespace art {

// Which pixels of a width x height area a shape covers: a picture of one
// bit a pixel, 1 where covered. Reading outside the area gives 0; setting
// outside it does nothing.
struct Mask : IndexedImage {
    using IndexedImage::IndexedImage;
    bool at(int x, int y) const { return contains(x, y) && IndexedImage::at(x, y); }
    void set(int x, int y, bool on = true) {
        if (contains(x, y))
            IndexedImage::at(x, y) = on;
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
