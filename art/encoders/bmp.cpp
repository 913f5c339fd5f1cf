/*
 * Builds bitmaps as byte vectors. The DIB builders get their pixel bytes first, because the header
 * in front of them records their length; header, colour table and pixels are then appended in that
 * order. bmp_file() goes the other way and reads depth and colour count back out of a finished DIB
 * to work out where its pixels begin.
 */
#include "encoders/bmp.h"

#include "program/fail.h"

namespace art {

namespace {

// Bytes in a row of `width` pixels at `bits` per pixel, filled to 4 bytes.
size_t row_stride(int width, int bits) { return ((size_t(width) * bits + 31) / 32) * 4; }

} // namespace

// The field order is fixed: bmp_file() finds the depth at byte 14 and the colour count at byte 32
// of what is appended here.
void put_info_header(Bytes &out, int width, int height, int bits, uint32_t compression,
                     uint32_t image_size, uint32_t colours_used) {
    put_le32(out, 40);
    put_le32(out, static_cast<uint32_t>(width));
    put_le32(out, static_cast<uint32_t>(height)); // positive: bottom row first
    put_le16(out, 1);
    put_le16(out, static_cast<uint32_t>(bits));
    put_le32(out, compression);
    put_le32(out, image_size);
    put_le32(out, 0); // pixels per metre: unset, as resource bitmaps have them
    put_le32(out, 0);
    put_le32(out, colours_used);
    put_le32(out, 0); // colours important: all
}

void put_colour_table(Bytes &out, const Palette &table) {
    for (const auto &c : table) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

Bytes indexed_rows(const IndexedImage &image, int bits) {
    if (bits != 1 && bits != 4 && bits != 8)
        fail("indexed bitmaps have 1, 4 or 8 bits per pixel");
    const size_t stride = row_stride(image.width, bits);
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const size_t bit = size_t(x) * bits;
            // At 4 bits, pixel 2 starts at bit 8 and is shifted left by 4, pixel 3 starts at bit
            // 12 and is not shifted, so both share byte 1. The OR needs a row that starts as
            // zeros, and an index must be below 2^bits to stay inside its own field.
            row[bit / 8] |= static_cast<uint8_t>(image.at(x, y) << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes truecolour_rows(const Image &image, int bits) {
    if (bits != 24 && bits != 32)
        fail("true-colour bitmaps have 24 or 32 bits per pixel");
    const size_t stride = row_stride(image.width, bits);
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < image.width; ++x) {
            const Rgba &p = image.at(x, y);
            row.push_back(p.b);
            row.push_back(p.g);
            row.push_back(p.r);
            if (bits == 32)
                row.push_back(p.a);
        }
        // Three 24-bit pixels make 9 bytes and the stride is 12, so three zero bytes are added.
        row.resize(stride, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes indexed_dib(const IndexedImage &image, int bits, const Palette &table) {
    const Bytes rows = indexed_rows(image, bits);
    const size_t full = size_t(1) << bits;
    if (table.empty() || table.size() > full)
        fail("colour table larger than the depth allows");
    // With a table of 5 entries at 4 bits, indices 5 to 15 fit the depth but have no colour.
    for (const uint8_t index : image.indices)
        if (index >= table.size())
            fail("pixel index outside the colour table");
    Bytes out;
    put_info_header(out, image.width, image.height, bits, BI_RGB, static_cast<uint32_t>(rows.size()),
                    table.size() == full ? 0 : static_cast<uint32_t>(table.size()));
    put_colour_table(out, table);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

Bytes truecolour_dib(const Image &image, int bits) {
    const Bytes rows = truecolour_rows(image, bits);
    Bytes out;
    put_info_header(out, image.width, image.height, bits, BI_RGB, static_cast<uint32_t>(rows.size()), 0);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The stream is copied without being decoded, so the caller must make it agree with the width,
// height and table.
Bytes rle4_dib(int width, int height, const Palette &table, const Bytes &stream) {
    if (table.empty() || table.size() > 16)
        fail("RLE4 bitmaps have at most 16 colours");
    Bytes out;
    put_info_header(out, width, height, 4, BI_RLE4, static_cast<uint32_t>(stream.size()),
                    table.size() == 16 ? 0 : static_cast<uint32_t>(table.size()));
    put_colour_table(out, table);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

Bytes bmp_file(const Bytes &dib) {
    // The pixels follow the colour table directly: windres ignores the
    // offset field and relies on that.
    uint32_t colours = dib[32] | dib[33] << 8 | dib[34] << 16 | uint32_t(dib[35]) << 24;
    const uint32_t bits = dib[14] | dib[15] << 8;
    // A count of 0 means a full table only up to 8 bits; above that there is no table. A full
    // 4-bit table gives 16 colours and an offset of 14 + 40 + 64 = 118, a 24-bit DIB an offset of
    // 54.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    Bytes file = {'B', 'M'};
    put_le32(file, static_cast<uint32_t>(14 + dib.size()));
    put_le32(file, 0);
    put_le32(file, 14 + 40 + 4 * colours);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

} // namespace art
