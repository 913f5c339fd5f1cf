// A deterministic palette for a true-colour drawing: fixed colours first,
// the rest by median cut over the drawing's colour histogram, refined by a
// few rounds of nearest-colour averaging. Integer and single-threaded, so
// every machine gets the same palette.
#pragma once

#include "core/image.h"
#include "core/palette.h"

namespace art::banner {

// At most `size` entries, `fixed` among them unchanged (and first).
Palette median_cut(const Image &image, const Palette &fixed, size_t size);

// Each pixel's nearest entry (squared RGB distance, lowest index on ties).
IndexedImage map_nearest(const Image &image, const Palette &palette);

// Drops entries no pixel uses and renumbers the pixels; keeps the order.
void drop_unused(IndexedImage &image, Palette &palette);

} // namespace art::banner
