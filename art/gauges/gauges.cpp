// Ink gauges: a cartridge-shaped outline (a cap on a body) holding up to
// three level bars, drawn by pixel rules so every stated position is exact.
#include <filesystem>
#include <string>

#include "encoders/bmp.h"
#include "encoders/quantise.h"
#include "program/registry.h"

namespace art {
namespace {

constexpr int width = 45, height = 64;

// The outline's silhouette: cap x 13..31, y 1..6 on body x 1..43, y 6..62.
bool in_shape(int x, int y) {
    return (x >= 13 && x <= 31 && y >= 1 && y <= 6) || (x >= 1 && x <= 43 && y >= 6 && y <= 62);
}

// Chebyshev distance to the nearest pixel outside the shape: 1 is the
// outline, 2..3 the frame band, 4..5 the gap, 6 and more the bar area.
int depth(int x, int y) {
    if (!in_shape(x, y))
        return 0;
    for (int d = 1;; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if ((dx == -d || dx == d || dy == -d || dy == d) && !in_shape(x + dx, y + dy))
                    return d;
}

enum class Bar { bottom, middle, top };

// Which bar a pixel of the bar area belongs to; none between bars.
bool in_bar(Bar bar, int x, int y) {
    switch (bar) {
    case Bar::bottom: return x >= 6 && x <= 38 && y >= 43 && y <= 57;
    case Bar::middle: return x >= 6 && x <= 38 && y >= 26 && y <= 40;
    case Bar::top: return (x >= 6 && x <= 38 && y >= 11 && y <= 23) || (x >= 18 && x <= 26 && y >= 6 && y <= 10);
    }
    return false;
}

struct Gauge {
    int number;
    int bits;
    enum { framed, checkered, empty } kind;
    Rgb frame;
    int bars; // 0 to 3, filled from the bottom
};

const Gauge gauges[] = {
    {474, 8, Gauge::framed, green, 3},
    {475, 8, Gauge::framed, green, 2},
    {476, 24, Gauge::framed, green, 1},
    {477, 8, Gauge::framed, red, 0},
    {478, 8, Gauge::checkered, black, 0},
    {479, 8, Gauge::empty, black, 0},
    {485, 24, Gauge::framed, red, 1},
};

Image draw(const Gauge &g) {
    Image image(width, height, opaque(magenta));
    if (g.kind == Gauge::empty)
        return image;
    const Bar order[] = {Bar::bottom, Bar::middle, Bar::top};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int d = depth(x, y);
            Rgb c = magenta;
            if (d == 1)
                c = black;
            else if (d > 1 && g.kind == Gauge::checkered)
                c = (x + y) % 2 == 0 ? black : white;
            else if (d == 2 || d == 3)
                c = g.frame;
            else if (d >= 6)
                for (int b = 0; b < g.bars; ++b)
                    if (in_bar(order[b], x, y))
                        c = g.frame;
            if (d > 0)
                image.at(x, y) = opaque(c);
        }
    return image;
}

void draw_gauges(Output &out) {
    for (const auto &g : gauges) {
        const Image image = draw(g);
        const std::string name = std::to_string(g.number);
        Bytes dib;
        if (g.bits == 24) {
            dib = truecolour_dib(image, 24);
        } else {
            // The standard colours, then unused entries: every colour a gauge
            // uses is one of them.
            const QuantiseRequest request{.colours = g.kind == Gauge::empty ? 1 : 3, .table_size = 256,
                                    .fixed = standard16()};
            const Quantised q = quantise(image, request, name);
            dib = indexed_dib(q.image, 8, q.table);
        }
        out.bitmap(g.number, dib);
    }
}

} // namespace

ART_FAMILY(gauges, "ink gauges: 45 x 64, magenta key", draw_gauges);

} // namespace art
