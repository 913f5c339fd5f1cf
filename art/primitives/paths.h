// What the shaded drawings build with cairo: paths (polygons, lines,
// rounded rectangles, ellipses), gradients and a pixel-centre coordinate
// frame.
#pragma once

#include <cairo.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "primitives/canvas.h"
#include "primitives/geometry.h"
#include "primitives/image.h"

namespace art {

// Pixel (x, y)'s centre becomes the point (x, y): parts described by the
// pixels they cover are drawn with those numbers.
inline void pixel_centres(cairo_t *cr) { cairo_translate(cr, 0.5, 0.5); }

inline void polygon(cairo_t *cr, const std::vector<Point> &points) {
    cairo_new_path(cr);
    for (size_t i = 0; i < points.size(); ++i)
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

inline void quad(cairo_t *cr, const Quad &q) { polygon(cr, {q.a, q.b, q.c, q.d}); }

// A polygon given in a face's (u, v) coordinates.
inline void polygon_on(cairo_t *cr, const Quad &face, const std::vector<Point> &uv) {
    std::vector<Point> points;
    for (const auto &p : uv)
        points.push_back(face.at(p.x, p.y));
    polygon(cr, points);
}

inline void line(cairo_t *cr, Point a, Point b) {
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
}

// A w x h rectangle at (x, y) with corners rounded to radius r, added to
// the current path as a sub-path of its own.
inline void rounded_rectangle(cairo_t *cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A gradient stop in one of the drawing's colours.
inline void add_stop(cairo_pattern_t *pattern, double at, Rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(pattern, at, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Makes a freshly created `pattern` the source and hands it over to cairo,
// which keeps it for as long as it is in use.
inline void set_pattern(cairo_t *cr, cairo_pattern_t *pattern) {
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// An ellipse centred on `c` with radii `rx` and `ry` along the axes, added
// to the current path as a sub-path of its own.
inline void ellipse(cairo_t *cr, Point c, double rx, double ry) {
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Linear gradient from colour `c0` at `p0` to `c1` at `p1`, set as source.
inline void set_linear(cairo_t *cr, Point p0, Rgb c0, Point p1, Rgb c1, double alpha = 1.0) {
    cairo_pattern_t *pattern = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
    add_stop(pattern, 0, c0, alpha);
    add_stop(pattern, 1, c1, alpha);
    set_pattern(cr, pattern);
}

} // namespace art
