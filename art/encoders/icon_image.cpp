/*
 * Encodes pictures as icon images at 4, 8 or 24 bits. Each path checks that alpha is two-valued,
 * blackens the transparent pixels, packs the colour rows and hands them to assemble(), which
 * derives the mask from the alpha and joins the parts. Pictures with soft edges have to go through
 * harden() first.
 */
#include "encoders/icon_image.h"

#include <set>

#include "encoders/quantise.h"
#include "program/fail.h"

namespace art {

namespace {

void check_alpha(const Image &picture) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t a = picture.at(x, y).a;
            if (a != 0 && a != 255)
                fail("icons: pixel (%d, %d) of a %d x %d picture is neither opaque nor transparent", x, y,
                     picture.width, picture.height);
        }
}

// Header, then colour rows (already packed by the caller), then the mask.
IconImage assemble(const Image &picture, int bits, const Palette &table, const Bytes &rows) {
    IndexedImage and_mask(picture.width, picture.height); // 1 = transparent
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        and_mask.indices[i] = picture.pixels[i].a == 0;
    // A 32 x 32 mask takes 4 bytes a row, 128 in all. With 512 bytes of 4-bit colour rows the
    // image size becomes 640 and the header height 64.
    const Bytes mask = indexed_rows(and_mask, 1);
    IconImage image{picture.width, picture.height, bits, {}};
    Bytes &out = image.data;
    // The height counts the colour rows and the mask rows; colours used 0:
    // the full table.
    put_info_header(out, picture.width, 2 * picture.height, bits, BI_RGB,
                    static_cast<uint32_t>(rows.size() + mask.size()), 0);
    put_colour_table(out, table);
    out.insert(out.end(), rows.begin(), rows.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return image;
}

// Transparent pixels are looked up as black, so a picture that has them needs black in the table
// even if no opaque pixel uses it.
IconImage indexed(const Image &picture, int bits, const Palette &table) {
    check_alpha(picture);
    const IndexedImage pixels = index_exact(stored(picture), table, "icon image");
    return assemble(picture, bits, table, indexed_rows(pixels, bits));
}

} // namespace

Image stored(const Image &picture) {
    Image result = picture;
    for (Rgba &p : result.pixels)
        if (p.a == 0)
            p = transparent_pixel;
    return result;
}

Image transparent(int width, int height) { return Image(width, height, transparent_pixel); }

void harden(Image &picture) {
    // Alpha 128 becomes opaque and 127 transparent, which leaves only the two values check_alpha()
    // accepts.
    for (Rgba &p : picture.pixels)
        p = p.a >= 128 ? opaque(p.rgb()) : transparent_pixel;
}

IconImage icon4(const Image &picture, const Palette &table) {
    // assemble() writes 0 colours used, which promises a full table; a shorter one would put pixel
    // rows where entries are expected.
    if (table.size() != 16)
        fail("icons: 4-bit icon images store 16 colour-table entries");
    return indexed(picture, 4, table);
}

IconImage icon8(const Image &picture, const Palette &table) {
    if (table.size() > 256)
        fail("icons: an 8-bit table holds at most 256 entries");
    Palette full = table;
    // The padding goes at the end, and index_exact() prefers the first of equal entries, so a
    // black already in the table keeps its index.
    full.resize(256, black);
    return indexed(picture, 8, full);
}

IconImage icon8(const Image &picture, const char *what, const Palette &exact) {
    check_alpha(picture);
    const Image colours = stored(picture);
    const Palette own = colours_of(colours);
    // Up to 256 colours nothing is reduced, and `exact` plays no part.
    if (own.size() <= 256)
        return icon8(picture, own);
    // Black is kept exact for the transparent pixels; a kept colour that no
    // pixel uses still takes a table entry.
    QuantiseRequest request;
    request.fixed = {black};
    for (const Rgb &c : exact)
        if (c != black)
            request.fixed.push_back(c);
    const std::set<Rgb> present(own.begin(), own.end());
    int unused = 0;
    for (const Rgb &c : request.fixed)
        unused += present.count(c) == 0;
    // If black and three other colours are fixed and one of the four is absent from the picture,
    // the request is for 255 colours.
    request.colours = 256 - unused;
    const Quantised reduced = quantise(colours, request, what);
    Image result = reduced.picture();
    // The mask is built from alpha, so the original values are put back on the reduced picture
    // before it is encoded.
    for (size_t i = 0; i < result.pixels.size(); ++i)
        result.pixels[i].a = picture.pixels[i].a;
    return icon8(result, reduced.table);
}

IconImage icon24(const Image &picture) {
    check_alpha(picture);
    return assemble(picture, 24, {}, truecolour_rows(stored(picture), 24));
}

} // namespace art
