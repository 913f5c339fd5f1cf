// 30500: the instruction strip for reloading printed sheets, four panels in
// a black frame with raised dividers. Each panel shows the same grey
// printer in an oblique view (front face to the viewer, depth going up and
// to the right) and one step with the stack of sheets.
#include <cmath>
#include <string>

#include "primitives/canvas.h"
#include "primitives/paths.h"
#include "singles/singles.h"

namespace art::singles {

namespace {

const Rgb arrow_red{220, 20, 20};
const Rgb outline_grey{72, 72, 76};

// One step back in depth on the page.
constexpr Point depth{0.5, -0.45};

Point add(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
Point back(Point p, double d) { return {p.x + depth.x * d, p.y + depth.y * d}; }

void fill_and_outline(cairo_t *cr, const std::vector<Point> &points, Point g0, Rgb c0, Point g1, Rgb c1) {
    polygon(cr, points);
    set_linear(cr, g0, c0, g1, c1);
    cairo_fill_preserve(cr);
    set_colour(cr, outline_grey);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void draw_grey_printer(cairo_t *cr) {
    const double left = 12, right = 70, top = 60, bottom = 84, deep = 30;
    const Point fl{left, top}, fr{right, top}, bl = back(fl, deep), br = back(fr, deep);
    // Rear paper support, leaning back from the back of the top.
    const Point s0 = back({left + 12, top}, deep - 3), s1 = back({right - 12, top}, deep - 3);
    const Point lean{9, -36};
    fill_and_outline(cr, {s0, s1, add(s1, lean), add(s0, lean)}, add(s0, lean), {236, 236, 236}, s1,
                     {168, 168, 172});
    // Top, right side and front faces.
    fill_and_outline(cr, {fl, fr, br, bl}, bl, {222, 222, 224}, fr, {188, 188, 192});
    fill_and_outline(cr, {fr, br, {br.x, br.y + bottom - top}, {right, bottom}}, br, {150, 150, 156},
                     {right, bottom}, {104, 104, 110});
    fill_and_outline(cr, {fl, fr, {right, bottom}, {left, bottom}}, fl, {200, 200, 204}, {right, bottom},
                     {140, 140, 146});
    // The output slot and, below it, the tray pulled out toward the viewer.
    cairo_rectangle(cr, left + 6, 66, right - left - 12, 2.5);
    set_colour(cr, {48, 48, 52});
    cairo_fill(cr);
    const Point t0{left + 8, 68.5}, t1{right - 8, 68.5};
    const Point t2 = back(t1, -18), t3 = back(t0, -18);
    fill_and_outline(cr, {t0, t1, t2, t3}, t0, {214, 214, 218}, t2, {170, 170, 176});
    // A power button on the front face.
    cairo_arc(cr, right - 6, top + 5, 1.6, 0, 2 * M_PI);
    set_colour(cr, {90, 90, 96});
    cairo_fill(cr);
}

// A stack of sheets: its top face from `corner` (front left), `width`
// across and `deep` back, `thick` high; the A is printed on the top sheet.
void draw_stack(cairo_t *cr, Point corner, Point across, Point backward, double thick, bool letter) {
    const Point a = corner, b = add(a, across), c = add(b, backward), d = add(a, backward);
    const Point down{0, thick};
    // Edges of the sheets: the front and right sides, with a line per sheet.
    fill_and_outline(cr, {a, b, add(b, down), add(a, down)}, a, {250, 250, 250}, add(b, down), {214, 214, 218});
    fill_and_outline(cr, {b, c, add(c, down), add(b, down)}, b, {236, 236, 240}, add(c, down), {196, 196, 202});
    set_colour(cr, {170, 170, 178});
    cairo_set_line_width(cr, 0.6);
    for (double t = 1.5; t < thick; t += 1.5) {
        line(cr, {a.x, a.y + t}, {b.x, b.y + t});
        cairo_stroke(cr);
    }
    fill_and_outline(cr, {a, b, c, d}, d, white, b, {236, 238, 242});
    if (!letter)
        return;
    // The letter, drawn in the sheet's own plane: text x along the front
    // edge, text y from the back edge toward the viewer.
    cairo_save(cr);
    cairo_matrix_t face;
    cairo_matrix_init(&face, across.x / 20, across.y / 20, -backward.x / 20, -backward.y / 20, d.x, d.y);
    cairo_transform(cr, &face);
    draw_text_centred(cr, lettering(17), "A", 10, 10, {40, 40, 48}, Centring::whole_pixels);
    cairo_restore(cr);
}

// A thick red arrow along a path already set; the head at its end, pointing
// along `heading` (radians, y down).
void arrow_head(cairo_t *cr, Point tip, double heading, double size) {
    const double spread = 0.5;
    polygon(cr, {tip,
                 {tip.x - size * std::cos(heading - spread), tip.y - size * std::sin(heading - spread)},
                 {tip.x - size * std::cos(heading + spread), tip.y - size * std::sin(heading + spread)}});
    set_colour(cr, arrow_red);
    cairo_fill(cr);
}

void stroke_red(cairo_t *cr) {
    set_colour(cr, arrow_red);
    cairo_set_line_width(cr, 3.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void straight_arrow(cairo_t *cr, Point from, Point to) {
    const double heading = std::atan2(to.y - from.y, to.x - from.x);
    const double shorten = 6;
    line(cr, from, {to.x - shorten * std::cos(heading), to.y - shorten * std::sin(heading)});
    stroke_red(cr);
    arrow_head(cr, to, heading, 9);
}

// Step 1: the printed stack lies on the output tray, the A on top.
void step_take(cairo_t *cr) {
    draw_grey_printer(cr);
    draw_stack(cr, {6, 78}, {40, 0}, {12, -11}, 4, true);
}

// Step 2: the stack lifted off the tray and turned over, its blank back
// now on top.
void step_turn(cairo_t *cr) {
    draw_grey_printer(cr);
    draw_stack(cr, {14, 48}, {34, 0}, {4, -20}, 4, false);
    cairo_new_path(cr);
    const double centre_x = 38, centre_y = 48, radius = 26, end = M_PI * 1.88;
    cairo_arc(cr, centre_x, centre_y, radius, M_PI * 1.12, end);
    stroke_red(cr);
    arrow_head(cr, {centre_x + radius * std::cos(end) + 1.5, centre_y + radius * std::sin(end) + 4.0},
               end + M_PI / 2 + 0.25, 9);
}

// Step 3: the turned stack carried over the printer toward its back.
void step_carry(cairo_t *cr) {
    draw_grey_printer(cr);
    draw_stack(cr, {10, 40}, {30, 0}, {9, -8}, 4, false);
    straight_arrow(cr, {44, 50}, {76, 26});
}

// Step 4: the stack standing in the rear paper support.
void step_load(cairo_t *cr) {
    draw_grey_printer(cr);
    draw_stack(cr, {36, 44}, {26, 0}, {6, -26}, 3, false);
    straight_arrow(cr, {56, 2}, {54, 20});
}

void (*const steps[])(cairo_t *) = {step_take, step_turn, step_carry, step_load};

// Panels start one pixel inside the frame and end at the dividers.
constexpr int panel_left[] = {1, 105, 211, 317};
constexpr int panel_right[] = {98, 204, 310, 416}; // inclusive

void draw_divider(cairo_t *cr, int x) {
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, x + i, 1, 1, strip_height - 2);
        set_colour(cr, divider_columns[i]);
        cairo_fill(cr);
    }
}

} // namespace

const Rgb divider_columns[6] = {{150, 150, 150}, {250, 250, 250}, {224, 224, 224},
                                {208, 208, 208}, {160, 160, 160}, {104, 104, 104}};

Image draw_instruction_strip() {
    Canvas canvas(strip_width, strip_height);
    cairo_t *cr = canvas.cr();
    fill_background(cr, white);
    for (int panel = 0; panel < 4; ++panel) {
        cairo_save(cr);
        cairo_rectangle(cr, panel_left[panel], 1, panel_right[panel] - panel_left[panel] + 1, strip_height - 2);
        cairo_clip(cr);
        cairo_translate(cr, panel_left[panel], 1);
        steps[panel](cr);
        // The step number in a red circle at the upper left.
        cairo_arc(cr, 12, 12, 9.5, 0, 2 * M_PI);
        set_colour(cr, arrow_red);
        cairo_fill(cr);
        draw_text_centred(cr, lettering(13), std::to_string(panel + 1), 12, 12, white,
                          Centring::whole_pixels);
        cairo_restore(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int x : {99, 205, 311})
        draw_divider(cr, x);
    // The frame, one pixel wide.
    set_colour(cr, black);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, 0.5, 0.5, strip_width - 1, strip_height - 1);
    cairo_stroke(cr);
    return canvas.image();
}

} // namespace art::singles
