// The printer icons: 611 (a grey printer with a sheet in it and two
// lights), 621 (a printer below a window with an information sign) and
// 700 to 702 (a rainbow-striped print, a window in front, a framed cyan
// square). 16 x 16 images are pixel art; larger ones are built from
// rectangles, flat in the standard colours for 4 bits and shaded for 8.
#include <cmath>
#include <string>
#include <vector>

#include "encoders/icon_image.h"
#include "icons/subjects.h"
#include "icons/tray_printers.h"
#include "primitives/canvas.h"
#include "primitives/letters.h"
#include "primitives/whole_pixels.h"

namespace art::icons {

namespace {

// Colours of one depth: flat pairs for 4 bits, light-to-dark for 8.
struct Look {
    Rgb outline;
    Rgb paper, paper_line;
    Rgb top_light, top_dark;     // the printer's top face
    Rgb front_light, front_dark; // its front
    Rgb base;
    Rgb slot;
    Rgb green_light, red_light;
    Rgb window_frame, window_title_light, window_title_dark, window_body;
    Rgb sign;
    Rgb stripes[6];
    Rgb square_light, square_dark, square_fill_light, square_fill_dark, square_frame;
};

const Look flat = {
    black,
    white, dark_grey,
    white, white,
    light_grey, light_grey,
    dark_grey,
    black,
    green, red,
    blue, dark_blue, dark_blue, white,
    dark_blue,
    {red, yellow, green, cyan, blue, magenta},
    white, dark_cyan, cyan, cyan, dark_cyan,
};

const Look shaded = {
    {24, 24, 32},
    {252, 252, 252}, {150, 150, 160},
    {246, 246, 248}, {214, 214, 220},
    {206, 206, 214}, {150, 150, 162},
    {104, 104, 116},
    {30, 30, 36},
    {0, 220, 40}, {236, 30, 30},
    {40, 90, 230}, {90, 140, 255}, {0, 40, 160}, {250, 250, 252},
    dark_blue,
    {shaded_rainbow[0], shaded_rainbow[1], shaded_rainbow[2], shaded_rainbow[3], shaded_rainbow[4],
     shaded_rainbow[5]},
    {190, 255, 255}, {0, 110, 140}, {60, 250, 250}, {0, 200, 215}, {0, 96, 128},
};

const Look &look_of(int depth) { return depth == 4 ? flat : shaded; }

// A printer seen from the front and a little above, body `w` wide with its
// top left corner at (x, y); 14 rows tall. `sheet_in` stands a sheet in
// its back.
void printer(Image &p, const Look &c, int x, int y, int w, bool sheet_in) {
    const int mid = x + w / 2;
    if (sheet_in) {
        fill(p, mid - 6, y - 7, mid + 5, y, c.paper);
        outline(p, mid - 6, y - 7, mid + 5, y, c.outline);
        for (int r = y - 5; r <= y - 2; r += 2)
            fill(p, mid - 4, r, mid + 3, r, c.paper_line);
    }
    shade(p, x + 1, y, x + w - 2, y + 3, c.top_light, c.top_dark);
    outline(p, x + 1, y, x + w - 2, y + 3, c.outline);
    shade(p, x, y + 3, x + w - 1, y + 12, c.front_light, c.front_dark);
    outline(p, x, y + 3, x + w - 1, y + 13, c.outline);
    fill(p, x + 1, y + 12, x + w - 2, y + 12, c.base);
    fill(p, x + 4, y + 8, x + w - 5, y + 9, c.slot);
    fill(p, x + w - 8, y + 5, x + w - 7, y + 5, c.green_light);
    fill(p, x + w - 5, y + 5, x + w - 4, y + 5, c.red_light);
}

// The 16 x 16 images of 611 and 621: what stands above the printer, then
// the printer (its top edge, the lit top, the front with a green and a red
// light, the slot, the base), then blank rows to fill the 16.
Image above_printer_16(std::vector<std::string> rows, const char *what) {
    static const std::vector<std::string> printer = {
        "..kkkkkkkkkkkk..",
        ".kWWWWWWWWWWWWk.",
        "kllllllllllllldk",
        "kllllllllglrlldk",
        "kddddddddddddddk",
        "kdkkkkkkkkkkkkdk",
        "kddddddddddddddk",
        ".kkkkkkkkkkkkkk.",
    };
    rows.insert(rows.end(), printer.begin(), printer.end());
    rows.resize(16, "................");
    return from_letters(rows, what);
}

} // namespace

Image printer_with_lights(int size) {
    if (size == 16)
        return above_printer_16(
            {
                "................",
                "....kkkkkkkk....",
                "....kWWWWWWk....",
                "....kWddddWk....",
                "....kWWWWWWk....",
                "....kWddddWk....",
            },
            "icon 5");
    Image p = transparent(32, 32);
    printer(p, flat, 2, 13, 28, true);
    return p;
}

namespace {

// The 32 x 32 images of 700 to 702, in the colours of `c`.
void rainbow_sheet(Image &p, const Look &c) {
    printer(p, c, 2, 7, 28, true);
    // The print comes out of the slot and down over the front.
    fill(p, 7, 15, 24, 31, c.outline);
    for (int s = 0; s < 6; ++s)
        fill(p, 8, 16 + s * 5 / 2 + s / 2, 23, 16 + (s + 1) * 5 / 2 + (s + 1) / 2 - 1, c.stripes[s]);
}

void window(Image &p, const Look &c) {
    printer(p, c, 8, 7, 24, true);
    // The window stands in front, at the lower left.
    fill(p, 0, 13, 19, 31, c.window_frame);
    shade(p, 1, 14, 18, 17, c.window_title_light, c.window_title_dark);
    fill(p, 2, 19, 17, 30, c.window_body);
    for (int r = 21; r <= 28; r += 3)
        fill(p, 4, r, r == 27 ? 10 : 15, r, c.paper_line);
}

void square(Image &p, const Look &c) {
    fill(p, 0, 0, 31, 31, c.square_frame);
    fill(p, 1, 1, 30, 30, c.square_dark);
    fill(p, 1, 1, 29, 29, c.square_light);
    shade(p, 2, 2, 29, 29, c.square_fill_light, c.square_fill_dark);
    printer(p, c, 4, 11, 24, true);
    // The sheet out at the front.
    fill(p, 9, 24, 22, 28, c.paper);
    outline(p, 9, 24, 22, 28, c.outline);
}

} // namespace

Image printer_icon(TrayPrinter printer, int size, int depth) {
    if (size == 16)
        return tray_printer(printer, depth);
    Image p = transparent(32, 32);
    const Look &c = look_of(depth);
    switch (printer) {
    case TrayPrinter::rainbow_sheet: rainbow_sheet(p, c); break;
    case TrayPrinter::window: window(p, c); break;
    case TrayPrinter::square: square(p, c); break;
    }
    return p;
}

Image printer_information(int size, int depth) {
    if (size == 16)
        return above_printer_16(
            {
                "..kkkkkkkkkkkk..",
                "..kbbbbbbbbbbk..",
                "..kWWWWBBBWWWk..",
                "..kWWWBBWBBWWk..",
                "..kWWWBBBBBWWk..",
                "..kWWWBBWBBWWk..",
                "..kWWWBBWBBWWk..",
                "..kWWWWBBBWWWk..",
            },
            "icon 9");
    const Look &c = look_of(depth);
    const int s = size;
    Image p = transparent(s, s);
    const auto at = [s](double v) { return static_cast<int>(std::lround(v * s / 32.0)); };
    // The window, then the printer below it.
    const int wx0 = at(4), wx1 = at(27), wy0 = at(0), wy1 = at(16);
    fill(p, wx0, wy0, wx1, wy1, c.outline);
    shade(p, wx0 + 1, wy0 + 1, wx1 - 1, wy0 + at(3), c.window_title_light, c.window_title_dark);
    fill(p, wx0 + 1, wy0 + at(3) + 1, wx1 - 1, wy1 - 1, c.window_body);
    // The information sign: a dark blue disc with a white letter i.
    const double cx = (wx0 + wx1) / 2.0, cy = (wy0 + at(3) + 1 + wy1 - 1) / 2.0;
    const double r = 5.0 * s / 32;
    for (int y = wy0; y <= wy1; ++y)
        for (int x = wx0; x <= wx1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                set_pixel(p, x, y, c.sign);
    // The letter: a dot, a gap, then the stem; two columns wide, three from
    // 48 pixels up.
    const int left = static_cast<int>(std::floor(cx)) - (s >= 48 ? 1 : 0);
    const int right = static_cast<int>(std::floor(cx)) + 1;
    const int dot_top = static_cast<int>(std::lround(cy - 0.7 * r));
    const int dot_bottom = dot_top + (s >= 48 ? 2 : 1);
    fill(p, left, dot_top, right, dot_bottom, white);
    fill(p, left, dot_bottom + 2, right, static_cast<int>(std::floor(cy + 0.75 * r)), white);
    printer(p, c, at(2), at(17), s - 2 * at(2), false);
    return p;
}

} // namespace art::icons
