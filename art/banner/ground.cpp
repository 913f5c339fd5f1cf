// The white ground shading toward the lower right, and at the left the
// page peeled back from the dark blue beneath it.
#include "banner/scene.h"
#include "primitives/canvas.h"
#include "primitives/paths.h"

namespace art::banner {
namespace {

// Pure white over most of the width; the shade gathers toward the lower
// right corner, which is exactly ground_shade (the last stop sits on that
// pixel's centre).
void ground(cairo_t *cr) {
    cairo_pattern_t *p = cairo_pattern_create_linear(250, -40, banner_width - 0.5, banner_height - 0.5);
    add_stop(p, 0.0, ground_white);
    add_stop(p, 0.35, ground_white);
    add_stop(p, 1.0, ground_shade);
    set_pattern(cr, p);
    cairo_paint(cr);
}

// Where the page still lies flat: from the top it runs down and to the
// right. Left of it the page is lifted and the blue shows. Continues the
// current path (or starts one) at its upper end.
void crease(cairo_t *cr) {
    cairo_line_to(cr, 70, -1);
    cairo_curve_to(cr, 78, 40, 92, 84, 118, 121);
}

// The page's former left edge, swept out over the blue; continues a path
// from its lower end.
void former_edge(cairo_t *cr) { cairo_curve_to(cr, 6, 84, 34, 30, 70, -1); }

// The lifted part, its back turned toward us.
void flap_path(cairo_t *cr) {
    cairo_new_path(cr);
    crease(cr);
    cairo_line_to(cr, 22, 121);
    former_edge(cr);
    cairo_close_path(cr);
}

void underside(cairo_t *cr) {
    cairo_move_to(cr, -1, -1);
    crease(cr);
    cairo_line_to(cr, -1, 121);
    cairo_close_path(cr);
    cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 110, 120);
    add_stop(p, 0.0, {34, 62, 134});
    add_stop(p, 1.0, under_blue);
    set_pattern(cr, p);
    cairo_fill(cr);
}

// A soft shadow the flap throws onto the blue, to its lower left.
void flap_shadow(cairo_t *cr) {
    for (int i = 6; i >= 1; --i) {
        cairo_save(cr);
        cairo_translate(cr, -1.0 * i, 0.8 * i);
        flap_path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0.08, 0.06);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void flap(cairo_t *cr) {
    // Shaded across the sweep: dim at the crease, a bright band, dimmer
    // toward the former edge.
    flap_path(cr);
    cairo_pattern_t *p = cairo_pattern_create_linear(98, 66, 30, 96);
    add_stop(p, 0.00, {170, 181, 194});
    add_stop(p, 0.22, {224, 230, 237});
    add_stop(p, 0.55, {250, 251, 253});
    add_stop(p, 0.85, {214, 221, 230});
    add_stop(p, 1.00, {176, 186, 200});
    set_pattern(cr, p);
    cairo_fill(cr);

    // The former edge rolls over a little: a bright lip with a dark rim.
    cairo_save(cr);
    cairo_move_to(cr, 22, 121);
    former_edge(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    cairo_translate(cr, -1.4, 0.4);
    cairo_move_to(cr, 22, 121);
    former_edge(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_set_source_rgba(cr, 0.28, 0.34, 0.44, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);

    // The crease: a thin dark seam.
    cairo_new_path(cr);
    crease(cr);
    cairo_set_source_rgba(cr, 0.35, 0.40, 0.48, 0.55);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

} // namespace

void draw_ground_and_curl(cairo_t *cr) {
    ground(cr);
    underside(cr);
    flap_shadow(cr);
    flap(cr);
}

} // namespace art::banner
