// 32126: the side of an ink cartridge laid flat, 109 x 72, carrying a dark
// blue label: a line of Traditional Chinese saying the cartridge is not a
// genuine one, the word INK, a yellow bar, a small white square and a large
// warning triangle. Grey tabs stand out on three sides.
#include <cmath>

#include "encoders/icon_image.h"
#include "icons/subjects.h"
#include "primitives/canvas.h"
#include "primitives/fonts.h"
#include "primitives/paths.h"
#include "primitives/text.h"

namespace art::icons {

namespace {

constexpr const char *family = "Noto Sans CJK TC";
// "Not a genuine ink cartridge": not (非), genuine (原廠正品), ink cartridge (墨水匣).
constexpr const char *not_genuine = "非原廠正品墨水匣";

void grey_part(cairo_t *cr, double x0, double y0, double x1, double y1, double r) {
    rounded_rectangle(cr, x0, y0, x1 - x0, y1 - y0, r);
    set_linear(cr, {x0, y0}, {222, 222, 226}, {x0, y1}, {150, 150, 158});
    cairo_fill_preserve(cr);
    set_colour(cr, {80, 80, 88});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

} // namespace

Image warning_label() {
    require_font(family, "NotoSansCJK-Regular.ttc");
    require_font("Noto Sans CJK TC:bold", "NotoSansCJK-Bold.ttc");
    Canvas canvas(109, 72);
    cairo_t *cr = canvas.cr();
    // Tabs first, so the body's edge runs over their roots.
    grey_part(cr, 1.5, 25.5, 10, 41.5, 2);
    grey_part(cr, 99, 25.5, 107.5, 41.5, 2);
    grey_part(cr, 43.5, 55, 65.5, 70.5, 2);
    grey_part(cr, 5.5, 3.5, 103.5, 62.5, 4);

    // The label.
    cairo_rectangle(cr, 9, 7, 91, 52);
    set_colour(cr, dark_blue);
    cairo_fill(cr);
    const Font line_font{.family = family, .pixels = 10};
    const double width = measure_text(cr, line_font, not_genuine).width;
    draw_text(cr, line_font, not_genuine, 9 + (91 - width) / 2, 10, white);

    draw_text(cr, {.family = family, .bold = true, .pixels = 13}, "INK", 14, 27, white);
    cairo_rectangle(cr, 14, 44, 32, 4);
    set_colour(cr, yellow);
    cairo_fill(cr);
    cairo_rectangle(cr, 14, 51, 5, 5);
    set_colour(cr, white);
    cairo_fill(cr);

    // The warning triangle, with a black exclamation mark.
    const double cx = 77, top = 24, bottom = 56, half = 17;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + half, bottom);
    cairo_line_to(cr, cx - half, bottom);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, yellow);
    cairo_fill_preserve(cr);
    set_colour(cr, black);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.4);
    line(cr, {cx, top + 10}, {cx, bottom - 11});
    cairo_stroke(cr);
    cairo_arc(cr, cx, bottom - 5.5, 2, 0, 2 * M_PI);
    cairo_fill(cr);

    Image picture = canvas.image();
    harden(picture);
    return picture;
}

} // namespace art::icons
