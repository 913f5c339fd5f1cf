// Lettering for the single pictures: one line of text in DejaVu Sans Bold,
// centred on a point, after checking that fontconfig gives that very font.
#pragma once

#include <cairo.h>

#include "primitives/image.h"

namespace art::singles {

// `pixels` is the font size in pixels; (cx, cy) the centre of the text's
// ink, so a digit sits in the middle of its circle whatever its shape.
void centred_text(cairo_t *cr, const char *text, double pixels, double cx, double cy, Rgb colour);

} // namespace art::singles
