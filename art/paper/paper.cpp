// Paper pictures 1909 to 1911 (32 x 32, 8 bits, white background): a roll
// of paper unrolling a sheet, once in greys only and once behind a red
// question mark, and a document page.
#include <cmath>
#include <string>

#include "encoders/bmp.h"
#include "encoders/quantise.h"
#include "primitives/paths.h"
#include "program/registry.h"

namespace art::paper {

namespace {

// A roll lying across the top, its sheet hanging down in front; greys only.
void draw_roll(cairo_t *cr) {
    // The sheet, slightly narrower at the bottom, as if leaning back.
    polygon(cr, {{6.5, 10}, {25.5, 10}, {24.5, 29.5}, {7.5, 29.5}});
    set_linear(cr, {0, 10}, grey(214), {0, 29.5}, grey(250));
    cairo_fill_preserve(cr);
    set_colour(cr, grey(110));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The roll: a cylinder shaded across its height.
    cairo_rectangle(cr, 5, 3.5, 21, 9);
    cairo_pattern_t *body = cairo_pattern_create_linear(0, 3.5, 0, 12.5);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.62, 0.62, 0.62);
    cairo_pattern_add_color_stop_rgb(body, 0.3, 0.97, 0.97, 0.97);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.50, 0.50, 0.50);
    set_pattern(cr, body);
    cairo_fill(cr);
    set_colour(cr, grey(90));
    cairo_move_to(cr, 5, 3.5);
    cairo_line_to(cr, 26, 3.5);
    cairo_move_to(cr, 5, 12.5);
    cairo_line_to(cr, 26, 12.5);
    cairo_stroke(cr);
    // Its right end: the wound paper around a dark core.
    ellipse(cr, {26, 8}, 2.6, 4.5);
    set_linear(cr, {23, 4}, grey(236), {29, 12}, grey(176));
    cairo_fill_preserve(cr);
    set_colour(cr, grey(90));
    cairo_stroke(cr);
    ellipse(cr, {26, 8}, 1.0, 1.7);
    set_colour(cr, grey(70));
    cairo_fill(cr);
}

// A red question mark standing in front of the lower left of the sheet.
void draw_question_mark(cairo_t *cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_arc(cr, 12.5, 17.5, 4.0, M_PI * 1.05, M_PI * 2.25);
    cairo_curve_to(cr, 14.0, 21.5, 12.5, 22.0, 12.5, 24.5);
    // A dark rim first, then the red stroke inside it, reads on grey paper.
    set_colour(cr, {120, 0, 0});
    cairo_set_line_width(cr, 4.2);
    cairo_stroke_preserve(cr);
    set_linear(cr, {8, 13}, {255, 80, 60}, {16, 25}, {200, 0, 0});
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_arc(cr, 12.5, 28.0, 1.9, 0, 2 * M_PI);
    set_colour(cr, {120, 0, 0});
    cairo_fill(cr);
    cairo_arc(cr, 12.5, 28.0, 1.2, 0, 2 * M_PI);
    set_colour(cr, {230, 20, 10});
    cairo_fill(cr);
}

// A page with its top right corner folded over, a small picture, lines of
// text and a small bar chart in three colours.
void draw_document(cairo_t *cr) {
    const double left = 6.5, right = 25.5, top = 2.5, bottom = 29.5, fold = 6;
    polygon(cr, {{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}});
    set_linear(cr, {left, top}, white, {right, bottom}, {226, 230, 236});
    cairo_fill_preserve(cr);
    set_colour(cr, {70, 74, 84});
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The folded corner.
    polygon(cr, {{right - fold, top}, {right - fold, top + fold}, {right, top + fold}});
    set_linear(cr, {right - fold, top}, {200, 204, 212}, {right, top + fold}, {150, 156, 168});
    cairo_fill_preserve(cr);
    set_colour(cr, {70, 74, 84});
    cairo_stroke(cr);
    // A small picture: sky over a green hill.
    cairo_rectangle(cr, 9, 5, 8, 6);
    set_linear(cr, {0, 5}, {90, 150, 235}, {0, 11}, {190, 220, 255});
    cairo_fill(cr);
    cairo_move_to(cr, 9, 11);
    cairo_curve_to(cr, 11, 7.5, 14, 8, 17, 9.5);
    cairo_line_to(cr, 17, 11);
    cairo_close_path(cr);
    set_colour(cr, {40, 150, 50});
    cairo_fill(cr);
    // Lines of text.
    set_colour(cr, {110, 114, 124});
    for (const auto &[y, end] : {std::pair{14.0, 23.0}, {16.0, 21.0}, {18.0, 23.0}, {20.0, 18.0}}) {
        cairo_rectangle(cr, 9, y, end - 9, 1);
        cairo_fill(cr);
    }
    // The bar chart, standing on a base line.
    const struct {
        double x, height;
        Rgb colour;
    } bars[] = {{10, 3, {220, 40, 40}}, {13, 5, {40, 170, 60}}, {16, 4, {40, 90, 220}}, {19, 6, {240, 180, 0}}};
    for (const auto &bar : bars) {
        cairo_rectangle(cr, bar.x, 27 - bar.height, 2.2, bar.height);
        set_colour(cr, bar.colour);
        cairo_fill(cr);
    }
    set_colour(cr, {60, 60, 60});
    cairo_rectangle(cr, 9, 27, 14, 0.8);
    cairo_fill(cr);
}

struct Picture {
    int number;
    int used;
    void (*draw)(cairo_t *);
};

void roll_only(cairo_t *cr) { draw_roll(cr); }
void roll_and_question(cairo_t *cr) {
    draw_roll(cr);
    draw_question_mark(cr);
}

const Picture pictures[] = {
    {1909, 48, roll_and_question},
    {1910, 15, roll_only},
    {1911, 35, draw_document},
};

void draw_paper(Output &out) {
    for (const auto &p : pictures) {
        Canvas canvas(32, 32);
        fill_background(canvas.cr(), white);
        p.draw(canvas.cr());
        const std::string what = std::to_string(p.number);
        const Quantised q =
            quantise(canvas.image(), {.colours = p.used, .table_size = 256, .fixed = {white}}, what);
        out.bitmap(p.number, indexed_dib(q.image, 8, q.table));
    }
}

} // namespace

ART_FAMILY(paper, "paper pictures, 32 x 32", draw_paper);

} // namespace art::paper
