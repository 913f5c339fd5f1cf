// 31705 and 31706: glossy round buttons in a grey ring, red with a white
// diagonal cross and yellow with a white exclamation mark. The 24 x 24
// images keep to the standard colours by pixel rules; the 32 and 48 pixel
// ones are shaded with cairo.
#include <cmath>

#include "encoders/icon_image.h"
#include "icons/subjects.h"
#include "primitives/canvas.h"
#include "primitives/masks.h"
#include "primitives/paths.h"

namespace art::icons {

namespace {

struct Colours {
    Rgb face, shade;               // 4 bits
    Rgb glow, middle, rim;         // shaded: centre of light, body, edge
    Rgb mark_shadow;
};

Colours button_colours(Button b) {
    if (b == Button::stop)
        return {red, dark_red, {255, 150, 140}, {225, 20, 20}, {120, 0, 0}, {110, 0, 0}};
    return {yellow, dark_yellow, {255, 255, 200}, {250, 205, 0}, {170, 110, 0}, {150, 100, 0}};
}

// Within `half_width` of the segment from a to b.
bool near_segment(double x, double y, Point a, Point b, double half_width) {
    const double ex = b.x - a.x, ey = b.y - a.y;
    double t = ((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(a.x + t * ex - x, a.y + t * ey - y) <= half_width;
}

Image flat_button(Button b) {
    const Colours c = button_colours(b);
    constexpr int n = 24;
    constexpr double centre = 11.5;
    const Mask outer = disc_mask(n, n, centre, centre, 11.6);
    const Mask face = disc_mask(n, n, centre, centre, 9.3);
    Image p = transparent(n, n);
    // The ring: lit at the upper left, dark at the lower right.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (outer.at(x, y) && !face.at(x, y)) {
                p.at(x, y) = opaque((x - centre) + (y - centre) > 0 ? dark_grey : light_grey);
            }
    paint(p, face, c.face);
    // The face darkens toward its lower right and shines at its upper left.
    paint(p, subtract(face, shifted(face, -2, -2)), c.shade);
    Mask shine(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = x - centre, dy = y - centre, d = std::hypot(dx, dy);
            const double angle = std::atan2(-dy, -dx); // 0 at the left, rising to the top
            shine.set(x, y, d >= 6.6 && d <= 7.9 && angle >= 0.35 && angle <= 1.25);
        }
    paint(p, shine, white);
    Mask mark(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (b == Button::stop)
                mark.set(x, y, near_segment(x, y, {8, 8}, {15, 15}, 1.1) ||
                                   near_segment(x, y, {15, 8}, {8, 15}, 1.1));
            else
                mark.set(x, y, (x >= 11 && x <= 12 && y >= 5 && y <= 13) ||
                                   (x >= 11 && x <= 12 && y >= 15 && y <= 16));
        }
    if (b == Button::warning) // white on yellow needs an edge to be seen
        paint(p, subtract(unite(unite(shifted(mark, 1, 0), shifted(mark, -1, 0)),
                                unite(shifted(mark, 0, 1), shifted(mark, 0, -1))),
                          mark),
              c.shade);
    paint(p, mark, white);
    return p;
}

Image shaded_button(Button b, int n) {
    const Colours c = button_colours(b);
    Canvas canvas(n, n);
    cairo_t *cr = canvas.cr();
    const double s = n / 48.0, m = n / 2.0;
    // Grey ring.
    cairo_arc(cr, m, m, m - 0.5, 0, 2 * M_PI);
    set_linear(cr, {m - m, m - m}, {235, 235, 240}, {n * 1.0, n * 1.0}, {90, 90, 100});
    cairo_fill(cr);
    cairo_arc(cr, m, m, m - 3.5 * s, 0, 2 * M_PI);
    set_linear(cr, {0, 0}, {110, 110, 120}, {n * 1.0, n * 1.0}, {225, 225, 230});
    cairo_fill(cr);
    // The button: lit from the upper left.
    const double r = m - 5.5 * s;
    cairo_pattern_t *body = cairo_pattern_create_radial(m - r * 0.35, m - r * 0.4, r * 0.1, m, m, r);
    add_stop(body, 0, c.glow);
    add_stop(body, 0.55, c.middle);
    add_stop(body, 1, c.rim);
    cairo_arc(cr, m, m, r, 0, 2 * M_PI);
    set_pattern(cr, body);
    cairo_fill(cr);

    // The mark, with a soft shadow below right.
    auto mark_path = [&](double dx, double dy) {
        cairo_new_path(cr);
        if (b == Button::stop) {
            const double k = r * 0.45;
            cairo_move_to(cr, m - k + dx, m - k + dy);
            cairo_line_to(cr, m + k + dx, m + k + dy);
            cairo_move_to(cr, m + k + dx, m - k + dy);
            cairo_line_to(cr, m - k + dx, m + k + dy);
            cairo_set_line_width(cr, r * 0.28);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        } else {
            cairo_move_to(cr, m + dx, m - r * 0.55 + dy);
            cairo_line_to(cr, m + dx, m + r * 0.12 + dy);
            cairo_set_line_width(cr, r * 0.26);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_arc(cr, m + dx, m + r * 0.5 + dy, r * 0.15, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_new_path(cr);
        }
    };
    set_colour(cr, c.mark_shadow, 0.55);
    mark_path(1.2 * s, 1.2 * s);
    cairo_stroke(cr);
    set_colour(cr, white);
    mark_path(0, 0);
    cairo_stroke(cr);

    // Gloss: a pale lens over the upper half.
    ellipse(cr, {m, m - r * 0.45}, r * 0.78, r * 0.45);
    cairo_pattern_t *gloss = cairo_pattern_create_linear(0, m - r, 0, m);
    add_stop(gloss, 0, white, 0.75);
    add_stop(gloss, 1, white, 0.05);
    set_pattern(cr, gloss);
    cairo_fill(cr);

    Image picture = canvas.image();
    harden(picture);
    return picture;
}

} // namespace

Image glossy_button(Button button, int size, int depth) {
    return depth == 4 ? flat_button(button) : shaded_button(button, size);
}

} // namespace art::icons
