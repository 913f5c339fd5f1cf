/*
 * Validates a PNG from signature to pixel data and returns the first fault as text, or an empty
 * string. One pass over the chunks checks lengths, CRCs and order, fills PngFacts and joins the
 * IDAT data. Only then is the size of the unpacked frame worked out from IHDR, held against the
 * limits, and the data inflated and compared with it. PngFacts is filled along the way, so after a
 * fault it may hold values that were refused.
 */
#include "formats/validate.h"

#include <cstring>

#include <zlib.h>

#include "common/text.h"
#include "formats/inflate.h"

namespace qxdump {

namespace {

const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Also guards frame_bytes, which uses the colour type as an array index: types above 6 end here as
// false.
bool valid_depth(uint8_t type, uint8_t depth) {
    switch (type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    }
    return false;
}

// Bytes of filtered data a frame needs: each row a filter byte and its
// pixels, for each of the seven passes of an interlaced picture.
uint64_t frame_bytes(const PngFacts &f) {
    // Samples per pixel by colour type. The zeros stand at 1 and 5, which valid_depth refuses.
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t bitsPerPixel = uint64_t(channels[f.colorType]) * f.bitDepth;
    // Each row is rounded up to whole bytes after its filter byte: 3x2 at 24 bits gives 2 * (1 +
    // 9) = 20. An empty pass has no rows and so no filter bytes either.
    auto rows = [&](uint64_t w, uint64_t h) {
        return w && h ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0;
    };
    if (!f.interlace)
        return rows(f.width, f.height);
    // Start and step of each Adam7 pass. The sum below rounds up the count of columns or rows a
    // pass touches: at width 5, pass 1 has (5 + 8 - 1 - 4) / 8 = 1 column, at width 4 it has none.
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total +=
            rows((f.width + dx[p] - 1 - x0[p]) / dx[p], (f.height + dy[p] - 1 - y0[p]) / dy[p]);
    return total;
}

} // namespace

// Any one of three marks is enough, so an image with a damaged signature is still taken for a PNG
// and validate_png can report what the signature reads.
bool is_png(const Bytes &bytes) {
    return (bytes.size >= 8 && std::memcmp(bytes.data, signature, 8) == 0) ||
           (bytes.size >= 4 && std::memcmp(bytes.data + 1, "PNG", 3) == 0) ||
           (bytes.size >= 16 && std::memcmp(bytes.data + 12, "IHDR", 4) == 0);
}

std::string validate_png(const Bytes &b, PngFacts &facts) {
    if (b.size < 8 || std::memcmp(b.data, signature, 8) != 0) {
        std::string got;
        // substr(2) drops the prefix of hex(), so the bytes read like the expected list in the
        // message.
        for (size_t i = 0; i < 8 && i < b.size; ++i)
            got += (i ? " " : "") + hex(b.data[i], 2).substr(2);
        return "the PNG signature reads " + got + ", expected 89 50 4E 47 0D 0A 1A 0A";
    }
    size_t at = 8;
    int index = 0;
    bool header = false, palette = false, ended = false, dataDone = false;
    std::vector<uint8_t> compressed;
    while (at < b.size && !ended) {
        // 12 bytes are the least a chunk takes: length, name and CRC of 4 each. This also keeps
        // the subtraction of 12 below from wrapping.
        if (b.size - at < 12)
            return "chunk " + decimal(index) + " is cut short after " +
                   decimal(static_cast<int64_t>(b.size - at)) + " bytes";
        const uint32_t length = be32(b.data + at);
        const std::string name(reinterpret_cast<const char *>(b.data + at + 4), 4);
        const std::string shown = shown_ansi(name);
        if (length > 0x7FFFFFFFu || length > b.size - at - 12)
            return "chunk " + shown + " claims " + decimal(length) + " bytes, " +
                   decimal(static_cast<int64_t>(b.size - at - 12)) + " remain";
        const uint8_t *data = b.data + at + 8;
        const uint32_t stored = be32(data + length);
        // The CRC covers the name and the data but not the length field, hence the start at + 4
        // and the size length + 4.
        const uint32_t computed = static_cast<uint32_t>(crc32(0, b.data + at + 4, length + 4));
        if (stored != computed)
            return "chunk " + shown + ": CRC " + hex(stored, 8) + ", computed " + hex(computed, 8);
        // The cap limits only what is recorded; chunks beyond it are still checked.
        if (facts.chunks.size() < mostPngChunks)
            facts.chunks.push_back({name, length, stored});
        if (index == 0 && name != "IHDR")
            return "the first chunk is " + shown + ", not IHDR";
        if (name == "IHDR") {
            if (index != 0)
                return "a second IHDR";
            if (length != 13)
                return "IHDR of " + decimal(length) + " bytes, expected 13";
            facts.width = be32(data);
            facts.height = be32(data + 4);
            facts.bitDepth = data[8];
            facts.colorType = data[9];
            facts.interlace = data[12];
            if (facts.width == 0 || facts.height == 0 || facts.width > 0x7FFFFFFFu ||
                facts.height > 0x7FFFFFFFu)
                return "IHDR claims a " + decimal(facts.width) + "x" + decimal(facts.height) +
                       " frame";
            if (!valid_depth(facts.colorType, facts.bitDepth))
                return "IHDR: colour type " + decimal(facts.colorType) + " with bit depth " +
                       decimal(facts.bitDepth);
            if (data[10] != 0 || data[11] != 0 || data[12] > 1)
                return "IHDR: compression " + decimal(data[10]) + ", filter " + decimal(data[11]) +
                       ", interlace " + decimal(data[12]);
            header = true;
        } else if (name == "PLTE") {
            // Entries are 3 bytes each, 256 at most.
            if (length % 3 || length == 0 || length > 768)
                return "PLTE of " + decimal(length) + " bytes";
            palette = true;
        } else if (name == "IDAT") {
            if (dataDone)
                return "IDAT chunks are not consecutive";
            // The zlib stream may be split between IDAT chunks at any byte, so it is joined before
            // anything in it is read.
            compressed.insert(compressed.end(), data, data + length);
        } else if (name == "IEND") {
            if (length)
                return "IEND of " + decimal(length) + " bytes";
            ended = true;
        }
        // Once data has been gathered, any other chunk closes it, and a later IDAT is a fault.
        if (name != "IDAT" && !compressed.empty())
            dataDone = true;
        at += 12 + length;
        ++index;
    }
    // Reached without a header only if nothing follows the signature, since a first chunk other
    // than IHDR has already returned.
    if (!header)
        return "no IHDR";
    if (!ended)
        return "no IEND chunk (the file is cut short)";
    if (at != b.size)
        return decimal(static_cast<int64_t>(b.size - at)) + " bytes after IEND";
    if (facts.colorType == 3 && !palette)
        return "a palette picture without PLTE";
    if (compressed.empty())
        return "no IDAT";
    const uint64_t need = frame_bytes(facts);
    // The size limits come before inflate, so a small file that claims a huge frame is turned away
    // without unpacking it.
    if (need > largestFrame)
        return "a " + decimal(facts.width) + "x" + decimal(facts.height) + " frame needs " +
               decimal(static_cast<int64_t>(need)) + " bytes, over the limit of " +
               decimal(static_cast<int64_t>(largestFrame)) + ": not inflated";
    if (std::string fault = picture_size_problem(facts.width, facts.height); !fault.empty())
        return fault;
    if (compressed.size() < 6)
        return "IDAT holds " + decimal(static_cast<int64_t>(compressed.size())) +
               " bytes, too few for a zlib stream";
    const uint8_t cmf = compressed[0], flg = compressed[1];
    // The method must be 8 (deflate), the window code at most 7, the two bytes a multiple of 31
    // and the preset dictionary bit clear. 78 9C passes: 0x789C = 30876 = 31 * 996.
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 || (flg & 32))
        return "IDAT: not a zlib stream (header " + hex(cmf * 256u + flg, 4) + ")";
    std::vector<uint8_t> raw;
    size_t used = 0;
    std::string fault =
        inflate(compressed.data() + 2, compressed.size() - 2, static_cast<size_t>(need), raw, used);
    if (!fault.empty())
        return "IDAT: " + fault;
    if (raw.size() != need)
        return "IDAT inflates to " + decimal(static_cast<int64_t>(raw.size())) +
               " bytes, the frame needs " + decimal(static_cast<int64_t>(need));
    // used counts the deflate bytes consumed, so the big-endian Adler-32 of the unpacked data
    // starts at 2 + used.
    if (compressed.size() - 2 - used < 4)
        return "IDAT: the zlib stream lacks its checksum";
    if (be32(compressed.data() + 2 + used) !=
        adler32(1, raw.data(), static_cast<uInt>(raw.size())))
        return "IDAT: the zlib checksum does not match the data";
    if (!facts.interlace) {
        // Without interlacing the rows are equally long, so the division is exact and each row
        // starts with its filter byte, 0 to 4.
        const size_t row = static_cast<size_t>(need / facts.height);
        for (size_t y = 0; y < facts.height; ++y)
            if (raw[y * row] > 4)
                return "row " + decimal(static_cast<int64_t>(y)) + " has filter type " +
                       decimal(raw[y * row]);
    }
    return "";
}

} // namespace qxdump
