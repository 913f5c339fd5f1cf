// Device-independent bitmaps, byte-exact: a 40-byte BITMAPINFOHEADER, the
// colour table, then the pixels, rows bottom first. A BITMAP resource stores
// exactly this; a .bmp file adds the 14-byte file header in front.
#pragma once

#include <cstdint>

#include "encoders/bytes.h"
#include "encoders/palette.h"
#include "primitives/image.h"

namespace art {

// 1, 4 or 8 bits per pixel, uncompressed. The colour table holds exactly
// `table` (its size is written as the colours-used count unless it is the
// full 2^bits, which is written as 0).
Bytes indexed_dib(const IndexedImage &image, int bits, const Palette &table);

// 24 or 32 bits per pixel, uncompressed, no colour table. 32-bit pixels
// carry the alpha of the image.
Bytes truecolour_dib(const Image &image, int bits);

// A 4-bit run-length encoded bitmap: `stream` is the encoded data; the
// header's image size is its length.
Bytes rle4_dib(int width, int height, const Palette &table, const Bytes &stream);

// A .bmp file: the file header (offset of the pixels right after the
// colour table), then the DIB.
Bytes bmp_file(const Bytes &dib);

// The pieces of the DIBs above, for formats built on them (icon images).
constexpr uint32_t BI_RGB = 0, BI_RLE4 = 2;

// A BITMAPINFOHEADER; `height` positive (rows bottom first), pixels per
// metre unset and every colour important.
void put_info_header(Bytes &out, int width, int height, int bits, uint32_t compression,
                     uint32_t image_size, uint32_t colours_used);

// Colour table entries: blue, green, red, 0.
void put_colour_table(Bytes &out, const Palette &table);

// Uncompressed pixel rows, bottom first, each filled to 4 bytes: indices at
// 1, 4 or 8 bits (leftmost pixel in the high bits), true colour at 24
// (blue, green, red) or 32 bits (blue, green, red, alpha).
Bytes indexed_rows(const IndexedImage &image, int bits);
Bytes truecolour_rows(const Image &image, int bits);

} // namespace art
