// Checks that several picture tests make the same way on a bitmap resource:
// the stored header of an uncompressed bitmap, its standard 16-colour table,
// the picture GDI loads and its corners. Each failure names the resource.
#pragma once

#include "qxtest.h"
#include "bitmaps.h"

#include <utility>

namespace qxtest {

// One row of a picture test's table: what a bitmap resource must show. A
// test with figures of its own adds them in a type of its own, derived
// from this one (`struct Picture : qxtest::Figures { Key key; };`), and
// writes each row flat: {id, width, height, bits, table, used, key}.
struct Figures {
    int id;
    int width, height, bits;
    unsigned table; // colour-table entries stored; 0 for none
    unsigned used;  // distinct colours the pixels use
};

// The header read (size as stored, bottom-up), one plane at the expected
// depth, no compression, the colour table's length, and a resource that ends
// where the pixel rows do. Gives the header for further checks; it is not
// valid if it could not be read.
inline StoredDib check_stored_uncompressed(HMODULE module, const Figures &f) {
    const int id = f.id;
    const StoredDib dib = stored_dib(module, id);
    if (!ok(dib.valid, "%d: no bitmap resource in language 1033, or its header is unreadable", id))
        return dib;
    ok(dib.width == f.width && dib.height == f.height, "%d: stored %dx%d, expected %dx%d (bottom-up)", id,
       dib.width, dib.height, f.width, f.height);
    ok(dib.planes == 1 && dib.bits == f.bits, "%d: %u planes, %u bits, expected 1 plane, %d bits", id,
       dib.planes, dib.bits, f.bits);
    ok(dib.compression == 0, "%d: compression %u, expected 0", id, dib.compression);
    ok(dib.table.size() == f.table, "%d: %u colour-table entries stored, expected %u", id,
       static_cast<unsigned>(dib.table.size()), f.table);
    const uint32_t pixels = uncompressed_bytes(f.width, f.height, f.bits);
    ok(dib.resource_size == dib.pixel_offset + pixels, "%d: resource of %u bytes, expected %u + %u", id,
       dib.resource_size, dib.pixel_offset, pixels);
    return dib;
}

// The header's image size may be left 0 for uncompressed pixels.
inline void check_image_size(const StoredDib &dib, const Figures &f) {
    const uint32_t pixels = uncompressed_bytes(f.width, f.height, f.bits);
    ok(dib.image_size == 0 || dib.image_size == pixels, "%d: image size %u, expected 0 or %u", f.id,
       dib.image_size, pixels);
}

// Every stored entry, up to 16, against the standard 16-colour table.
inline void check_standard16_table(const StoredDib &dib, int id) {
    for (size_t i = 0; i < dib.table.size() && i < 16; ++i)
        ok(dib.table[i] == standard16[i], "%d: colour-table entry %u is %06X, expected %06X", id,
           static_cast<unsigned>(i), dib.table[i], standard16[i]);
}

// The picture GDI loads, at the expected size and with the expected number
// of distinct colours. Gives the picture; it is not valid unless it loaded
// at that size.
inline LoadedBitmap check_loaded(HMODULE module, const Figures &f) {
    LoadedBitmap p = load_bitmap(module, f.id);
    if (!ok(p.valid && p.width == f.width && p.height == f.height, "%d: GDI loaded %dx%d, expected %dx%d",
            f.id, p.width, p.height, f.width, f.height)) {
        p.valid = false;
        return p;
    }
    const auto colours = colours_of(p).size();
    ok(colours == f.used, "%d: %u colours used, expected %u", f.id, static_cast<unsigned>(colours), f.used);
    return p;
}

// All four corner pixels in one colour.
inline void check_corners(const LoadedBitmap &p, int id, Colour expected) {
    const int right = p.width - 1, bottom = p.height - 1;
    for (const auto &[x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
        ok(p.at(x, y) == expected, "%d: corner (%d, %d) is %06X, expected %06X", id, x, y, p.at(x, y), expected);
}

} // namespace qxtest
