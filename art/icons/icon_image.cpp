/*
 * Packs a picture into the bytes of an icon image: header, colour table, colour rows and a 1-bit
 * mask. The 4-bit and 8-bit entry points settle a colour table and go through indexed, while
 * icon24 packs its own rows; both routes end in assemble. Pixels must be fully opaque or fully
 * transparent: harden makes them so, and check_alpha ends the run if they are not.
 */
#include "icons/icon_image.h"

#include "core/quantise.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace art::icons {

namespace {

[[noreturn]] void fail(const std::string &message) {
    std::fprintf(stderr, "qxart: icons: %s\n", message.c_str());
    std::exit(4);
}

// Bytes in a row, rounded up to whole 32-bit words: 45 pixels at 1 bit give (45 + 31) / 32 = 2
// words, so 8 bytes.
size_t stride(int width, int bits) { return ((size_t(width) * bits + 31) / 32) * 4; }

void check_alpha(const Image &picture) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t a = picture.at(x, y).a;
            if (a != 0 && a != 255)
                fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of a " +
                     std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                     " picture is neither opaque nor transparent");
        }
}

// Header, then colour rows (already packed by the caller), then the mask.
IconImage assemble(const Image &picture, int bits, const Palette &table, const Bytes &rows) {
    const size_t mask_stride = stride(picture.width, 1);
    Bytes mask;
    for (int y = picture.height - 1; y >= 0; --y) {
        // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets 0x80
        // >> 2 = 0x20 in byte 1.
        Bytes row(mask_stride, 0);
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y).a == 0)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        mask.insert(mask.end(), row.begin(), row.end());
    }
    IconImage image{picture.width, picture.height, bits, {}};
    Bytes &out = image.data;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(picture.width));
    put32(out, static_cast<uint32_t>(2 * picture.height)); // colour rows and mask rows
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0); // BI_RGB
    put32(out, static_cast<uint32_t>(rows.size() + mask.size()));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0); // colours used: the full table
    put32(out, 0);
    for (const Rgb &c : table) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    out.insert(out.end(), rows.begin(), rows.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return image;
}

IconImage indexed(const Image &picture, int bits, const Palette &table) {
    check_alpha(picture);
    // Transparent pixels are looked up as black, whatever colour they carried.
    const IndexedImage pixels = index_exact(stored(picture), table, "icon image");
    Bytes rows;
    const size_t row_bytes = stride(picture.width, bits);
    // Bottom row first, as a bitmap with a positive height is stored.
    for (int y = picture.height - 1; y >= 0; --y) {
        Bytes row(row_bytes, 0);
        for (int x = 0; x < picture.width; ++x) {
            // At 4 bits the left pixel of a pair takes the high half: x = 2 shifts by 4 in byte 1,
            // x = 3 by 0. At 8 bits the shift is always 0.
            const size_t bit = size_t(x) * bits;
            row[bit / 8] |= static_cast<uint8_t>(pixels.at(x, y) << (8 - bits - bit % 8));
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return assemble(picture, bits, table, rows);
}

} // namespace

// Icons are classically drawn by ANDing the mask and XORing the colours, so a transparent pixel
// must be black or it would tint the background.
Image stored(const Image &picture) {
    Image result = picture;
    for (Rgba &p : result.pixels)
        if (p.a == 0)
            p = {0, 0, 0, 0};
    return result;
}

Image transparent(int width, int height) { return Image(width, height, {0, 0, 0, 0}); }

void harden(Image &picture) {
    for (Rgba &p : picture.pixels)
        p = p.a >= 128 ? Rgba{p.r, p.g, p.b, 255} : Rgba{0, 0, 0, 0};
}

IconImage icon4(const Image &picture, const Palette &table) {
    // The header's zero colour count promises a full table; a shorter one would make readers take
    // pixel rows for colours.
    if (table.size() != 16)
        fail("4-bit icon images store 16 colour-table entries");
    return indexed(picture, 4, table);
}

IconImage icon8(const Image &picture, const Palette &table) {
    if (table.size() > 256)
        fail("an 8-bit table holds at most 256 entries");
    Palette full = table;
    // Padding at the end leaves the indices of the given colours unchanged.
    full.resize(256, black);
    return indexed(picture, 8, full);
}

IconImage icon8(const Image &picture, const char *what, const Palette &exact) {
    check_alpha(picture);
    const Image colours = stored(picture);
    const Palette own = colours_of(colours);
    // With few enough colours nothing is reduced, and `exact` plays no part.
    if (own.size() <= 256)
        return icon8(picture, own);
    // Black is kept exact for the transparent pixels; a kept colour that no
    // pixel uses still takes a table entry.
    QuantiseSpec spec;
    spec.fixed = {black};
    for (const Rgb &c : exact)
        if (c != black)
            spec.fixed.push_back(c);
    const std::set<Rgb> present(own.begin(), own.end());
    int unused = 0;
    for (const Rgb &c : spec.fixed)
        unused += present.count(c) == 0;
    // If one of the fixed colours is absent from the picture, 255 colours are asked for, leaving
    // room for its entry.
    spec.colours = 256 - unused;
    const Quantised reduced = quantise(colours, spec, what);
    Image result = reduced.picture();
    // The mask is built from alpha, so the original's is put back, pixel for pixel.
    for (size_t i = 0; i < result.pixels.size(); ++i)
        result.pixels[i].a = picture.pixels[i].a;
    return icon8(result, reduced.table);
}

IconImage icon24(const Image &picture) {
    check_alpha(picture);
    const Image colours = stored(picture);
    Bytes rows;
    const size_t row_bytes = stride(picture.width, 24);
    for (int y = picture.height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < picture.width; ++x) {
            const Rgba &p = colours.at(x, y);
            row.push_back(p.b);
            row.push_back(p.g);
            row.push_back(p.r);
        }
        // 45 pixels fill 135 bytes and are padded to 136.
        row.resize(row_bytes, 0);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return assemble(picture, 24, {}, rows);
}

} // namespace art::icons
