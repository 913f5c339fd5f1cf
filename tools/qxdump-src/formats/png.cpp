/*
 * Builds the whole PNG in one buffer: signature, IHDR, a single IDAT and IEND. A chunk's length
 * comes before its data, so the IDAT's size is worked out first and its stored blocks are then
 * written straight into the file. Adler-32 runs along with the filtered rows, and the chunk's CRC
 * is taken once all of it is in place.
 */
#include "formats/png.h"

#include <algorithm>

#include <zlib.h>

namespace qxdump {

namespace {

void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length before them.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(
                    crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

// The file is made in place, its size known first: a picture at the limit
// is held twice (its pixels and the file), not four times.
std::vector<uint8_t> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba) {
    const size_t stride = 1 + static_cast<size_t>(width) * 4; // filter type None, then the row
    const size_t rawSize = stride * height;
    // A stored block's length has 16 bits, so 65536 raw bytes take two blocks. No bytes at all
    // still take one, as the stream needs a final block.
    const size_t blocks = rawSize ? (rawSize + 65534) / 65535 : 1;
    // The zlib header, five bytes of header for each block, the rows and the Adler-32: a 100 by
    // 100 picture has 40100 raw bytes in one block, so 40111.
    const size_t zSize = 2 + 5 * blocks + rawSize + 4;

    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no filter, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, IHDR, the IDAT's length, type and CRC around its data, and IEND; growing the
    // vector later would hold the file twice.
    png.reserve(8 + 25 + 12 + zSize + 12);
    chunk(png, "IHDR", header);
    put32(png, static_cast<uint32_t>(zSize));
    const size_t idat = png.size();
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x01}); // deflate, 32 KiB window
    uint32_t adler = 1;
    size_t at = 0; // in the filtered rows
    do {
        const size_t length = std::min<size_t>(65535, rawSize - at);
        png.push_back(at + length == rawSize ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        // Length and complement are little-endian, unlike the chunk fields.
        png.push_back(static_cast<uint8_t>(length));
        png.push_back(static_cast<uint8_t>(length >> 8));
        png.push_back(static_cast<uint8_t>(~length));
        png.push_back(static_cast<uint8_t>(~length >> 8));
        // A block may end in mid-row, so row and column are worked out anew from the position. At
        // width 2 a row takes 9 bytes: position 12 is row 1, column 3, which is byte 10 of the
        // pixels, the filter byte being left out.
        for (size_t end = at + length; at < end;) {
            const size_t y = at / stride, x = at % stride;
            const size_t start = png.size();
            if (x == 0) {
                png.push_back(0);
                ++at;
            } else {
                const size_t n = std::min(stride - x, end - at);
                const uint8_t *row = rgba.data() + y * (stride - 1) + (x - 1);
                png.insert(png.end(), row, row + n);
                at += n;
            }
            adler = static_cast<uint32_t>(
                adler32(adler, png.data() + start, static_cast<uInt>(png.size() - start)));
        }
    } while (at < rawSize);
    put32(png, adler);
    put32(png, static_cast<uint32_t>(
                   crc32(0, png.data() + idat, static_cast<uInt>(png.size() - idat))));
    chunk(png, "IEND", {});
    return png;
}

} // namespace qxdump
