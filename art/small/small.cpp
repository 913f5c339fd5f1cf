// Small pictures 920 to 928 (16 x 16): 4-bit pictures in the standard
// 16-colour table, 8-bit ones reduced to their colour counts, and a 24-bit
// and a 32-bit one (927 with a transparent surround of black pixels).
#include <string>

#include "encoders/bmp.h"
#include "encoders/palette.h"
#include "encoders/quantise.h"
#include "program/fail.h"
#include "program/registry.h"
#include "small/small.h"

namespace art::small {

namespace {

struct Picture {
    int number;
    int bits;
    int used;
    Rgb background; // kept exact by the reduction (927: the black of its transparent pixels)
    Image (*draw)();
};

const Picture pictures[] = {
    {920, 4, 7, light_grey, draw_920},
    {921, 4, 4, light_grey, draw_921},
    {922, 4, 4, light_grey, draw_922},
    {923, 8, 6, light_grey, draw_923},
    {924, 4, 6, white, draw_924},
    {925, 24, 14, {191, 191, 191}, draw_925},
    {926, 8, 108, white, draw_926},
    {927, 32, 39, black, draw_927},
    {928, 8, 23, white, draw_928},
};

Bytes store(const Picture &p, const Image &drawing) {
    const std::string what = std::to_string(p.number);
    if (p.bits == 4) {
        const IndexedImage indexed = index_exact(drawing, standard16(), what);
        if (used_entries(indexed) != p.used)
            fail("small: %d: %d colours used", p.number, used_entries(indexed));
        return indexed_dib(indexed, 4, standard16());
    }
    // White stays exact too: the sheets, wedges and highlights are white.
    Palette fixed = {p.background};
    if (p.background != white)
        fixed.push_back(white);
    const Quantised q = quantise(drawing, {.colours = p.used, .table_size = 256, .fixed = fixed}, what);
    if (p.bits == 8)
        return indexed_dib(q.image, 8, q.table);
    Image stored = q.picture();
    for (size_t i = 0; i < stored.pixels.size(); ++i)
        stored.pixels[i].a = p.bits == 32 ? drawing.pixels[i].a : 255;
    return truecolour_dib(stored, p.bits);
}

void draw_small(Output &out) {
    for (const auto &p : pictures)
        out.bitmap(p.number, store(p, p.draw()));
}

} // namespace

ART_FAMILY(small, "small pictures, 16 x 16", draw_small);

} // namespace art::small
