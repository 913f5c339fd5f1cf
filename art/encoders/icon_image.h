// Icon images in the form an icon resource stores them: a BITMAPINFOHEADER
// whose height counts the colour rows and the mask rows together, the colour
// table, the colour pixels, then the 1-bit AND mask (1 = transparent), both
// bottom row first with rows filled to 4 bytes.
#pragma once

#include "encoders/bmp.h"
#include "encoders/palette.h"
#include "primitives/image.h"

namespace art {

// An encoded image and the figures its group's directory entry repeats.
struct IconImage {
    int width = 0, height = 0, bits = 0;
    Bytes data;
    friend bool operator==(const IconImage &, const IconImage &) = default;
};

// Pictures come in with alpha 0 (transparent) or 255 (opaque) and nothing
// between: a 1-bit mask cannot hold more, so each drawing decides its edge
// itself (see harden()). Transparent pixels are stored black.

// 4 bits, 16-entry table; every opaque colour must be one of its entries.
IconImage icon4(const Image &picture, const Palette &table = standard16());

// 8 bits, 256-entry table. `table` holds the colours the pixels use (at
// most 256, black among them for the transparent pixels); it is filled up
// to 256 entries with black.
IconImage icon8(const Image &picture, const Palette &table);

// 8 bits with a table of the picture's own colours; a shaded drawing with
// more than 256 is reduced by the shared quantiser, keeping `exact` (and
// the transparent pixels' black) as they are. `what` names the picture.
IconImage icon8(const Image &picture, const char *what, const Palette &exact = {});

// 24 bits, no colour table.
IconImage icon24(const Image &picture);

// Every pixel transparent.
Image transparent(int width, int height);

// Makes an anti-aliased drawing fit a 1-bit mask: pixels at least half
// covered become opaque in their own (un-premultiplied) colour, the rest
// transparent black.
void harden(Image &picture);

// The picture as the encoders store it: transparent pixels black.
Image stored(const Image &picture);

} // namespace art
