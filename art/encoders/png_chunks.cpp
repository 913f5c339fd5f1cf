/*
 * Builds a PNG in memory: a PngFile starts with the fixed signature, chunk() appends one framed
 * chunk per call, and the free functions return the data to put in them. Chunks land in call
 * order, so the caller must follow PNG's own order: IHDR first, PLTE before tRNS and IDAT, IEND
 * last.
 */
#include "encoders/png_chunks.h"

#include <zlib.h>

#include "program/fail.h"

namespace art {

PngFile::PngFile() : bytes_{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} {}

void PngFile::chunk(std::string_view type, const Bytes &data) {
    put_be32(bytes_, uint32_t(data.size()));
    // Marks the type field, after the length, because the CRC covers type and data but not the
    // length.
    const size_t start = bytes_.size();
    put_text(bytes_, type);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    put_be32(bytes_, uint32_t(crc32(0, bytes_.data() + start, uInt(bytes_.size() - start))));
}

Bytes ihdr_indexed8(uint32_t width, uint32_t height) {
    Bytes d;
    put_be32(d, width);
    put_be32(d, height);
    d.push_back(8); // bit depth
    d.push_back(3); // indexed colour
    d.push_back(0); // deflate
    d.push_back(0); // adaptive filtering
    d.push_back(0); // no interlace
    return d;
}

Bytes phys_per_metre(uint32_t x, uint32_t y) {
    Bytes d;
    put_be32(d, x);
    put_be32(d, y);
    d.push_back(1); // unit: metre
    return d;
}

Bytes gama(uint32_t gamma_times_100000) {
    Bytes d;
    put_be32(d, gamma_times_100000);
    return d;
}

Bytes iccp(std::string_view profile_name, const Bytes &zlib_profile) {
    Bytes d;
    put_text(d, profile_name);
    d.push_back(0); // name terminator
    d.push_back(0); // compression method: zlib
    d.insert(d.end(), zlib_profile.begin(), zlib_profile.end());
    return d;
}

Bytes chrm(const uint32_t (&chromaticities)[8]) {
    Bytes d;
    for (uint32_t v : chromaticities)
        put_be32(d, v);
    return d;
}

Bytes plte(const Palette &palette, size_t entries) {
    Bytes d;
    for (size_t i = 0; i < entries; ++i) {
        // With 16 colours and 256 entries, entries 16 to 255 become black; palette colours past
        // `entries` are left out.
        const Rgb c = i < palette.size() ? palette[i] : black; // unused entries
        d.insert(d.end(), {c.r, c.g, c.b});
    }
    return d;
}

Bytes trns(size_t entries, size_t transparent) {
    if (transparent >= entries)
        fail("tRNS: transparent entry %zu outside a palette of %zu", transparent, entries);
    Bytes d(entries, 255);
    d[transparent] = 0;
    return d;
}

Bytes unfiltered_scanlines(const IndexedImage &image) {
    Bytes raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        // Each row takes width + 1 bytes, so a 3 x 2 picture gives 8. The row number is widened
        // before multiplying so that the offset is not limited to int.
        raw.insert(raw.end(), image.indices.begin() + ptrdiff_t(y) * image.width,
                   image.indices.begin() + ptrdiff_t(y + 1) * image.width);
    }
    return raw;
}

} // namespace art
