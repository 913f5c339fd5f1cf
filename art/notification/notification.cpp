// Notification-area pictures: the lower right corner of a desktop, a blue
// area above a taskbar whose right end boxes the notification area, holding
// a loudspeaker and, in 501 to 503, one of the tray printers to its right.
// Flat colours, drawn pixel by pixel: the inserts must stay exact.
#include <optional>
#include <string>

#include "encoders/bmp.h"
#include "encoders/quantise.h"
#include "icons/tray_printers.h"
#include "primitives/letters.h"
#include "primitives/whole_pixels.h"
#include "program/fail.h"
#include "program/registry.h"

namespace art {
namespace {

constexpr int width = 105, height = 77;
constexpr Rgb desktop{48, 111, 160}, taskbar{208, 207, 192};
constexpr Rgb taskbar_light{240, 239, 230}, shadow = dark_grey, window_blue = dark_blue;
constexpr int taskbar_top = 49;
constexpr int box_top = 53, box_bottom = 74, box_right = 102;
constexpr int icon_y = 56, printer_x = 83;

struct TrayPicture {
    int number;
    int bits;
    int colours;                              // table entries, every one used
    std::optional<icons::TrayPrinter> printer; // none: the loudspeaker alone
};

const TrayPicture pictures[] = {
    {500, 4, 11, std::nullopt},
    {501, 8, 26, icons::TrayPrinter::rainbow_sheet},
    {502, 8, 22, icons::TrayPrinter::window},
    {503, 8, 30, icons::TrayPrinter::square},
};

// The loudspeaker every notification-area picture shows, 16 x 16.
Image tray_loudspeaker() {
    return from_letters(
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
            ".kOyyyk..s..s...",
            ".kkkOyk.s...s...",
            "....kOk....s....",
            ".....kk...s.....",
            "......k.........",
            "................",
            "................",
        },
        "tray loudspeaker", {{'L', {255, 255, 176}}, {'O', {176, 160, 0}}, {'s', grey(64)}});
}

// A raised (lit top left) or sunken (lit bottom right) 1-pixel frame.
void bevel(Image &image, int x0, int y0, int x1, int y1, Rgb top_left, Rgb bottom_right) {
    fill(image, x0, y0, x1, y0, top_left);
    fill(image, x0, y0, x0, y1, top_left);
    fill(image, x0, y1, x1, y1, bottom_right);
    fill(image, x1, y0, x1, y1, bottom_right);
}

// The button of a running program, cut off by the left edge: a small
// window icon and a line of caption.
void taskbar_button(Image &image) {
    const int x0 = -4, x1 = 44, y0 = box_top, y1 = box_bottom;
    bevel(image, x0, y0, x1, y1, white, black);
    fill(image, x0 + 1, y1 - 1, x1 - 1, y1 - 1, shadow);
    fill(image, x1 - 1, y0 + 1, x1 - 1, y1 - 1, shadow);
    const int ix = 4, iy = 58;
    fill(image, ix, iy, ix + 11, iy + 9, black);
    fill(image, ix + 1, iy + 1, ix + 10, iy + 2, window_blue);
    fill(image, ix + 1, iy + 3, ix + 10, iy + 8, white);
    for (int x = 19; x <= 40; x += 4)
        fill(image, x, 63, x + 2, 64, black);
}

Image draw(const TrayPicture &p) {
    Image image(width, height, opaque(desktop));
    fill(image, 0, taskbar_top, width - 1, height - 1, taskbar);
    fill(image, 0, taskbar_top, width - 1, taskbar_top, taskbar_light);
    fill(image, 0, taskbar_top + 1, width - 1, taskbar_top + 1, white);
    taskbar_button(image);
    const int box_left = p.printer ? 58 : 78;
    bevel(image, box_left, box_top, box_right, box_bottom, shadow, white);
    paste(image, tray_loudspeaker(), p.printer ? 63 : printer_x, icon_y);
    if (p.printer)
        paste(image, icons::tray_printer(*p.printer, 8), printer_x, icon_y);
    return image;
}

void draw_notification(Output &out) {
    for (const auto &p : pictures) {
        const std::string name = std::to_string(p.number);
        const Image image = draw(p);
        // Every colour is drawn on purpose and kept: a count that is off
        // is a drawing to fix, never colours to merge.
        const int drawn = static_cast<int>(colours_of(image).size());
        if (drawn != p.colours)
            fail("%s: drawn with %d colours, expected %d", name.c_str(), drawn, p.colours);
        const QuantiseRequest request{.colours = p.colours, .table_size = p.colours, .fixed = {desktop, taskbar}};
        const Quantised q = quantise(image, request, name);
        out.bitmap(p.number, indexed_dib(q.image, p.bits, q.table));
    }
}

} // namespace

ART_FAMILY(notification, "notification-area pictures: 105 x 77, own colour tables, every entry used",
           draw_notification);

} // namespace art
