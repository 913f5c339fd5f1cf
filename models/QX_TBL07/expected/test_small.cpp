// The small pictures 920 to 928 and the paper pictures 1909 to 1911 as a host
// reads them: the stored header and colour table (raw resource bytes) and
// the picture GDI makes of it. Expected figures are written out here from
// the pictures' description.
#include "qxtest.h"
#include "bitmaps.h"
#include "bitmap_checks.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace qxtest::colours;

namespace {

// Marks a row whose corners are left alone. test_figures compares the field with this value before
// it calls check_corners, so 924 and 927 get every other check but that one.
constexpr Colour no_background = 0xFFFFFFFF;

// The base class is filled first when a row is written in braces: the inner braces go to Figures,
// and the colour after them goes to background.
struct Small : qxtest::Figures {
    Colour background; // at all four corners, or no_background
};

// The fifth number follows from the depth before it: 16 colours for 4 bits, 256 for 8 bits, and 0
// for 24 and 32 bits, where a pixel holds its colour itself. A changed depth needs that number
// changed with it.
const Small figures[] = {
    {{920, 16, 16, 4, 16, 7}, light_grey},
    {{921, 16, 16, 4, 16, 4}, light_grey},
    {{922, 16, 16, 4, 16, 4}, light_grey},
    {{923, 16, 16, 8, 256, 6}, light_grey},
    {{924, 16, 16, 4, 16, 6}, no_background},
    {{925, 16, 16, 24, 0, 14}, rgb(191, 191, 191)},
    {{926, 16, 16, 8, 256, 108}, white},
    {{927, 16, 16, 32, 0, 39}, no_background},
    {{928, 16, 16, 8, 256, 23}, white},
    {{1909, 32, 32, 8, 256, 48}, white},
    {{1910, 32, 32, 8, 256, 15}, white},
    {{1911, 32, 32, 8, 256, 35}, white},
};

// Checks one row in two stages, first the bytes stored in the module and then the picture after
// loading. The second stage is reached only if the first found a valid header.
void test_figures(HMODULE module, const Small &f) {
    const auto dib = qxtest::check_stored_uncompressed(module, f);
    if (!dib.valid)
        return;
    // Only the 4-bit pictures are held to the standard 16 colours; an 8-bit picture has a table of
    // its own, which is not compared here.
    if (f.bits == 4)
        qxtest::check_standard16_table(dib, f.id);
    qxtest::check_image_size(dib, f);

    const auto p = qxtest::check_loaded(module, f);
    if (p.valid && f.background != no_background)
        qxtest::check_corners(p, f.id, f.background);
}

// Visits each pixel once and adds the test's bool as 0 or 1, so the result lies between 0 and
// width times height.
int count_if(const qxtest::LoadedBitmap &p, const std::function<bool(Colour)> &test) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            n += test(p.at(x, y));
    return n;
}

// 924: a black-framed box filling the cell, white at two corners, with a
// cyan, a magenta and a yellow bar; its magenta is ink, so no corner is.
void test_924(HMODULE module) {
    const auto p = qxtest::load_bitmap(module, 924);
    // The reads below go up to (15, 15) without asking for the size, so they need a picture that
    // loaded.
    if (!ok(p.valid, "924: not loaded"))
        return;
    int white_corners = 0;
    // The first element names the type std::pair, from which the list's element type is deduced;
    // the bare braces after it could not supply one.
    for (const auto &[x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
        white_corners += p.at(x, y) == white;
        // This allows two colours at each corner, and the count after the loop fixes the split:
        // two white corners leave exactly two that belong to the frame.
        ok(p.at(x, y) == white || p.at(x, y) == black, "924: corner (%d, %d) is %06X, expected white or the frame",
           x, y, p.at(x, y));
    }
    ok(white_corners == 2, "924: %d white corners, expected 2", white_corners);
    // Runs over positions 1 to 14 of the bottom row and of the left and right columns. Positions 0
    // and 15 are corners, already judged above.
    for (int i = 1; i < 15; ++i)
        ok(p.at(i, 15) == black && p.at(0, i) == black && p.at(15, i) == black,
           "924: frame broken at %d: %06X %06X %06X", i, p.at(i, 15), p.at(0, i), p.at(15, i));
    for (Colour ink : {cyan, magenta, yellow}) {
        // The box starts inside out, so the first pixel found sets all four limits. If the ink is
        // missing, w and h both come out as -16 and n stays 0, which fails the n > 0 test.
        int min_x = 16, max_x = -1, min_y = 16, max_y = -1, n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (p.at(x, y) == ink) {
                    ++n;
                    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
                }
        const int w = max_x - min_x + 1, h = max_y - min_y + 1;
        // A bar is solid when its pixel count equals the area of its box. A bar 2 wide and 6 high
        // needs 12 pixels and passes the shape test, as 6 >= 4. One stray pixel of the same ink
        // elsewhere stretches the box and breaks the equality.
        ok(n > 0 && n == w * h && h >= 2 * w, "%06X: %d pixels in a %dx%d box, expected a solid vertical bar", ink,
           n, w, h);
    }
}

// 927: 94 pixels with alpha 0, all black; every other pixel opaque. Read
// from the stored bytes, since alpha is what a loader may drop.
void test_927_alpha(HMODULE module) {
    const auto dib = qxtest::stored_dib(module, 927);
    const auto raw = qxtest::find_resource(module, MAKEINTRESOURCEW(2), 927);
    // The size test covers the 1024 bytes that both loops below read after pixel_offset, so
    // neither loop checks its bounds again.
    if (!ok(dib.valid && dib.bits == 32 && raw.size >= dib.pixel_offset + 16 * 16 * 4, "927: no 32-bit pixels"))
        return;
    int transparent = 0, not_black = 0, partial = 0;
    // One index is enough for the whole picture: rows of 32-bit pixels have no padding, and mere
    // counts do not depend on whether the bottom or the top row is stored first.
    for (int i = 0; i < 256; ++i) {
        // A pixel is stored as blue, green, red and then alpha, so q[3] is the alpha byte.
        const uint8_t *q = raw.data + dib.pixel_offset + 4 * i;
        if (q[3] == 0) {
            ++transparent;
            // The || chain yields a single bool, so a pixel with several non-zero colour bytes
            // still counts once.
            not_black += q[0] || q[1] || q[2];
        } else if (q[3] != 255)
            ++partial;
    }
    ok(transparent == 94, "927: %d pixels with alpha 0, expected 94", transparent);
    ok(not_black == 0, "927: %d transparent pixels are not black", not_black);
    ok(partial == 0, "927: %d pixels with alpha between 0 and 255, expected none", partial);
    // With no opaque pure black, a host that ignores alpha still sees where
    // the transparent surround is.
    int opaque_black = 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t *q = raw.data + dib.pixel_offset + 4 * i;
        opaque_black += q[3] == 255 && !q[0] && !q[1] && !q[2];
    }
    ok(opaque_black == 0, "927: %d opaque pixels are pure black", opaque_black);
}

