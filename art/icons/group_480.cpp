// Group 480: a document page (16 x 16, 4 bits), a power plug on its cable
// over magenta (50 x 50) and on its own (45 x 50); its blank 32 x 32 and
// 45 x 64 images are made where the group is assembled.
#include "encoders/icon_image.h"
#include "icons/subjects.h"
#include "primitives/canvas.h"
#include "primitives/letters.h"
#include "primitives/paths.h"

namespace art::icons {

namespace {

// The page's 16 greys, black to white in equal steps.
constexpr Rgb page_grey(int step) { return grey(17 * step); }

// The plug with its cable in a 45 x 50 frame, drawn from (dx, 0).
void draw_plug(cairo_t *cr, double dx) {
    cairo_save(cr);
    cairo_translate(cr, dx, 0);
    // The cable: from the bottom edge up and round into the plug's back.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_move_to(cr, 9, 51);
    cairo_curve_to(cr, 7, 38, 10, 31, 18, 30);
    cairo_line_to(cr, 20.5, 29.5);
    cairo_set_line_width(cr, 5);
    set_colour(cr, {0, 96, 128});
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    set_linear(cr, {4, 36}, {40, 230, 240}, {14, 40}, {0, 150, 180});
    cairo_stroke(cr);

    // The plug's body, turned to point up and to the right.
    cairo_translate(cr, 28, 21);
    cairo_rotate(cr, -0.7);
    // Strain relief at the back.
    polygon(cr, {{-14, -3}, {-8, -5}, {-8, 5}, {-14, 3}});
    set_colour(cr, {0, 96, 128});
    cairo_fill_preserve(cr);
    set_linear(cr, {0, -5}, {60, 240, 250}, {0, 5}, {0, 140, 170});
    cairo_fill(cr);
    // Body: a rounded block.
    const double x0 = -9, y0 = -7.5, w = 16, h = 15, r = 3;
    rounded_rectangle(cr, x0, y0, w, h, r);
    set_linear(cr, {0, y0}, {150, 255, 255}, {0, y0 + h}, {0, 160, 200});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    set_colour(cr, {0, 80, 110});
    cairo_stroke(cr);
    // Grip ridges across the body.
    for (int i = 0; i < 3; ++i) {
        line(cr, {-5.5 + 3.5 * i, -5.5}, {-5.5 + 3.5 * i, 5.5});
        set_colour(cr, {0, 120, 150});
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    // Two metal prongs out of the front.
    for (const double py : {-4.5, 2.0}) {
        cairo_rectangle(cr, 7, py, 8.5, 2.5);
        set_linear(cr, {0, py}, {235, 235, 240}, {0, py + 2.5}, {120, 120, 130});
        cairo_fill_preserve(cr);
        set_colour(cr, {70, 70, 80});
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace

const Palette &document_greys() {
    static const Palette ramp = [] {
        Palette p;
        for (int i = 0; i < 16; ++i)
            p.push_back(page_grey(i));
        return p;
    }();
    return ramp;
}

// Black and white are the ramp's ends; 'p' its grid, 'f' the fold.
static_assert(page_grey(0) == black && page_grey(15) == white);

Image document_page() {
    return from_letters(
        {
            "..kkkkkkkkk.....",
            "..kWWWWWWWkk....",
            "..kWWWWWWWkfk...",
            "..kWWWWWWWkffk..",
            "..kWWWWWWWkkkk..",
            "..kWWWWWWWWWWk..",
            "..kWpppppppWWk..",
            "..kWpWWpWWpWWk..",
            "..kWpWWpWWpWWk..",
            "..kWpppppppWWk..",
            "..kWpWWpWWpWWk..",
            "..kWpWWpWWpWWk..",
            "..kWpppppppWWk..",
            "..kWWWWWWWWWWk..",
            "..kkkkkkkkkkkk..",
            "................",
        },
        "icon 115", {{'p', page_grey(9)}, {'f', page_grey(12)}});
}

Image plug_on_magenta() {
    Canvas canvas(50, 50);
    fill_background(canvas.cr(), magenta);
    draw_plug(canvas.cr(), 2);
    return canvas.image();
}

Image plug_alone() {
    Canvas canvas(45, 50);
    draw_plug(canvas.cr(), 0);
    Image picture = canvas.image();
    harden(picture);
    return picture;
}

} // namespace art::icons
