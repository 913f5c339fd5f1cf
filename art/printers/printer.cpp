#include "printers/printer.h"

#include <cmath>
#include <vector>

#include "primitives/paths.h"
#include "printers/layout.h"

namespace art {
namespace {

namespace L = printer_layout;

// The body's silver-grey plastic, lit from the upper left.
constexpr Rgb cover_light{236, 239, 243}, cover_dark{196, 202, 211};
constexpr Rgb front_light{214, 218, 225}, front_dark{176, 182, 192};
constexpr Rgb side_light{156, 162, 173}, side_dark{118, 124, 136};
constexpr Rgb edge{72, 77, 87};
constexpr Rgb slot_deep{22, 24, 30}, slot_rim{64, 68, 78};
constexpr Rgb tray_light{226, 229, 234}, tray_dark{184, 190, 199};
constexpr Rgb support_light{178, 190, 206}, support_dark{128, 140, 158};
constexpr Rgb paper_white = white, paper_shade{226, 229, 233};
constexpr Rgb sky_top{46, 112, 212}, sky_low{148, 196, 244};
constexpr Rgb ground_far{92, 170, 62}, ground_near{40, 120, 34};
constexpr Rgb led_green{40, 210, 70};

using L::cover, L::front, L::side, L::slot, L::tray, L::support;

void stroke_edge(cairo_t *cr, Rgb c, double width = 1.0, double alpha = 1.0) {
    set_colour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A face in a gradient from `light` at `from` to `dark` at `to`, outlined
// in the edge colour.
void shaded_face(cairo_t *cr, const Quad &face, Point from, Rgb light, Point to, Rgb dark) {
    quad(cr, face);
    set_linear(cr, from, light, to, dark);
    cairo_fill_preserve(cr);
    stroke_edge(cr, edge);
}

void draw_side(cairo_t *cr) {
    shaded_face(cr, side, side.a, side_light, side.b, side_dark);
    // Vent lines on the side, following its depth.
    for (int i = 0; i < 4; ++i) {
        const double v = 0.55 + 0.07 * i;
        line(cr, side.at(0.25, v), side.at(0.75, v));
        stroke_edge(cr, side_dark, 1.0, 0.8);
    }
}

void draw_front(cairo_t *cr) {
    shaded_face(cr, front, front.a, front_light, front.c, front_dark);
    // A darker base band along the bottom.
    polygon_on(cr, front, {{0, 0.86}, {1, 0.88}, {1, 1}, {0, 1}});
    set_colour(cr, front_dark, 0.9);
    cairo_fill(cr);
    // The rounded front-right corner catches the light.
    line(cr, front.at(0.985, 0.04), front.at(0.985, 0.9));
    stroke_edge(cr, front_light, 1.2, 0.9);
    // Power button and a green light, right of the slot.
    const Point button = front.at(0.86, 0.42), light = front.at(0.78, 0.34);
    cairo_new_path(cr);
    cairo_arc(cr, button.x, button.y, 1.9, 0, 2 * M_PI);
    set_colour(cr, side_light);
    cairo_fill_preserve(cr);
    stroke_edge(cr, edge, 0.8);
    cairo_new_path(cr);
    cairo_arc(cr, light.x, light.y, 1.1, 0, 2 * M_PI);
    set_colour(cr, led_green);
    cairo_fill(cr);
}

void draw_cover(cairo_t *cr) {
    shaded_face(cr, cover, cover.a, cover_light, cover.c, cover_dark);
    // Rear housing: the raised band the paper support stands in.
    polygon_on(cr, cover, {{0, 0.72}, {1, 0.72}, {1, 1}, {0, 1}});
    set_linear(cr, cover.at(0, 0.72), cover_dark, cover.at(0, 1), front_dark);
    cairo_fill(cr);
    line(cr, cover.at(0.02, 0.72), cover.at(0.98, 0.72));
    stroke_edge(cr, edge, 0.8, 0.7);
    // The lid's seam, just behind the front edge, and the lit front lip.
    line(cr, cover.at(0.03, 0.18), cover.at(0.97, 0.18));
    stroke_edge(cr, front_dark, 0.9);
    line(cr, cover.at(0.01, 0.04), cover.at(0.99, 0.04));
    stroke_edge(cr, white, 1.0, 0.8);
}

void draw_slot(cairo_t *cr) {
    quad(cr, slot);
    set_linear(cr, slot.at(0.5, 0), slot_deep, slot.at(0.5, 1), slot_rim);
    cairo_fill_preserve(cr);
    stroke_edge(cr, slot_deep, 1.0);
}

void draw_tray(cairo_t *cr) {
    // Its lip first, below the front edge.
    const Point lip{0, L::tray_lip};
    polygon(cr, {tray.d, tray.c, {tray.c.x, tray.c.y + lip.y}, {tray.d.x, tray.d.y + lip.y}});
    set_colour(cr, tray_dark);
    cairo_fill_preserve(cr);
    stroke_edge(cr, edge);
    shaded_face(cr, tray, tray.at(0.5, 0), slot_rim, tray.at(0.5, 0.35), tray_light);
    // Guide ribs along its length.
    for (double u : {0.3, 0.7}) {
        line(cr, tray.at(u, 0.3), tray.at(u, 0.92));
        stroke_edge(cr, tray_dark, 0.8, 0.8);
    }
}

void draw_support(cairo_t *cr) {
    shaded_face(cr, support, support.a, support_light, support.d, support_dark);
    // Its extension, a smaller panel at the top, and the feed opening.
    polygon_on(cr, support, {{0.12, 0.08}, {0.88, 0.08}, {0.88, 0.42}, {0.12, 0.42}});
    stroke_edge(cr, support_dark, 0.9);
    line(cr, support.at(0.02, 0.98), support.at(0.98, 0.98));
    stroke_edge(cr, slot_deep, 1.6);
}

// A sheet in the support, its top edge at `top` (0 = the support's top).
void draw_sheet(cairo_t *cr, double top) {
    polygon_on(cr, support, {{0.1, top}, {0.9, top}, {0.9, 0.97}, {0.1, 0.97}});
    set_linear(cr, support.at(0.1, top), paper_white, support.at(0.9, 0.97), paper_shade);
    cairo_fill_preserve(cr);
    stroke_edge(cr, support_dark, 0.8);
}

// The photo print on the tray: (u, v) over the print, v = 0 at its far
// (sky) edge. `from` to `to` is the part of the tray's depth it covers;
// nothing is drawn behind `shown_from`, which is still inside the printer.
void draw_photo(cairo_t *cr, double from, double to, double shown_from) {
    const Quad print{tray.at(0.12, from), tray.at(0.88, from), tray.at(0.88, to), tray.at(0.12, to)};
    cairo_save(cr);
    polygon_on(cr, tray, {{0, shown_from}, {1, shown_from}, {1, 1.2}, {0, 1.2}});
    cairo_clip(cr);
    quad(cr, print);
    set_linear(cr, print.a, sky_top, print.at(0, 0.5), sky_low);
    cairo_fill(cr);
    // Green hills from the middle down, a lighter ridge behind a darker one.
    std::vector<Point> far_hill, near_hill;
    for (int i = 0; i <= 12; ++i) {
        const double u = i / 12.0;
        far_hill.push_back({u, 0.56 - 0.1 * std::sin(u * M_PI * 1.3)});
        near_hill.push_back({u, 0.74 - 0.08 * std::sin((u + 0.4) * M_PI * 1.6)});
    }
    far_hill.push_back({1, 1});
    far_hill.push_back({0, 1});
    near_hill.push_back({1, 1});
    near_hill.push_back({0, 1});
    polygon_on(cr, print, far_hill);
    set_colour(cr, ground_far);
    cairo_fill(cr);
    polygon_on(cr, print, near_hill);
    set_linear(cr, print.at(0, 0.6), ground_far, print.at(0, 1), ground_near);
    cairo_fill(cr);
    // A white border, as photo prints have.
    quad(cr, print);
    stroke_edge(cr, paper_white, 1.0);
    cairo_restore(cr);
}

} // namespace

void draw_printer(cairo_t *cr, PrinterPaper paper) {
    cairo_save(cr);
    pixel_centres(cr);
    draw_side(cr);
    draw_front(cr);
    draw_slot(cr);
    draw_cover(cr);
    draw_support(cr);
    if (paper == PrinterPaper::sheet_standing)
        draw_sheet(cr, 0.1);
    if (paper == PrinterPaper::printing)
        draw_sheet(cr, 0.5);
    draw_tray(cr);
    if (paper == PrinterPaper::printing)
        draw_photo(cr, -0.3, 0.62, 0.0);
    if (paper == PrinterPaper::print_on_tray)
        draw_photo(cr, 0.24, 0.98, 0.0);
    cairo_restore(cr);
}

} // namespace art
