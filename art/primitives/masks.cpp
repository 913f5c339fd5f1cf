/*
 * Builds masks by testing each pixel's centre against a shape, combines them cell by cell, and
 * paints the result into a picture. Shapes may reach past the area, since Mask ignores writes
 * outside it and reads 0 there; shifted and inner_edge rely on this too.
 */
#include "primitives/masks.h"

#include <cmath>

namespace art {

namespace {

// Inside by crossing parity, or within a hair of an edge (a vertex placed on
// a pixel centre must count as inside).
bool covers(const std::vector<Point> &v, double px, double py) {
    // Compared with a squared distance, so the reach is about 0.00003 pixels.
    constexpr double hair = 1e-9;
    bool inside = false;
    // j trails i by one and starts at the last vertex, which closes the polygon. With no vertices
    // the loop does not run and nothing is covered.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Point a = v[j], b = v[i];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double length2 = ex * ex + ey * ey;
        // Two equal vertices in a row make an edge of length 0; t = 0 then measures to that point
        // instead of dividing by zero.
        double t = length2 > 0 ? ((px - a.x) * ex + (py - a.y) * ey) / length2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double dx = a.x + t * ex - px, dy = a.y + t * ey - py;
        if (dx * dx + dy * dy < hair)
            return true;
        // The first test is false for level edges, so ey is not 0 in the division, and a vertex at
        // height py is not counted twice where the outline passes through it.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * ex / ey)
            inside = !inside;
    }
    return inside;
}

} // namespace

Mask polygon_mask(int width, int height, const std::vector<Point> &vertices) {
    Mask m(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (covers(vertices, x, y))
                m.set(x, y);
    return m;
}

Mask disc_mask(int width, int height, double cx, double cy, double radius) {
    Mask m(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                m.set(x, y);
    return m;
}

Mask unite(const Mask &a, const Mask &b) {
    Mask m = a;
    // Cells are paired by index, so a and b must have the same width and height; subtract needs
    // this as well.
    for (size_t i = 0; i < m.indices.size(); ++i)
        m.indices[i] = a.indices[i] || b.indices[i];
    return m;
}

Mask subtract(const Mask &a, const Mask &b) {
    Mask m = a;
    for (size_t i = 0; i < m.indices.size(); ++i)
        m.indices[i] = a.indices[i] && !b.indices[i];
    return m;
}

Mask shifted(const Mask &src, int dx, int dy) {
    Mask m(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            if (src.at(x, y))
                m.set(x + dx, y + dy);
    return m;
}

Mask inner_edge(const Mask &src) {
    Mask m(src.width, src.height);
    // Neighbours outside the area read as 0, so a shape touching the border has its edge there. A
    // 3 x 3 square keeps its eight outer pixels and loses the middle one.
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            if (src.at(x, y) &&
                (!src.at(x - 1, y) || !src.at(x + 1, y) || !src.at(x, y - 1) || !src.at(x, y + 1)))
                m.set(x, y);
    return m;
}

void paint(Image &picture, const Mask &m, Rgb colour) {
    // picture.at has no bounds check, so the picture must be at least as large as the mask.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y))
                picture.at(x, y) = opaque(colour);
}

} // namespace art