// What each picture's subject needs in colour, in broad terms.
void test_subject_colours(HMODULE module) {
    // The limits are deliberately loose ranges on red, green and blue, tested on the loaded
    // picture. One picture may have several rows, and a pixel may satisfy more than one of them.
    const struct {
        int id;
        const char *what;
        std::function<bool(Colour)> test;
        // The least number of matching pixels, except that 0 turns the test round and demands that
        // none match, as the 1910 row does to prove the picture is pure grey.
        int at_least;
    } cases[] = {
        {925, "cyan disc", [](Colour c) { return red_of(c) < 140 && green_of(c) > 180 && blue_of(c) > 180; }, 30},
        {925, "blue brackets", [](Colour c) { return blue_of(c) > 180 && red_of(c) < 100 && green_of(c) < 100; }, 4},
        {925, "white wedge", [](Colour c) { return c == white; }, 4},
        {926, "blue", [](Colour c) { return blue_of(c) > red_of(c) + 60; }, 20},
        {926, "dark grey", [](Colour c) { return red_of(c) < 110 && std::abs(red_of(c) - blue_of(c)) < 20; }, 40},
        {927, "orange", [](Colour c) { return red_of(c) > 180 && green_of(c) > 60 && green_of(c) < 190 && blue_of(c) < 90; }, 3},
        {927, "yellow", [](Colour c) { return red_of(c) > 180 && green_of(c) > 170 && blue_of(c) < 130; }, 3},
        {927, "green", [](Colour c) { return green_of(c) > red_of(c) + 50 && green_of(c) > blue_of(c) + 50; }, 3},
        {928, "pale blue", [](Colour c) { return blue_of(c) > 220 && red_of(c) > 120 && red_of(c) < blue_of(c) - 10; }, 20},
        {928, "dark blue base", [](Colour c) { return blue_of(c) > 60 && red_of(c) < 60 && green_of(c) < 70; }, 20},
        {1909, "red question mark", [](Colour c) { return red_of(c) > 150 && green_of(c) < 110 && blue_of(c) < 110; }, 25},
        {1910, "anything but grey", [](Colour c) { return !(red_of(c) == green_of(c) && green_of(c) == blue_of(c)); }, 0},
        {1911, "red bar", [](Colour c) { return red_of(c) > 180 && green_of(c) < 90 && blue_of(c) < 90; }, 3},
        {1911, "green bar", [](Colour c) { return green_of(c) > 130 && red_of(c) < 90 && blue_of(c) < 110; }, 3},
        {1911, "blue bar", [](Colour c) { return blue_of(c) > 180 && red_of(c) < 90 && green_of(c) < 130; }, 3},
    };
    // The picture is loaded again for each row, so a failed load is reported once per row and the
    // remaining rows still run.
    for (const auto &c : cases) {
        const auto p = qxtest::load_bitmap(module, c.id);
        if (!ok(p.valid, "%d: not loaded", c.id))
            continue;
        const int n = count_if(p, c.test);
        if (c.at_least == 0)
            ok(n == 0, "%d: %d pixels of %s, expected none", c.id, n, c.what);
        else
            ok(n >= c.at_least, "%d: %d pixels of %s, expected at least %d", c.id, n, c.what, c.at_least);
    }
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    // Without a module there is nothing to test, so the program ends with 1 and never reaches
    // finish.
    if (!module.load(argc, argv))
        return 1;
    for (const auto &f : figures)
        test_figures(module.handle, f);
    test_924(module.handle);
    test_927_alpha(module.handle);
    test_subject_colours(module.handle);
    return qxtest::finish("small");
}
