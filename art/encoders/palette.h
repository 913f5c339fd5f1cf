// Colour tables and the exact mapping of a drawing onto one.
#pragma once

#include <string>
#include <vector>

#include "primitives/image.h"

namespace art {

using Palette = std::vector<Rgb>;

// The standard 16-colour table, in its fixed order.
const Palette &standard16();

// Maps every pixel to the palette entry of exactly its colour. A pixel
// whose colour is not in the palette stops the run, naming the picture and
// the pixel: a drawing may not silently use a colour its format cannot hold.
IndexedImage index_exact(const Image &image, const Palette &palette, const std::string &what);

// The distinct colours a picture uses, in first-seen order (rows top first).
Palette colours_of(const Image &image);

// Number of distinct indices used.
int used_entries(const IndexedImage &image);

} // namespace art
