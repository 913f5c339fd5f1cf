// An hourglass with a turned wooden frame and blue sand, standing on the
// lower part of the page curl.
#include <cmath>

#include "banner/scene.h"
#include "primitives/canvas.h"
#include "primitives/paths.h"

namespace art::banner {
namespace {

constexpr double centre_x = 66, base_y = 112;
constexpr double plate_width = 46, plate_height = 7;
constexpr double glass_height = 64, bulb_half_width = 15;

// Wood lit from the upper left.
cairo_pattern_t *wood(double x0, double x1) {
    // Both ends share y 0, so the shade varies only with x. Beyond x0 and x1 cairo repeats the end
    // colours, which covers the bead in post(): it reaches 3.4 from the axis, the gradient only 3.
    cairo_pattern_t *p = cairo_pattern_create_linear(x0, 0, x1, 0);
    add_stop(p, 0.0, {120, 66, 28});
    add_stop(p, 0.3, {196, 132, 70});
    add_stop(p, 0.6, {160, 96, 44});
    add_stop(p, 1.0, {96, 50, 20});
    return p;
}

void plate(cairo_t *cr, double top) {
    const double x = centre_x - plate_width / 2;
    rounded_rectangle(cr, x, top, plate_width, plate_height, 2.5);
    set_pattern(cr, wood(x, x + plate_width));
    // Keeps the path so that the same rounded rectangle can be outlined below; the stroke then
    // clears it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.30, 0.16, 0.06);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// A turned post: a slim rod with a bead in the middle.
void post(cairo_t *cr, double x, double top, double bottom) {
    const double mid = (top + bottom) / 2;
    set_pattern(cr, wood(x - 3, x + 3));
    cairo_rectangle(cr, x - 2, top, 4, bottom - top);
    cairo_fill(cr);
    // The fill above emptied the path, so this arc starts afresh instead of being joined to the
    // rectangle by a line. The wood pattern is still the source.
    cairo_arc(cr, x, mid, 3.4, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The glass: two bulbs meeting at a narrow neck.
void glass_path(cairo_t *cr, double top, double bottom) {
    // The neck is a half width: the opening at mid is 3.2 across. The path starts without clearing
    // an earlier one, so callers must arrive with an empty path.
    const double mid = (top + bottom) / 2, w = bulb_half_width, neck = 1.6;
    cairo_move_to(cr, centre_x - w + 3, top);
    cairo_line_to(cr, centre_x + w - 3, top);
    cairo_curve_to(cr, centre_x + w + 3, top + 10, centre_x + w, mid - 10, centre_x + neck, mid);
    cairo_curve_to(cr, centre_x + w, mid + 10, centre_x + w + 3, bottom - 10, centre_x + w - 3, bottom);
    cairo_line_to(cr, centre_x - w + 3, bottom);
    cairo_curve_to(cr, centre_x - w - 3, bottom - 10, centre_x - w, mid + 10, centre_x - neck, mid);
    cairo_curve_to(cr, centre_x - w, mid - 10, centre_x - w - 3, top + 10, centre_x - w + 3, top);
    cairo_close_path(cr);
}

void sand(cairo_t *cr, double top, double bottom) {
    const double mid = (top + bottom) / 2;
    // A clip can only shrink, so the save and the restore at the end confine it to the sand;
    // otherwise the outline, posts and plates would be cut to the glass too.
    cairo_save(cr);
    glass_path(cr, top, bottom);
    cairo_clip(cr);
    // One horizontal gradient serves all three sand shapes, so where they overlap the colours
    // match and no seam shows.
    cairo_pattern_t *p = cairo_pattern_create_linear(centre_x - bulb_half_width, 0, centre_x + bulb_half_width, 0);
    add_stop(p, 0.0, {18, 70, 170});
    add_stop(p, 0.4, {60, 130, 230});
    add_stop(p, 1.0, {16, 56, 150});
    set_pattern(cr, p);
    // What is left above: a shallow cone draining into the neck.
    cairo_move_to(cr, centre_x - 12, mid - 13);
    cairo_curve_to(cr, centre_x - 4, mid - 15, centre_x + 4, mid - 15, centre_x + 12, mid - 13);
    // Slightly wider than the neck (2 against 1.6 each side); the clip trims the excess, so the
    // sand meets the glass.
    cairo_line_to(cr, centre_x + 2, mid);
    cairo_line_to(cr, centre_x - 2, mid);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The falling stream.
    cairo_rectangle(cr, centre_x - 0.7, mid, 1.4, bottom - mid - 8);
    cairo_fill(cr);
    // The heap below.
    cairo_move_to(cr, centre_x - 20, bottom);
    cairo_line_to(cr, centre_x - 20, bottom - 9);
    cairo_curve_to(cr, centre_x - 8, bottom - 11, centre_x - 3, bottom - 18, centre_x, bottom - 18);
    cairo_curve_to(cr, centre_x + 3, bottom - 18, centre_x + 8, bottom - 11, centre_x + 20, bottom - 9);
    cairo_line_to(cr, centre_x + 20, bottom);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void glass(cairo_t *cr, double top, double bottom) {
    glass_path(cr, top, bottom);
    // The translucent tint goes under the sand, which keeps its full colour. This fill and the
    // clip in sand() each consume the path, hence its rebuilding for the outline.
    cairo_set_source_rgba(cr, 0.82, 0.92, 1.0, 0.45);
    cairo_fill(cr);
    sand(cr, top, bottom);
    // Outline and a highlight down the left of each bulb.
    glass_path(cr, top, bottom);
    cairo_set_source_rgba(cr, 0.30, 0.42, 0.55, 0.9);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    const double mid = (top + bottom) / 2;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, centre_x - 9, top + 5);
    cairo_curve_to(cr, centre_x - 12, top + 10, centre_x - 11, mid - 12, centre_x - 6, mid - 6);
    cairo_stroke(cr);
    cairo_move_to(cr, centre_x - 6, mid + 7);
    cairo_curve_to(cr, centre_x - 11, mid + 12, centre_x - 12, bottom - 14, centre_x - 10, bottom - 10);
    cairo_stroke(cr);
}

} // namespace

void draw_hourglass(cairo_t *cr) {
    // Stacked upward from the base: the bottom plate starts at 112 - 7 = 105, the top plate at 105
    // - 64 - 7 = 34, so glass and posts span 41 to 105.
    const double bottom_plate = base_y - plate_height;
    const double top_plate = bottom_plate - glass_height - plate_height;
    const double glass_top = top_plate + plate_height, glass_bottom = bottom_plate;
    // A shadow on the curl.
    ellipse(cr, {centre_x + 4, base_y}, 28, 3.2);
    cairo_set_source_rgba(cr, 0.1, 0.15, 0.25, 0.35);
    cairo_fill(cr);

    post(cr, centre_x + plate_width / 2 - 5, glass_top, glass_bottom); // back post
    glass(cr, glass_top, glass_bottom);
    post(cr, centre_x - plate_width / 2 + 5, glass_top, glass_bottom);
    post(cr, centre_x + plate_width / 2 - 5, glass_top, glass_bottom);
    // The plates come last so that their outlines lie over the ends of the posts and the glass.
    plate(cr, top_plate);
    plate(cr, bottom_plate);
}

} // namespace art::banner
