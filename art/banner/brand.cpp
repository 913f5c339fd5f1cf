// At the right: our own ink brand's logotype, and below it four caped
// figures in the four ink colours.
#include <algorithm>
#include <array>
#include <cmath>

#include "banner/scene.h"
#include "primitives/canvas.h"
#include "primitives/paths.h"
#include "primitives/text.h"

namespace art::banner {
namespace {

// "inkora", with a dotless i whose dot is drawn as an ink drop.
constexpr const char *logotype = "\u0131nkora";
constexpr Font logo_font{
    .family = japanese_family, .bold = true, .pixels = 30, .stretch = 1.0, .letter_spacing = -0.5};
constexpr double logo_top = 14, slant = 0.18;

struct Hero {
    Rgb colour;
    bool fist_raised;
};
constexpr std::array<Hero, 4> heroes{{
    {ink_cyan, true},
    {ink_magenta, false},
    {ink_yellow, true},
    {ink_black, false},
}};
constexpr double hero_pitch = 21, last_hero_x = 555, feet_y = 114;

Rgb darker(Rgb c, int percent) {
    return {uint8_t(c.r * percent / 100), uint8_t(c.g * percent / 100), uint8_t(c.b * percent / 100)};
}

void ink_drop(cairo_t *cr, double cx, double cy, double r, Rgb colour) {
    cairo_move_to(cr, cx, cy - 2.2 * r);
    cairo_curve_to(cr, cx + 0.4 * r, cy - 1.2 * r, cx + r, cy - 0.6 * r, cx + r, cy);
    cairo_arc(cr, cx, cy, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, cy - 0.6 * r, cx - 0.4 * r, cy - 1.2 * r, cx, cy - 2.2 * r);
    cairo_close_path(cr);
    set_colour(cr, colour);
    cairo_fill(cr);
}

// Returns the left edge of the word.
double logo(cairo_t *cr, double centre_x) {
    const TextBox box = measure_text(cr, logo_font, logotype);
    const double left = std::round(centre_x - box.width / 2);
    cairo_save(cr);
    // Slanted like a signature; shearing about the baseline keeps it in place.
    const double baseline = logo_top + 8 + box.height;
    cairo_matrix_t shear{1, 0, -slant, 1, slant * baseline, 0};
    cairo_transform(cr, &shear);
    draw_text(cr, logo_font, logotype, left, logo_top + 8, under_blue);
    cairo_restore(cr);
    ink_drop(cr, left + 3.5 + slant * (baseline - logo_top - 9), logo_top + 9, 3.2, ink_magenta);
    // An underline in the four inks.
    for (size_t i = 0; i < heroes.size(); ++i) {
        cairo_rectangle(cr, left + 1 + (box.width / 4) * double(i), logo_top + 38, box.width / 4 - 2, 2.5);
        set_colour(cr, heroes[i].colour);
        cairo_fill(cr);
    }
    return left;
}

void stroke_outline(cairo_t *cr, Rgb colour) {
    set_colour(cr, colour);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

void limb(cairo_t *cr, double x0, double y0, double x1, double y1, double x2, double y2, double width, Rgb fill,
          Rgb edge) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_set_line_width(cr, width + 1.6);
    set_colour(cr, edge);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    set_colour(cr, fill);
    cairo_stroke(cr);
}

// A small hero standing with legs apart and a cape flaring behind, one
// fist on the hip and the other on the hip or raised.
void hero(cairo_t *cr, double cx, const Hero &h) {
    const Rgb edge = darker(h.colour, 62), cape = darker(h.colour, 80);
    const double head_y = feet_y - 40, shoulders = feet_y - 33, hips = feet_y - 17;

    // Cape, behind everything.
    cairo_move_to(cr, cx - 4.5, shoulders);
    cairo_line_to(cr, cx + 4.5, shoulders);
    cairo_curve_to(cr, cx + 8, shoulders + 10, cx + 11, hips, cx + 12, feet_y - 3);
    cairo_curve_to(cr, cx + 8, feet_y - 5, cx + 4, feet_y - 2, cx, feet_y - 4);
    cairo_curve_to(cr, cx - 4, feet_y - 2, cx - 8, feet_y - 5, cx - 12, feet_y - 3);
    cairo_curve_to(cr, cx - 11, hips, cx - 8, shoulders + 10, cx - 4.5, shoulders);
    cairo_close_path(cr);
    set_colour(cr, cape);
    cairo_fill_preserve(cr);
    stroke_outline(cr, edge);

    // Legs and boots.
    for (double side : {-1.0, 1.0})
        limb(cr, cx + side * 2, hips, cx + side * 3, hips + 8, cx + side * 3.8, feet_y - 1.5, 3.2, h.colour, edge);

    // Torso narrowing to a white belt.
    cairo_move_to(cr, cx - 5, shoulders);
    cairo_line_to(cr, cx + 5, shoulders);
    cairo_line_to(cr, cx + 3.6, hips + 1);
    cairo_line_to(cr, cx - 3.6, hips + 1);
    cairo_close_path(cr);
    set_colour(cr, h.colour);
    cairo_fill_preserve(cr);
    stroke_outline(cr, edge);
    cairo_rectangle(cr, cx - 3.6, hips - 2, 7.2, 1.6);
    set_colour(cr, ground_white);
    cairo_fill(cr);
    ink_drop(cr, cx, shoulders + 6.5, 1.7, h.colour == ink_yellow ? ink_black : ground_white);

    // Arms: fists on the hips, or the right one raised.
    limb(cr, cx - 4.5, shoulders + 1.5, cx - 8.5, shoulders + 8, cx - 4.2, hips - 1, 2.4, h.colour, edge);
    if (h.fist_raised)
        limb(cr, cx + 4.5, shoulders + 1.5, cx + 8, shoulders - 4, cx + 8.5, shoulders - 10, 2.4, h.colour, edge);
    else
        limb(cr, cx + 4.5, shoulders + 1.5, cx + 8.5, shoulders + 8, cx + 4.2, hips - 1, 2.4, h.colour, edge);

    // Head in a hood of the ink colour, a white mask across the eyes.
    cairo_arc(cr, cx, head_y, 5, 0, 2 * M_PI);
    set_colour(cr, h.colour);
    cairo_fill_preserve(cr);
    stroke_outline(cr, edge);
    rounded_rectangle(cr, cx - 4.2, head_y - 1.6, 8.4, 3.4, 1.5);
    set_colour(cr, ground_white);
    cairo_fill(cr);
    cairo_arc(cr, cx - 1.8, head_y + 0.1, 0.8, 0, 2 * M_PI);
    cairo_arc(cr, cx + 1.8, head_y + 0.1, 0.8, 0, 2 * M_PI);
    set_colour(cr, ink_black);
    cairo_fill(cr);
}

} // namespace

double draw_brand(cairo_t *cr) {
    const double first_x = last_hero_x - hero_pitch * double(heroes.size() - 1);
    for (size_t i = 0; i < heroes.size(); ++i)
        hero(cr, first_x + hero_pitch * double(i), heroes[i]);
    const double logo_left = logo(cr, (first_x + last_hero_x) / 2);
    return std::min(logo_left, first_x - 13);
}

} // namespace art::banner
