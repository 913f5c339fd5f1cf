// The six printer pictures: one printer, at rest or with paper, over a
// background that fades from a strong tint in the top row to nearly white
// in the bottom row.
#include <string>
#include <vector>

#include "encoders/bmp.h"
#include "encoders/quantise.h"
#include "primitives/paths.h"
#include "printers/layout.h"
#include "printers/printer.h"
#include "program/registry.h"

namespace art {
namespace {

namespace L = printer_layout;

struct PrinterPicture {
    int number;
    Rgb top, bottom; // background, top row and bottom row
    PrinterPaper paper;
    int colours;
};

constexpr Rgb yellow_top{255, 255, 102}, yellow_bottom{255, 255, 249};
constexpr Rgb cyan_top{102, 255, 255}, cyan_bottom{249, 255, 255};
constexpr Rgb red_top{255, 102, 102}, red_bottom{255, 249, 249};

const PrinterPicture pictures[] = {
    {510, yellow_top, yellow_bottom, PrinterPaper::none, 255},
    {511, cyan_top, cyan_bottom, PrinterPaper::none, 255},
    {512, red_top, red_bottom, PrinterPaper::none, 255},
    {589, cyan_top, cyan_bottom, PrinterPaper::sheet_standing, 253},
    {590, cyan_top, cyan_bottom, PrinterPaper::printing, 255},
    {591, cyan_top, cyan_bottom, PrinterPaper::print_on_tray, 255},
};

// Gradient stops on the first and last rows' pixel centres, so those rows
// come out exactly at the stated colours.
void fill_fading(cairo_t *cr, Rgb top, Rgb bottom) {
    set_linear(cr, {0, 0.5}, top, {0, L::height - 0.5}, bottom);
    cairo_paint(cr);
}

// A soft shadow on the floor, below and to the right of the printer's
// footprint: the footprint is filled into a mask, blurred and laid down.
void lay_shadow(cairo_t *cr) {
    constexpr int w = L::width, h = L::height;
    cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *m = cairo_create(mask);
    pixel_centres(m);
    cairo_translate(m, 0, 3);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    polygon(m, {{L::front_bottom_left.x, L::front_bottom_left.y - 6},
                {L::front_bottom_right.x, L::front_bottom_right.y - 3},
                {L::side_bottom_back.x - 1, L::side_bottom_back.y - 1},
                {L::side_bottom_back.x - 10, L::side_bottom_back.y - 12}});
    cairo_fill(m);
    polygon(m, {{L::tray_front_left.x + 2, L::tray_front_left.y - 6},
                {L::tray_front_right.x, L::tray_front_right.y - 6},
                {L::tray_front_right.x, L::tray_front_right.y + L::tray_lip},
                {L::tray_front_left.x + 2, L::tray_front_left.y + L::tray_lip}});
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    // Three box passes each way: close to a Gaussian, and exact integers.
    unsigned char *data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass)
        for (int axis = 0; axis < 2; ++axis) {
            const int n = axis == 0 ? w : h, lines = axis == 0 ? h : w;
            for (int l = 0; l < lines; ++l) {
                auto px = [&](int i) -> unsigned char & {
                    return axis == 0 ? data[l * stride + i] : data[i * stride + l];
                };
                line.assign(n, 0);
                for (int i = 0; i < n; ++i)
                    line[i] = px(i);
                for (int i = 0; i < n; ++i) {
                    int sum = 0;
                    for (int d = -1; d <= 1; ++d)
                        sum += (i + d >= 0 && i + d < n) ? line[i + d] : 0;
                    px(i) = static_cast<unsigned char>((sum + 1) / 3);
                }
            }
        }
    cairo_surface_mark_dirty(mask);
    cairo_set_source_rgba(cr, 0.05, 0.1, 0.2, 0.42);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_surface_destroy(mask);
}

void draw_printers(Output &out) {
    for (const auto &p : pictures) {
        Canvas canvas(L::width, L::height);
        fill_fading(canvas.cr(), p.top, p.bottom);
        lay_shadow(canvas.cr());
        draw_printer(canvas.cr(), p.paper);
        const std::string name = std::to_string(p.number);
        const QuantiseRequest request{.colours = p.colours, .table_size = 255, .fixed = {p.top, p.bottom}};
        const Quantised q = quantise(canvas.image(), request, name);
        out.bitmap(p.number, indexed_dib(q.image, 8, q.table));
    }
}

} // namespace

ART_FAMILY(printers, "printer pictures: 111 x 88, 8 bits, 255-entry colour table", draw_printers);

} // namespace art
