// Points and four-cornered faces on the drawing plane, in pixels, x from
// the left and y from the top. Whether a pixel's centre sits at a whole
// coordinate or half a pixel further depends on the drawing: the pixel
// rules (primitives/masks.h) put it at whole coordinates, and cairo drawings
// get the same with pixel_centres() (primitives/paths.h).
#pragma once

#include <algorithm>
#include <cmath>

namespace art {

struct Point {
    double x = 0, y = 0;
};

constexpr Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// A four-cornered face; (u, v) in 0..1 runs from corner a along a->b and
// from a->d, bilinearly, so details can be placed on faces in perspective.
struct Quad {
    Point a, b, c, d; // in order around the face
    constexpr Point at(double u, double v) const { return lerp(lerp(a, b, u), lerp(d, c, u), v); }
};

// 0 inside `q` (or on its edge), else the distance to its nearest edge.
inline double distance_to(const Quad &q, Point p) {
    const Point corners[] = {q.a, q.b, q.c, q.d};
    bool inside = false;
    double nearest = INFINITY;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const Point a = corners[j], b = corners[i];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(a.x + t * ex - p.x, a.y + t * ey - p.y));
    }
    return inside ? 0 : nearest;
}

} // namespace art
