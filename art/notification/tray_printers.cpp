/*
 * Builds four small images from rows of letters, each letter looked up in a legend of colours. The
 * printers combine one shared legend with letters of their own, while the loudspeaker brings a
 * complete legend. The 702 image gets a second pass that replaces its flat face colour with a
 * diagonal gradient. Each call builds a new image and leaves the shared legend unchanged.
 */
#include "notification/tray_printers.h"

#include <algorithm>

#include "core/pixmap.h"

namespace art {

namespace {

// The printer's greys, shared by the three images.
const std::map<char, Rgb> printer_greys = {
    {'k', {0, 0, 0}},       {'W', {255, 255, 255}}, {'l', {232, 232, 232}},
    {'m', {200, 200, 200}}, {'n', {168, 168, 168}}, {'d', {128, 128, 128}},
    {'s', {64, 64, 64}},    {'G', {0, 230, 0}},     {'h', {246, 246, 246}},
    {'e', {184, 184, 184}},
};

// Takes the legend by value, so the shared map stays as it was. map::insert keeps an existing key,
// so an added letter that is already in the legend is silently ignored: a second 'k' would stay
// black. New colours need unused letters.
std::map<char, Rgb> with(std::map<char, Rgb> legend, const std::map<char, Rgb> &more) {
    legend.insert(more.begin(), more.end());
    return legend;
}

} // namespace

// The rainbow is one letter per row, r, o, y, g, b and v in rows 10 to 15, so moving a stripe
// means moving its whole row.
Image tray_printer_700() {
    return from_rows(
        {
            "................",
            "....xxxxxxxx....",
            "....xWWWWWWx....",
            "....xWqqqqWx....",
            "..kkkkkkkkkkkk..",
            ".khhhhhhhhhhhlk.",
            "kmmmmmmmmmmmmmnk",
            "keeeeeeeeeAeGenk",
            "knnnnnnnnnnnnnnk",
            "kdkkkkkkkkkkkkdk",
            "kdkrrrrrrrrrrkdk",
            "kskoooooooooosk.",
            ".kkyyyyyyyyyykk.",
            "..kggggggggggk..",
            "..kbbbbbbbbbbk..",
            "..kvvvvvvvvvvk..",
        },
        with(printer_greys, {{'r', {240, 32, 32}},
                             {'o', {255, 150, 0}},
                             {'y', {255, 236, 0}},
                             {'g', {40, 190, 40}},
                             {'b', {30, 90, 240}},
                             {'v', {140, 40, 200}},
                             {'q', {236, 236, 236}},
                             {'x', {96, 96, 96}},
                             {'A', {255, 176, 0}}}),
        "tray printer 700");
}

// The window takes columns 0 to 9 of rows 7 to 15 and is written straight into the rows in place
// of the printer, so there is no layer beneath it to uncover.
Image tray_printer_701() {
    return from_rows(
        {
            "................",
            "......kkkkkkk...",
            "......kWWWWWk...",
            "....kkkkkkkkkkk.",
            "...khhhhhhhhhhlk",
            "..kmmmmmmmmmmmnk",
            "..keeeeeeeeeGenk",
            "BBBBBBBBBBeeeenk",
            "BTTTTTTtxBnnnnnk",
            "BTTTTTTtxBdddddk",
            "BWWWWWWWWBkkkkk.",
            "BWccccccWB......",
            "BWWWWWWWWB......",
            "BWccccWWWB......",
            "BWWWWWWWWB......",
            "BBBBBBBBBB......",
        },
        with(printer_greys, {{'B', {0, 0, 255}},
                             {'T', {0, 0, 160}},
                             {'t', {40, 40, 210}},
                             {'x', {192, 192, 192}},
                             {'c', {96, 96, 96}}}),
        "tray printer 701");
}

// The letter 'C' is a placeholder for the gradient. Its legend colour must equal `face` below and
// belong to no other letter, or the second pass would miss the face or shade other parts.
Image tray_printer_702() {
    Image image = from_rows(
        {
            "FFFFFFFFFFFFFFFF",
            "FHHHHHHHHHHHHHHF",
            "FHCCCCCCCCCCCCEF",
            "FHCCCkkkkkkCCCEF",
            "FHCCCkWWWWkCCCEF",
            "FHCkkkkkkkkkkCEF",
            "FHkhhhhhhhhhhlkF",
            "FHkmmmmmmmmGmnkF",
            "FHkeeeeeeeeeeekF",
            "FHkdsssssssssdkF",
            "FHkkkWWWWWWkkkkF",
            "FHCCkWWWWWWkCCEF",
            "FHCCkkkkkkkkCCEF",
            "FHCCCCCCCCCCCCEF",
            "FEEEEEEEEEEEEEEF",
            "FFFFFFFFFFFFFFFF",
        },
        with(printer_greys, {{'F', {0, 96, 128}}, {'H', {176, 255, 255}}, {'C', {0, 240, 240}},
                             {'E', {0, 160, 176}}}),
        "tray printer 702");
    // The square's face shades from light at the top left to deeper cyan
    // at the bottom right, in ten steps.
    constexpr Rgba face{0, 240, 240, 255};
    // Shading in place is sound because each new colour has green 255, never the 240 of `face`, so
    // no pixel matches twice.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (image.at(x, y) == face) {
                // Face pixels span x and y from 2 to 13, so x + y - 4 runs from 0 to 22. Dividing
                // by 23 keeps the last step at 9: 22 * 10 / 23 is 9 in integers. Step 0 gives
                // (120, 255, 255) and step 9 gives (3, 255, 219), so red stays above the clamp at
                // 0 unless the range grows.
                const int step = (x + y - 4) * 10 / 23;
                image.at(x, y) = {static_cast<uint8_t>(std::max(0, 120 - 13 * step)), 255,
                                  static_cast<uint8_t>(255 - 4 * step), 255};
            }
    return image;
}

// The 's' pixels form two sound arcs, the inner in columns 8 and 9, the outer in columns 10 to 12.
// 'L' lights the left of the body and 'Y' shades its lower edge.
Image tray_loudspeaker() {
    return from_rows(
        {
            "................",
            "................",
            "......k.........",
            ".....kk...s.....",
            "....kyk....s....",
            ".kkkyyk.s...s...",
            ".kLyyyk..s..s...",
            ".kLyyyk..s..s...",
            ".kLyyyk..s..s...",
            ".kYyyyk..s..s...",
            ".kkkYyk.s...s...",
            "....kYk....s....",
            ".....kk...s.....",
            "......k.........",
            "................",
            "................",
        },
        {{'k', {0, 0, 0}}, {'y', {255, 255, 0}}, {'L', {255, 255, 176}}, {'Y', {176, 160, 0}},
         {'s', {64, 64, 64}}},
        "tray loudspeaker");
}

} // namespace art
