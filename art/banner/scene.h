// The low-ink reminder banner, drawn in layers on one 575 x 120 canvas:
// the ground with its page curl, the hourglass on the curl, the two product
// blocks, and the ink brand with its four figures.
#pragma once

#include <cairo.h>

#include "primitives/image.h"

namespace art::banner {

inline constexpr const char *japanese_family = "Noto Sans CJK JP";

inline constexpr int banner_width = 575, banner_height = 120;

// Colours the description names; the quantiser keeps them exact.
inline constexpr Rgb ground_white = white;
inline constexpr Rgb ground_shade{204, 213, 219}; // the lower right corner
inline constexpr Rgb under_blue{16, 38, 96};      // beneath the peeled page
inline constexpr Rgb tag_red{210, 22, 30};
inline constexpr Rgb number_grey = dark_grey;
inline constexpr Rgb rule_grey{184, 188, 192};
inline constexpr Rgb ink_cyan{0, 160, 224};
inline constexpr Rgb ink_magenta{222, 0, 126};
inline constexpr Rgb ink_yellow{255, 221, 0};
inline constexpr Rgb ink_black{34, 34, 38};

void draw_ground_and_curl(cairo_t *cr);
void draw_hourglass(cairo_t *cr);
// Returns the right edge of the second block.
double draw_product_blocks(cairo_t *cr);
// Returns the left edge of the logotype.
double draw_brand(cairo_t *cr);

// The whole picture, opaque.
Image draw_scene();

} // namespace art::banner
