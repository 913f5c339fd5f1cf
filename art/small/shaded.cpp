// The small pictures drawn with cairo and shading; small.cpp reduces each
// to its colour count.
#include <cmath>

#include "primitives/paths.h"
#include "small/small.h"

namespace art::small {

// A cyan disc with a black outline and a white wedge at its lower right,
// between two blue corner brackets.
Image draw_925() {
    Canvas canvas(16, 16);
    cairo_t *cr = canvas.cr();
    fill_background(cr, {191, 191, 191});
    // Brackets at the upper left and lower right corners.
    set_colour(cr, blue);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 2, 6);
    cairo_line_to(cr, 2, 2);
    cairo_line_to(cr, 6, 2);
    cairo_move_to(cr, 14, 10);
    cairo_line_to(cr, 14, 14);
    cairo_line_to(cr, 10, 14);
    cairo_stroke(cr);
    cairo_arc(cr, 8, 8, 5.2, 0, 2 * M_PI);
    set_linear(cr, {4, 4}, {160, 255, 255}, {12, 12}, {0, 200, 220});
    cairo_fill_preserve(cr);
    set_colour(cr, black);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 8);
    cairo_arc(cr, 8, 8, 4.7, 0.15, M_PI / 2 - 0.15);
    cairo_close_path(cr);
    set_colour(cr, white);
    cairo_fill(cr);
    return canvas.image();
}

// A shaded dark grey device with a blue panel on its face.
Image draw_926() {
    Canvas canvas(16, 16);
    cairo_t *cr = canvas.cr();
    fill_background(cr, white);
    rounded_rectangle(cr, 1.2, 3.2, 13.6, 10.6, 2.0);
    set_linear(cr, {2, 3}, {120, 122, 128}, {13, 14}, {28, 30, 36});
    cairo_fill_preserve(cr);
    set_colour(cr, {20, 20, 24});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Top face highlight.
    rounded_rectangle(cr, 2.2, 4.0, 11.6, 2.4, 1.0);
    set_linear(cr, {2, 4}, {170, 172, 178}, {14, 6}, {86, 88, 96});
    cairo_fill(cr);
    // The blue panel, lit from the upper left.
    rounded_rectangle(cr, 3.4, 7.4, 9.2, 4.6, 1.0);
    cairo_pattern_t *glow = cairo_pattern_create_radial(5.0, 8.0, 0.5, 7.0, 10.0, 7.5);
    cairo_pattern_add_color_stop_rgb(glow, 0, 0.62, 0.80, 1.0);
    cairo_pattern_add_color_stop_rgb(glow, 0.5, 0.10, 0.38, 0.90);
    cairo_pattern_add_color_stop_rgb(glow, 1, 0.02, 0.10, 0.45);
    set_pattern(cr, glow);
    cairo_fill(cr);
    return canvas.image();
}

namespace {

// 927's outline: a battery standing upright, its cap on top; the 94
// pixels around it are transparent.
bool in_battery(int x, int y) {
    return (y == 2 && x >= 4 && x <= 11) || (y >= 3 && y <= 14 && x >= 2 && x <= 13) ||
           (y == 15 && x >= 3 && x <= 12);
}

} // namespace

// A shaded dark grey battery with an orange, a yellow and a green charge bar.
Image draw_927() {
    Canvas canvas(16, 16);
    cairo_t *cr = canvas.cr();
    fill_background(cr, {64, 64, 64});
    set_linear(cr, {2, 0}, {150, 150, 156}, {14, 0}, {36, 36, 40});
    cairo_paint(cr);
    set_linear(cr, {4, 2}, {190, 190, 196}, {12, 2}, {70, 70, 76});
    cairo_rectangle(cr, 4, 2, 8, 1);
    cairo_fill(cr);
    const struct {
        double y;
        Rgb light, dark;
    } bars[] = {
        {11.2, {255, 176, 60}, {200, 90, 0}},  // orange
        {8.2, {255, 250, 120}, {200, 180, 0}}, // yellow
        {5.2, {140, 240, 110}, {30, 150, 30}}, // green
    };
    for (const auto &bar : bars) {
        cairo_rectangle(cr, 4.2, bar.y, 7.6, 2.4);
        set_linear(cr, {4, bar.y}, bar.light, {12, bar.y + 2.4}, bar.dark);
        cairo_fill(cr);
    }
    Image image = canvas.image();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!in_battery(x, y))
                image.at(x, y) = transparent_pixel;
    return image;
}

// A pale blue shape rising from a dark blue base.
Image draw_928() {
    Canvas canvas(16, 16);
    cairo_t *cr = canvas.cr();
    fill_background(cr, white);
    // The rising shape: a tapering column with a rounded top.
    cairo_move_to(cr, 4.5, 12.5);
    cairo_curve_to(cr, 5.0, 8.0, 5.5, 4.0, 8.0, 1.5);
    cairo_curve_to(cr, 10.5, 4.0, 11.0, 8.0, 11.5, 12.5);
    cairo_close_path(cr);
    set_linear(cr, {4, 2}, {225, 240, 255}, {12, 12}, {140, 190, 240});
    cairo_fill(cr);
    // The base.
    rounded_rectangle(cr, 1.5, 11.5, 13.0, 3.5, 1.2);
    set_linear(cr, {0, 11.5}, {30, 50, 150}, {0, 15}, {0, 10, 80});
    cairo_fill(cr);
    return canvas.image();
}

} // namespace art::small
