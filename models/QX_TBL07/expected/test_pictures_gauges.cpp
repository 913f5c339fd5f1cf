// Ink gauges pixel by pixel, as GDI loads them: the cartridge-shaped outline
// (cap x 13..31, y 1..6 on body x 1..43, y 6..62), its 1-pixel black line,
// 2-pixel frame band and 2-pixel magenta gap, the three level bars, 478's
// checkerboard and 479's blank.
#include "qxtest.h"
#include "bitmaps.h"

using namespace qxtest::colours;

namespace {

struct Rect {
    int x0, x1, y0, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr Rect cap{13, 31, 1, 6}, body{1, 43, 6, 62};

// The silhouette eroded by n pixels: a pixel whose (2n+1)-square lies
// wholly inside cap or body. The cap's columns reach down into the body.
bool inside(int n, int x, int y) {
    const Rect cap_column{cap.x0 + n, cap.x1 - n, cap.y0 + n, body.y1 - n};
    const Rect body_inset{body.x0 + n, body.x1 - n, body.y0 + n, body.y1 - n};
    return cap_column.contains(x, y) || body_inset.contains(x, y);
}

constexpr Rect bottom_bar{6, 38, 43, 57}, middle_bar{6, 38, 26, 40};
constexpr Rect top_bar{6, 38, 11, 23}, top_stub{18, 26, 6, 10};

enum class Kind { framed, checkered, blank };

struct Case {
    int id;
    Kind kind;
    Colour frame; // band and bars
    bool bottom, middle, top;
};

const Case cases[] = {
    {474, Kind::framed, green, true, true, true},
    {475, Kind::framed, green, true, true, false},
    {476, Kind::framed, green, true, false, false},
    {477, Kind::framed, red, false, false, false},
    {478, Kind::checkered, black, false, false, false},
    {479, Kind::blank, magenta, false, false, false},
    {485, Kind::framed, red, true, false, false},
};

Colour expected_pixel(const Case &c, int x, int y) {
    if (c.kind == Kind::blank || !inside(0, x, y))
        return magenta;
    if (!inside(1, x, y))
        return black;
    if (c.kind == Kind::checkered)
        return (x + y) % 2 == 0 ? black : white;
    if (!inside(3, x, y))
        return c.frame;
    const bool bar = (c.bottom && bottom_bar.contains(x, y)) || (c.middle && middle_bar.contains(x, y)) ||
                     (c.top && (top_bar.contains(x, y) || top_stub.contains(x, y)));
    return bar ? c.frame : magenta;
}

// The bars fill the area inside the gap exactly, with 2-pixel magenta rows
// between them: a check of the figures themselves, before any picture.
void test_bar_area_matches_outline() {
    int mismatches = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 45; ++x) {
            const bool in_bars = bottom_bar.contains(x, y) || middle_bar.contains(x, y) ||
                                 top_bar.contains(x, y) || top_stub.contains(x, y);
            const bool between = x >= 6 && x <= 38 && ((y >= 24 && y <= 25) || (y >= 41 && y <= 42));
            if (inside(5, x, y) != (in_bars || between))
                ++mismatches;
        }
    ok(mismatches == 0, "bar area: %d pixels differ from the area inside the gap", mismatches);
}

void test_gauge(HMODULE module, const Case &c) {
    const auto bitmap = qxtest::load_bitmap(module, c.id);
    if (!ok(bitmap.valid && bitmap.width == 45 && bitmap.height == 64, "%d: loaded %dx%d, expected 45x64",
            c.id, bitmap.width, bitmap.height))
        return;
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 45; ++x) {
            const Colour got = bitmap.at(x, y), want = expected_pixel(c, x, y);
            if (got != want && ++wrong <= 5)
                ok(false, "%d: pixel (%d, %d) is %06X, expected %06X", c.id, x, y, got, want);
        }
    ok(wrong == 0, "%d: %d pixels differ from the gauge geometry", c.id, wrong);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    test_bar_area_matches_outline();
    for (const auto &c : cases)
        test_gauge(module.handle, c);
    return qxtest::finish("pictures_gauges");
}
