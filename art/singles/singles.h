// The single pictures: 400 (check boxes), 595 and 17540 (the wordmark) and
// 30500 (the instruction strip).
#pragma once

#include "encoders/palette.h"
#include "primitives/image.h"
#include "primitives/text.h"

namespace art::singles {

// The lettering of the wordmark and the strip, DejaVu Sans Bold `pixels`
// high; they centre it on whole pixels. Stops the run unless fontconfig
// gives that very font.
Font lettering(double pixels);

Image draw_check_boxes();

constexpr int wordmark_colours = 15;
Palette wordmark_ramp(); // white to dark blue in 15 steps
Image draw_wordmark();

constexpr int strip_width = 418, strip_height = 102;
extern const Rgb divider_columns[6]; // left to right: light edge first, shadow last
Image draw_instruction_strip();

} // namespace art::singles
