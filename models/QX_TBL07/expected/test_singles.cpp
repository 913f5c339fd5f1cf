// The single pictures as a host reads them: 400 (check boxes), 595 and 17540
// (the wordmark, twice the same bytes) and 30500 (the instruction strip).
// Expected figures are written out here from the pictures' description.
#include "qxtest.h"
#include "bitmaps.h"
#include "bitmap_checks.h"

#include <algorithm>
#include <cstdlib>

using namespace qxtest::colours;

namespace {

// Checks run from the general to the particular: main first compares the stored and loaded figures
// of all four pictures, then examines the content of the check boxes, the wordmark and the
// instruction strip. Each content check loads its picture afresh and gives up after one report if
// that fails, so they don't depend on each other's results. Shapes are judged by exact outlines
// where the drawing is fixed and by minimum pixel counts where it is free, as with the tick, the
// digits and the arrows.
bool reddish(Colour c) { return red_of(c) > 170 && green_of(c) < 110 && blue_of(c) < 110; }

using qxtest::Figures;

// The order is id, width, height, bits per pixel, table entries and distinct colours in the
// pixels; 400 is 32 by 16 at 4 bits, with 2 of its 16 colours in use.
const Figures figures[] = {
    {400, 32, 16, 4, 16, 2},
    {595, 120, 42, 8, 256, 15},
    {17540, 120, 42, 8, 256, 15},
    {30500, 418, 102, 8, 256, 252},
};

// Stored form first; if that isn't valid, the loaded form isn't looked at.
void test_figures(HMODULE module, const Figures &f) {
    const auto dib = qxtest::check_stored_uncompressed(module, f);
    if (!dib.valid)
        return;
    // Only 400 has 4 bits, so the check against the standard 16-colour table applies to it alone.
    if (f.bits == 4)
        qxtest::check_standard16_table(dib, f.id);
    qxtest::check_loaded(module, f);
}

// 400: two 16 x 16 cells on white, each with a 10 x 10 black square
// outline; the left box empty, the right one ticked.
void test_check_boxes(HMODULE module) {
    const auto p = qxtest::load_bitmap(module, 400);
    if (!ok(p.valid && p.width == 32 && p.height == 16, "400: not loaded"))
        return;
    const auto colours = qxtest::colours_of(p);
    ok((colours == std::set<Colour>{black, white}), "400: %u colours, expected exactly black and white",
       static_cast<unsigned>(colours.size()));
    for (int cell = 0; cell < 2; ++cell) {
        const int x0 = 16 * cell;
        // Start values outside the picture, so the first black pixel replaces them all. A cell
        // without black gives a span of -1 - 99 + 1 = -99 and fails the size check below.
        int min_x = 99, max_x = -1, min_y = 99, max_y = -1;
        for (int y = 0; y < 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                if (p.at(x, y) == black) {
                    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
                }
        // The outline loop reads at offsets from the box's corner, so a cell with the wrong span
        // is skipped after its report.
        if (!ok(max_x - min_x + 1 == 10 && max_y - min_y + 1 == 10, "cell %d: black spans %dx%d, expected 10x10",
                cell, max_x - min_x + 1, max_y - min_y + 1))
            continue;
        int gaps = 0, inside = 0;
        // Walks the four sides at once. Corners belong to two sides, so a missing corner pixel
        // counts as two gaps.
        for (int i = 0; i < 10; ++i)
            gaps += (p.at(min_x + i, min_y) != black) + (p.at(min_x + i, max_y) != black) +
                    (p.at(min_x, min_y + i) != black) + (p.at(max_x, min_y + i) != black);
        // Covers the 8 x 8 pixels within the outline, leaving the outline itself out.
        for (int y = min_y + 1; y < max_y; ++y)
            for (int x = min_x + 1; x < max_x; ++x)
                inside += p.at(x, y) == black;
        ok(gaps == 0, "cell %d: %d gaps in the square outline", cell, gaps);
        if (cell == 0)
            ok(inside == 0, "empty box: %d black pixels inside, expected none", inside);
        else
            ok(inside >= 8, "ticked box: %d black pixels inside, expected a tick", inside);
    }
}

// 595 and 17540: one wordmark, byte for byte, in dark blue on white.
void test_wordmark(HMODULE module) {
    const auto a = qxtest::find_resource(module, MAKEINTRESOURCEW(2), 595);
    const auto b = qxtest::find_resource(module, MAKEINTRESOURCEW(2), 17540);
    if (!ok(a && b, "595 or 17540 missing"))
        return;
    ok(a.size == b.size, "595 has %u bytes, 17540 %u", static_cast<unsigned>(a.size), static_cast<unsigned>(b.size));
    // The byte comparison reads a.size bytes from both resources, so it is made only when the
    // lengths agree.
    if (a.size == b.size)
        ok_bytes(b.data, a.data, a.size, "17540 against 595");
    const auto p = qxtest::load_bitmap(module, 595);
    if (!ok(p.valid, "595: not loaded"))
        return;
    const auto colours = qxtest::colours_of(p);
    ok(colours.count(dark_blue) && colours.count(white), "595: dark blue or white missing");
    for (Colour c : colours) {
        // On the line from white to dark blue: red = green, blue falls half as fast.
        const int expected_blue = 128 + (red_of(c) * 127 + 127) / 255;
        ok(red_of(c) == green_of(c) && std::abs(blue_of(c) - expected_blue) <= 2,
           "595: colour %06X is not a shade between white and dark blue", c);
    }
    qxtest::check_corners(p, 595, white);
    int ink = 0;
    // The mask drops the top byte of the 32-bit pixel, which isn't part of the colour.
    for (uint32_t px : p.pixels)
        ink += (px & 0xFFFFFF) == dark_blue;
    ok(ink >= 300, "595: %d pixels of solid dark blue, expected lettering", ink);
}

// Weighted sum with green counting most, left undivided because it is only used to rank colours;
// white gives 2550.
int luminance(Colour c) { return red_of(c) * 3 + green_of(c) * 6 + blue_of(c); }

// 30500: four panels on white inside a 1-pixel black frame, raised 6-pixel
// dividers at x 99-104, 205-210 and 311-316; a red numbered circle at each
// panel's upper left, red arrows in steps 2 to 4, a grey printer in each.
void test_instruction_strip(HMODULE module) {
    const auto p = qxtest::load_bitmap(module, 30500);
    if (!ok(p.valid && p.width == 418 && p.height == 102, "30500: not loaded"))
        return;
    int frame_gaps = 0;
    // The corners lie on both a row and a column, so a wrong one is counted twice.
    for (int x = 0; x < 418; ++x)
        frame_gaps += (p.at(x, 0) != black) + (p.at(x, 101) != black);
    for (int y = 0; y < 102; ++y)
        frame_gaps += (p.at(0, y) != black) + (p.at(417, y) != black);
    ok(frame_gaps == 0, "30500: %d frame pixels not black", frame_gaps);

    const int dividers[] = {99, 205, 311};
    // Filled while d is 0 and compared with the other two dividers, so the first one has to be
    // handled first.
    Colour first_divider[6] = {};
    for (int d = 0; d < 3; ++d) {
        Colour column[6];
        for (int i = 0; i < 6; ++i) {
            const int x = dividers[d] + i;
            // Row 1 is the first below the frame and sets the colour for the rest of its column.
            column[i] = p.at(x, 1);
            int off = 0;
            for (int y = 1; y <= 100; ++y)
                off += p.at(x, y) != column[i];
            ok(off == 0, "30500: divider column x %d changes colour in %d of its rows", x, off);
            ok(column[i] != white && column[i] != black, "30500: divider column x %d is %06X", x, column[i]);
            if (d == 0)
                first_divider[i] = column[i];
            else
                ok(column[i] == first_divider[i], "30500: divider column x %d is %06X, the first divider's %06X",
                   x, column[i], first_divider[i]);
        }
        // Raised: the lit side left, the shadow right.
        const auto [lightest, darkest] = std::minmax_element(column, column + 6, [](Colour a, Colour b) {
            // The order is reversed, so the minimum is the lightest column and the maximum the
            // darkest. On ties std::minmax_element gives the first lightest and the last darkest.
            return luminance(a) > luminance(b);
        });
        ok(lightest - column < darkest - column, "30500: divider at x %d is lit from the right", dividers[d]);
        // The panels either side are white near the divider's middle.
        ok(p.at(dividers[d] - 1, 3) == white && p.at(dividers[d] + 6, 98) == white,
           "30500: beside divider at x %d: %06X, %06X, expected the white panel", dividers[d],
           p.at(dividers[d] - 1, 3), p.at(dividers[d] + 6, 98));
    }

    // First column after the frame or after a 6-pixel divider: 99 + 6 = 105.
    const int panel_left[] = {1, 105, 211, 317};
    for (int panel = 0; panel < 4; ++panel) {
        const int left = panel_left[panel];
        // The number circle: red around a white digit.
        int circle_red = 0, circle_white = 0, arrow_red = 0, grey = 0;
        // 98 columns is the width of the narrowest panel, x 1 to 98; the others are 100 wide, so
        // their last two columns aren't read.
        for (int y = 1; y <= 100; ++y)
            for (int x = left; x < left + 98; ++x) {
                const Colour c = p.at(x, y);
                // A corner box of 24 columns and rows 1 to 25; red inside it counts for the number
                // circle, red elsewhere for the arrow.
                const bool in_circle = x < left + 24 && y < 26;
                if (in_circle) {
                    circle_red += reddish(c);
                    // White counts only in the 9 x 11 pixels around the circle's centre, as the
                    // white panel also shows in the corners of the box.
                    circle_white += c == white && std::abs(x - left - 12) <= 4 && std::abs(y - 13) <= 5;
                } else
                    arrow_red += reddish(c);
                // Near-neutral shades from 90 to 235, which leaves out the black lines and the
                // white panel; (192, 192, 192) counts.
                grey += red_of(c) == green_of(c) && std::abs(blue_of(c) - red_of(c)) <= 8 && red_of(c) >= 90 &&
                        red_of(c) <= 235;
            }
        ok(circle_red >= 150, "panel %d: %d red pixels in its number circle", panel + 1, circle_red);
        ok(circle_white >= 6, "panel %d: %d white pixels for the digit", panel + 1, circle_white);
        if (panel == 0)
            ok(arrow_red == 0, "panel 1: %d red pixels outside the circle, expected no arrow", arrow_red);
        else
            ok(arrow_red >= 40, "panel %d: %d red pixels outside the circle, expected an arrow", panel + 1, arrow_red);
        ok(grey >= 1000, "panel %d: %d grey pixels, expected the grey printer", panel + 1, grey);
    }
}

} // namespace

// The figures go first, so a picture with the wrong size or depth is reported as such before its
// content is examined.
int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    for (const auto &f : figures)
        test_figures(module.handle, f);
    test_check_boxes(module.handle);
    test_wordmark(module.handle);
    test_instruction_strip(module.handle);
    return qxtest::finish("singles");
}
