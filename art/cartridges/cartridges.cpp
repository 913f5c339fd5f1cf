// Cartridge pictures: ink cartridges seen from above at an angle, as line
// drawings (460, 464, 465) and shaded (468, 469), and a grey box seen from
// one corner (486). Everything around the drawing is the magenta key.
#include <cmath>
#include <string>

#include "cartridges/box.h"
#include "encoders/bmp.h"
#include "encoders/quantise.h"
#include "primitives/canvas.h"
#include "program/fail.h"
#include "program/registry.h"

namespace art {
namespace {

// The two cartridge shapes: a compact tank and a wide, flat one.
const BoxView tank{{2.5, 39.5}, {52, 0}, {16, -16}, {0, -14}};
const BoxView wide{{2.5, 40.5}, {80, 0}, {18, -18}, {0, -10}};
constexpr int ports = 5;

void stroke_path(cairo_t *cr, Rgb c, double width = 1.0) {
    set_colour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void fill_path(cairo_t *cr, Rgb c) {
    set_colour(cr, c);
    cairo_fill(cr);
}

// The box's three faces in flat colours, its silhouette and inner edges
// in `line`.
void flat_box(cairo_t *cr, const BoxView &box, Rgb front, Rgb top, Rgb side, Rgb line) {
    quad(cr, box.front());
    fill_path(cr, front);
    quad(cr, box.top());
    fill_path(cr, top);
    quad(cr, box.side());
    fill_path(cr, side);
    polygon(cr, box.outline());
    stroke_path(cr, line);
    art::line(cr, box.at(0, 0, 1), box.at(1, 0, 1));
    stroke_path(cr, line);
    art::line(cr, box.at(1, 0, 1), box.at(1, 0, 0));
    stroke_path(cr, line);
}

// An ellipse that is a circle lying on the top face, centred at (u, v) of
// it, `r` its radius as a fraction of the face's depth.
void port_path(cairo_t *cr, const BoxView &box, double u, double v, double r) {
    const Point c = box.top().at(u, v);
    cairo_matrix_t m;
    const double across = r * std::hypot(box.depth.x, box.depth.y);
    const double w = across / std::hypot(box.width.x, box.width.y);
    // Unit circle -> the face's own axes, scaled to a circle of radius r.
    cairo_matrix_init(&m, box.width.x * w, box.width.y * w, box.depth.x * r, box.depth.y * r, c.x, c.y);
    cairo_save(cr);
    cairo_transform(cr, &m);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

double port_u(int i) { return (i + 0.5) / ports; }

// The ink outlet: a round opening low on the cartridge's end face.
void outlet_path(cairo_t *cr, const BoxView &box) {
    const Quad end = box.side();
    const Point c = end.at(0.5, 0.62);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_matrix_t shear;
    cairo_matrix_init(&shear, 1, box.depth.y / box.depth.x, 0, 1, 0, 0);
    cairo_transform(cr, &shear);
    cairo_scale(cr, 3.2, 2.6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// ---- line drawings -------------------------------------------------------

// Checkered top: the top face is drawn in a marker colour, then each marker
// pixel becomes one of the two checker colours.
constexpr Rgb marker{1, 2, 3};

Image draw_460() {
    Canvas canvas(73, 42, false);
    cairo_t *cr = canvas.cr();
    fill_background(cr, magenta);
    flat_box(cr, tank, grey(192), marker, grey(160), black);
    // Label on the front, and the lit edge under the top.
    polygon_on(cr, tank.front(), {{0.14, 0.3}, {0.62, 0.3}, {0.62, 0.8}, {0.14, 0.8}});
    set_colour(cr, grey(224));
    cairo_fill_preserve(cr);
    stroke_path(cr, grey(128));
    art::line(cr, {tank.at(0, 0, 1).x + 1, tank.at(0, 0, 1).y + 1},
              {tank.at(1, 0, 1).x - 1, tank.at(1, 0, 1).y + 1});
    stroke_path(cr, white);
    outlet_path(cr, tank);
    set_colour(cr, grey(64));
    cairo_fill_preserve(cr);
    stroke_path(cr, black);
    Image image = canvas.image();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).rgb() == marker) {
                const Rgb c = (x + y) % 2 ? grey(64) : black;
                image.at(x, y) = opaque(c);
            }
    return image;
}

Image draw_464() {
    Canvas canvas(73, 42, false);
    cairo_t *cr = canvas.cr();
    fill_background(cr, magenta);
    flat_box(cr, tank, grey(40), grey(128), grey(80), black);
    outlet_path(cr, tank);
    fill_path(cr, black);
    return canvas.image();
}

Image draw_465() {
    Canvas canvas(103, 43, false);
    cairo_t *cr = canvas.cr();
    fill_background(cr, magenta);
    flat_box(cr, wide, grey(160), grey(192), grey(160), black);
    for (int i = 0; i < ports; ++i) {
        port_path(cr, wide, port_u(i), 0.5, 0.19);
        set_colour(cr, grey(64));
        cairo_fill_preserve(cr);
        stroke_path(cr, black);
    }
    return canvas.image();
}

// ---- shaded drawings -----------------------------------------------------

// Drawn anti-aliased on transparency, then keyed: a pixel at least half
// covered keeps its own (unblended) colour, the rest becomes magenta, so
// no edge pixel is tinted by the key.
Image keyed(const Canvas &canvas) {
    Image image = canvas.image();
    for (auto &p : image.pixels)
        p = p.a >= 128 ? opaque(p.rgb()) : opaque(magenta);
    return image;
}

void shaded_faces(cairo_t *cr, const BoxView &box, Rgb light, Rgb mid, Rgb dark, Rgb edge) {
    const Quad front = box.front(), top = box.top(), side = box.side();
    quad(cr, front);
    set_linear(cr, front.a, mid, front.c, mix(mid, dark, 0.6));
    cairo_fill(cr);
    quad(cr, top);
    set_linear(cr, top.d, light, top.b, mix(light, mid, 0.6));
    cairo_fill(cr);
    quad(cr, side);
    set_linear(cr, side.a, mix(mid, dark, 0.5), side.c, dark);
    cairo_fill(cr);
    // Rounded edges catch the light.
    art::line(cr, box.at(0.01, 0, 1), box.at(0.99, 0, 1));
    set_colour(cr, mix(light, white, 0.5), 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    art::line(cr, box.at(1, 0, 0.97), box.at(1, 0, 0.03));
    set_colour(cr, mix(mid, light, 0.5), 0.8);
    cairo_stroke(cr);
    polygon(cr, box.outline());
    set_colour(cr, edge);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

Image draw_468() {
    Canvas canvas(73, 42);
    cairo_t *cr = canvas.cr();
    shaded_faces(cr, tank, grey(112), grey(48), grey(14), black);
    // A small coloured label on the top: a cyan-magenta-yellow stripe.
    const Quad top = tank.top();
    const Rgb stripe[] = {{0, 170, 230}, {230, 30, 140}, {250, 220, 0}};
    for (int i = 0; i < 3; ++i) {
        const double u0 = 0.58 + 0.09 * i;
        polygon_on(cr, top, {{u0, 0.3}, {u0 + 0.09, 0.3}, {u0 + 0.09, 0.7}, {u0, 0.7}});
        set_colour(cr, stripe[i]);
        cairo_fill(cr);
    }
    polygon_on(cr, top, {{0.58, 0.3}, {0.85, 0.3}, {0.85, 0.7}, {0.58, 0.7}});
    set_colour(cr, white, 0.9);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    outlet_path(cr, tank);
    set_linear(cr, tank.side().at(0.3, 0.5), black, tank.side().at(0.7, 0.75), grey(70));
    cairo_fill(cr);
    // Grip ribs on the front.
    for (int i = 0; i < 4; ++i) {
        const double u = 0.08 + 0.05 * i;
        art::line(cr, tank.front().at(u, 0.2), tank.front().at(u, 0.8));
        set_colour(cr, grey(90), 0.9);
        cairo_stroke(cr);
    }
    return keyed(canvas);
}

Image draw_469() {
    Canvas canvas(103, 43);
    cairo_t *cr = canvas.cr();
    const Rgb light{222, 230, 242}, mid{186, 198, 216}, dark{128, 142, 166};
    shaded_faces(cr, wide, light, mid, dark, {60, 70, 90});
    for (int i = 0; i < ports; ++i) {
        port_path(cr, wide, port_u(i), 0.5, 0.19);
        const Point c = wide.top().at(port_u(i), 0.5);
        set_linear(cr, {c.x - 4, c.y - 3}, {40, 48, 64}, {c.x + 4, c.y + 3}, {120, 132, 156});
        cairo_fill_preserve(cr);
        set_colour(cr, {70, 80, 100});
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    return keyed(canvas);
}

Image draw_486() {
    Canvas canvas(57, 45);
    cairo_t *cr = canvas.cr();
    cairo_translate(cr, 0.5, 0.5);
    // Seen from its front corner: left and right faces meet at x 28.
    const Point bottom{28, 43}, left_bottom{1, 35}, right_bottom{55, 35};
    const double h = 26;
    auto up = [h](Point p) { return Point{p.x, p.y - h}; };
    const Point back_top{28, 1};
    const Quad left{up(left_bottom), up(bottom), bottom, left_bottom};
    const Quad right{up(bottom), up(right_bottom), right_bottom, bottom};
    const Quad top{up(left_bottom), up(bottom), up(right_bottom), back_top};
    quad(cr, left);
    set_linear(cr, left.a, grey(206), left.c, grey(170));
    cairo_fill(cr);
    quad(cr, right);
    set_linear(cr, right.a, grey(168), right.c, grey(128));
    cairo_fill(cr);
    quad(cr, top);
    set_linear(cr, top.d, grey(244), top.b, grey(214));
    cairo_fill(cr);
    // The small dark square opening and the short slot, on the right face.
    polygon_on(cr, right, {{0.52, 0.3}, {0.72, 0.3}, {0.72, 0.5}, {0.52, 0.5}});
    set_linear(cr, right.at(0.52, 0.3), grey(30), right.at(0.72, 0.5), grey(70));
    cairo_fill(cr);
    polygon_on(cr, right, {{0.3, 0.72}, {0.8, 0.72}, {0.8, 0.78}, {0.3, 0.78}});
    set_colour(cr, grey(50));
    cairo_fill(cr);
    // Lit front corner and top edges, then the outline.
    line(cr, up(bottom), {bottom.x, bottom.y - 1});
    set_colour(cr, grey(236), 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    polygon(cr, {left_bottom, bottom, right_bottom, up(right_bottom), back_top, up(left_bottom)});
    set_colour(cr, grey(96));
    cairo_stroke(cr);
    return keyed(canvas);
}

struct CartridgePicture {
    int number;
    Image (*draw)();
    int colours;
    bool line_drawing; // every colour placed on purpose: none may be merged
};

const CartridgePicture pictures[] = {
    {460, draw_460, 8, true},   {464, draw_464, 5, true},   {465, draw_465, 5, true},
    {468, draw_468, 30, false}, {469, draw_469, 33, false}, {486, draw_486, 27, false},
};

void draw_cartridges(Output &out) {
    for (const auto &p : pictures) {
        const std::string name = std::to_string(p.number);
        const Image image = p.draw();
        const int drawn = static_cast<int>(colours_of(image).size());
        if (p.line_drawing && drawn != p.colours)
            fail("%s: drawn with %d colours, expected %d", name.c_str(), drawn, p.colours);
        const QuantiseRequest request{.colours = p.colours, .table_size = 256, .fixed = {magenta}};
        const Quantised q = quantise(image, request, name);
        out.bitmap(p.number, indexed_dib(q.image, 8, q.table));
    }
}

} // namespace

ART_FAMILY(cartridges, "cartridge pictures: 8 bits, 256-entry colour table, magenta key", draw_cartridges);

} // namespace art
