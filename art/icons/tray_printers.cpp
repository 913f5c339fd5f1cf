/*
 * Turns a drawing made of letters, one per pixel, into a 16 x 16 image at either depth.
 * `tray_printer` copies the rows, swaps letters for standard ones at 4 bits, writes in the status
 * lights of that depth and has `from_letters` colour the result. At 8 bits the square of 702 then
 * gets its shading on the finished image. The tables are constant and shared by all calls, so the
 * changes are made to copies.
 */
#include "icons/tray_printers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "primitives/letters.h"
#include "program/fail.h"

namespace art::icons {

// The header's `extern` declaration gives this array external linkage, which a const at namespace
// scope would otherwise lack. The drawing of 700 takes its letters 1 to 6 from here.
const Rgb shaded_rainbow[6] = {{240, 32, 32}, {255, 150, 0}, {255, 236, 0},
                               {40, 190, 40}, {30, 90, 240}, {140, 40, 200}};

namespace {

// The printer's greys, light to dark, and its green power light.
const OwnColours printer_colours = {
    {'h', grey(246)}, {'i', grey(232)}, {'j', grey(200)}, {'e', grey(184)},
    {'n', grey(168)}, {'x', grey(96)},  {'s', grey(64)},  {'P', {0, 230, 0}},
};

// `x` is the column and `y` the row, both from 0. `letter` replaces the one drawn there.
struct Light {
    int x, y;
    char letter;
};

struct Drawing {
    const char *what;
    std::vector<std::string> rows; // the 8-bit image, lights left out
    OwnColours own;                // the colours of this one besides the printer's
    // At 4 bits each letter of `from` becomes the standard letter below it
    // in `to`; the others stay.
    struct {
        // Paired by position, so both strings need the same length: in 701 the fourth letters turn
        // 'e' into 'l'.
        const char *from, *to;
    } in_4_bits;
    // The 4-bit lights use standard letters only, because the drawing's own colours are dropped at
    // that depth. The two lists may differ in length: 700 has two lights at 8 bits and one at 4.
    std::vector<Light> lights_8_bits, lights_4_bits;
};

// In the order of `TrayPrinter`, whose values index this table.
const Drawing drawings[] = {
    {"tray printer 700",
     {
         "................",
         "....xxxxxxxx....",
         "....xWWWWWWx....",
         "....xWqqqqWx....",
         "..kkkkkkkkkkkk..",
         ".khhhhhhhhhhhik.",
         "kjjjjjjjjjjjjjnk",
         "keeeeeeeeeeeeenk",
         "knnnnnnnnnnnnnnk",
         "kdkkkkkkkkkkkkdk",
         "kdk1111111111kdk",
         "ksk2222222222sk.",
         ".kk3333333333kk.",
         "..k4444444444k..",
         "..k5555555555k..",
         "..k6666666666k..",
     },
     {{'1', shaded_rainbow[0]},
      {'2', shaded_rainbow[1]},
      {'3', shaded_rainbow[2]},
      {'4', shaded_rainbow[3]},
      {'5', shaded_rainbow[4]},
      {'6', shaded_rainbow[5]},
      {'q', grey(236)},
      {'A', {255, 176, 0}}},
     {"123456ehijnqsx", "rygcbmlWWldldk"},
     {{10, 7, 'A'}, {12, 7, 'P'}},
     {{11, 7, 'g'}}},
    {"tray printer 701",
     {
         "................",
         "......kkkkkkk...",
         "......kWWWWWk...",
         "....kkkkkkkkkkk.",
         "...khhhhhhhhhhik",
         "..kjjjjjjjjjjjnk",
         "..keeeeeeeeeeenk",
         "bbbbbbbbbbeeeenk",
         "bTTTTTTtlbnnnnnk",
         "bTTTTTTtlbdddddk",
         "bWWWWWWWWbkkkkk.",
         "bWxxxxxxWb......",
         "bWWWWWWWWb......",
         "bWxxxxWWWb......",
         "bWWWWWWWWb......",
         "bbbbbbbbbb......",
     },
     {{'T', {0, 0, 160}}, {'t', {40, 40, 210}}},
     {"Ttlehijnx", "BBBlWWldd"},
     {{12, 6, 'P'}},
     {{12, 6, 'g'}}},
    {"tray printer 702",
     {
         "FFFFFFFFFFFFFFFF",
         "FHHHHHHHHHHHHHHF",
         "FHaaaaaaaaaaaaEF",
         "FHaaakkkkkkaaaEF",
         "FHaaakWWWWkaaaEF",
         "FHakkkkkkkkkkaEF",
         "FHkhhhhhhhhhhikF",
         "FHkjjjjjjjjjjnkF",
         "FHkeeeeeeeeeeekF",
         "FHkdsssssssssdkF",
         "FHkkkWWWWWWkkkkF",
         "FHaakWWWWWWkaaEF",
         "FHaakkkkkkkkaaEF",
         "FHaaaaaaaaaaaaEF",
         "FEEEEEEEEEEEEEEF",
         "FFFFFFFFFFFFFFFF",
     },
     {{'F', {0, 96, 128}}, {'H', {176, 255, 255}}, {'a', {0, 240, 240}}, {'E', {0, 160, 176}}},
     {"FEHaehijns", "CCWcdWWllk"},
     {{11, 7, 'P'}},
     {{12, 7, 'g'}}},
};

// 702's square face ('a') shades from light at the top left to deeper
// cyan at the bottom right, in ten steps.
void shade_square_face(Image &image, const std::vector<std::string> &rows) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (rows[y][x] == 'a') {
                // The face runs from (2, 2) to (13, 13), so x + y - 4 goes from 0 to 22 and the
                // step from 0 to 220 / 23 = 9. Red falls from 120 to 3 and blue from 255 to 219,
                // while green stays at 255.
                const int step = (x + y - 4) * 10 / 23;
                image.at(x, y) = opaque({static_cast<uint8_t>(std::max(0, 120 - 13 * step)), 255,
                                         static_cast<uint8_t>(255 - 4 * step)});
            }
}

} // namespace

Image tray_printer(TrayPrinter printer, int depth) {
    const Drawing &d = drawings[static_cast<int>(printer)];
    std::vector<std::string> rows = d.rows;
    OwnColours own = printer_colours;
    // The two sets have no letter in common, so neither overrides the other.
    own.insert(d.own.begin(), d.own.end());
    if (depth == 4) {
        const std::string from = d.in_4_bits.from, to = d.in_4_bits.to;
        if (from.size() != to.size())
            fail("%s: %zu letters turn into %zu", d.what, from.size(), to.size());
        // Each letter is looked up once, by what it was in the drawing, so swaps do not chain: in
        // 701 'e' becomes 'l' and stays so, although 'l' itself becomes 'B'.
        for (std::string &row : rows)
            for (char &c : row)
                if (const size_t at = from.find(c); at != std::string::npos)
                    c = to[at];
        own.clear(); // every letter is now a standard one
    }
    // Done after the swap, so a light's letter is used as written. In 700 at 4 bits the pixel at
    // (11, 7) goes from 'e' to 'l', then to 'g'.
    for (const Light &light : depth == 4 ? d.lights_4_bits : d.lights_8_bits)
        rows[light.y][light.x] = light.letter;
    Image image = from_letters(rows, d.what, own);
    if (depth == 8 && printer == TrayPrinter::square)
        shade_square_face(image, d.rows);
    return image;
}

} // namespace art::icons
