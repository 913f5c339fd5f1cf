#include "icons/arrows.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "program/fail.h"

namespace art::icons {

namespace {

constexpr Rgb face = red, edge = dark_red, highlight = magenta, outline = black, shadow = light_grey;

// The slab's thickness as seen in the frame, and where its shadow falls.
constexpr Point thickness{1, 2};
constexpr int shadow_dx = 2, shadow_dy = 2;

// The arrow's outline on its own plane: u along the axis from the tail
// (0) to the apex (length), v across it.
struct Plane {
    Point a, b; // frame steps of one unit of u and of v

    Point at(double u, double v, double length) const {
        return {(u - length) * a.x + v * b.x, (u - length) * a.y + v * b.y};
    }
    // Back from the frame to (u, v); the apex is the origin.
    Point uv(double x, double y, double length) const {
        const double det = a.x * b.y - a.y * b.x;
        return {(x * b.y - y * b.x) / det + length, (a.x * y - a.y * x) / det};
    }
};

std::vector<Point> outline_of(const ArrowShape &s, const Plane &p, Point offset) {
    const double w = s.shaft_width / 2, h = s.head_width / 2, base = s.length - s.head_length;
    const Point corners[] = {{0, -w}, {base, -w}, {base, -h}, {s.length, 0},
                             {base, h}, {base, w}, {0, w}};
    std::vector<Point> v;
    for (const Point c : corners) {
        const Point q = p.at(c.x, c.y, s.length);
        v.push_back({q.x + offset.x, q.y + offset.y});
    }
    return v;
}

// The one pixel of `m` furthest in direction `d`; stops the run on a tie.
std::pair<int, int> outermost(const Mask &m, Point d) {
    double best = -1e9;
    int count = 0;
    std::pair<int, int> found{0, 0};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (!m.at(x, y))
                continue;
            const double reach = x * d.x + y * d.y;
            if (reach > best + 1e-9)
                best = reach, count = 1, found = {x, y};
            else if (std::fabs(reach - best) < 1e-9)
                ++count;
        }
    if (count != 1)
        fail("arrows: an arrow has %d outermost pixels, not one tip", count);
    return found;
}

} // namespace

Point step_of(Points points) {
    switch (points) {
    case Points::down: return {0, 1};
    case Points::up_left: return {-1, -1};
    case Points::up_right: return {1, -1};
    case Points::down_left: return {-1, 1};
    }
    return {0, 0};
}

ArrowDrawing draw_arrow(const ArrowShape &s) {
    const double n = std::hypot(s.axis.x, s.axis.y);
    Plane plane;
    plane.a = {s.axis.x / n, s.axis.y / n};
    plane.b = {-plane.a.y * s.squash, plane.a.x * s.squash};

    // Lay the apex on a pixel centre, with room for the slab and its shadow.
    const auto apex_first = outline_of(s, plane, {0, 0});
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (const Point q : apex_first) {
        min_x = std::fmin(min_x, q.x), min_y = std::fmin(min_y, q.y);
        max_x = std::fmax(max_x, q.x), max_y = std::fmax(max_y, q.y);
    }
    const Point origin{std::ceil(-min_x) + 1, std::ceil(-min_y) + 1};
    const int width = static_cast<int>(std::ceil(max_x - min_x + thickness.x)) + 3 + shadow_dx;
    const int height = static_cast<int>(std::ceil(max_y - min_y + thickness.y)) + 3 + shadow_dy;

    const Mask top = polygon_mask(width, height, outline_of(s, plane, origin));
    Mask body = top;
    constexpr int slices = 4; // the slab swept down through its thickness
    for (int k = 1; k <= slices; ++k) {
        const Point o{origin.x + thickness.x * k / slices, origin.y + thickness.y * k / slices};
        body = unite(body, polygon_mask(width, height, outline_of(s, plane, o)));
    }
    // A diagonal apex rasterises to a lone pixel: join it to the body by
    // its two neighbours behind it, which stay short of it in the pointing
    // direction.
    const Point d = step_of(s.points);
    const auto [apex_x, apex_y] = outermost(body, d);
    body.set(apex_x - static_cast<int>(d.x), apex_y);
    body.set(apex_x, apex_y - static_cast<int>(d.y));
    const Mask rim = inner_edge(body);

    ArrowDrawing arrow;
    arrow.points = s.points;
    arrow.picture = Image(width, height, transparent_pixel);
    paint(arrow.picture, subtract(shifted(body, shadow_dx, shadow_dy), body), shadow);
    paint(arrow.picture, body, edge);
    paint(arrow.picture, top, face);
    // The lit half of the shaft, dithered in drawing-local parity so every
    // placement of the drawing is the same.
    const double base = s.length - s.head_length;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!top.at(x, y) || (x + y) % 2 != 0)
                continue;
            const Point q = plane.uv(x - origin.x, y - origin.y, s.length);
            if (q.x >= 1.5 && q.x <= base - 1.0 && q.y <= -0.4 && q.y >= -s.shaft_width / 2 + 0.9)
                arrow.picture.at(x, y) = opaque(highlight);
        }
    paint(arrow.picture, rim, outline);

    // The tip: the one outline pixel furthest in the pointing direction.
    std::tie(arrow.tip_x, arrow.tip_y) = outermost(rim, d);
    for (int x = 0; x < width; ++x)
        for (int y : {0, height - 1})
            if (arrow.picture.at(x, y).a != 0)
                fail("arrows: an arrow touches the edge of its drawing");
    for (int y = 0; y < height; ++y)
        for (int x : {0, width - 1})
            if (arrow.picture.at(x, y).a != 0)
                fail("arrows: an arrow touches the edge of its drawing");
    return arrow;
}

void place_arrow(Image &frame, const ArrowDrawing &arrow, int x, int y) {
    const int dx = x - arrow.tip_x, dy = y - arrow.tip_y;
    for (int ly = 0; ly < arrow.picture.height; ++ly)
        for (int lx = 0; lx < arrow.picture.width; ++lx) {
            const Rgba p = arrow.picture.at(lx, ly);
            if (p.a == 0)
                continue;
            if (!frame.contains(lx + dx, ly + dy))
                fail("arrows: an arrow with its tip at (%d, %d) does not fit the frame", x, y);
            frame.at(lx + dx, ly + dy) = p;
        }
}

} // namespace art::icons
