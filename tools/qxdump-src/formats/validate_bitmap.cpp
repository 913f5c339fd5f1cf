/*
 * Checks the raw bytes of bitmaps, icon images and icon groups, answering with an empty string
 * when they pass or a sentence on the first fault found. Bitmaps and icon images go through
 * check_dib, which validates the header before it derives offsets and sizes from it and fills a
 * DibLayout on the way. RLE pixels are walked command by command without being decoded. An icon
 * image that looks like a PNG goes to validate_png instead, and either kind is then compared with
 * its group entry if one is given.
 */
#include "formats/validate.h"

#include <cstring>

#include "common/text.h"

namespace qxdump {

namespace {

constexpr int32_t largestSide = 32768;

// Copies with memcpy because offset need not be aligned for T. The caller must have checked that
// offset + sizeof(T) lies within b.
template <typename T> T at(const Bytes &b, size_t offset) {
    T v;
    std::memcpy(&v, b.data + offset, sizeof v);
    return v;
}

// Walks an RLE4 or RLE8 stream over a frame of width x height pixels.
std::string walk_rle(const uint8_t *s, size_t size, int32_t width, int32_t height, bool four) {
    const char *name = four ? "RLE4" : "RLE8";
    // x and y are where the next pixel goes. y == height is reached by the last row's end-of-line;
    // from there the stream may still give its end mark, but no pixels.
    int64_t x = 0, y = 0;
    size_t i = 0;
    // Captures i by reference, so a message gives the offset after the bytes read so far, not the
    // start of the faulty command.
    auto where = [&] { return " (at byte " + decimal(static_cast<int64_t>(i)) + ")"; };
    while (i + 2 <= size) {
        uint8_t count = s[i], value = s[i + 1];
        i += 2;
        if (count) {
            if (y >= height)
                return std::string(name) + " stream runs past the picture's last row" + where();
            // A run may end exactly at width but does not wrap; an end-of-line must bring x back
            // to 0.
            if (x + count > width)
                return std::string(name) + " run leaves row " + decimal(y) + " at x " +
                       decimal(x + count) + " of " + decimal(width) + where();
            x += count;
        } else if (value == 0) {
            x = 0;
            ++y;
            if (y > height)
                return std::string(name) + " stream runs past the picture's last row" + where();
        } else if (value == 1) {
            return "";
        } else if (value == 2) {
            if (i + 2 > size)
                return std::string(name) + " delta is cut short" + where();
            x += s[i];
            y += s[i + 1];
            i += 2;
            // A delta may land at x == width, or just below the last row if x is 0, the same spot
            // an end-of-line there would give.
            if (x > width || y > height || (y == height && x > 0))
                return std::string(name) + " delta leaves the picture" + where();
        } else {
            // value is 3 to 255 here and counts pixels, two to a byte in RLE4. The data is padded
            // to an even length: 5 RLE4 pixels take 3 bytes, rounded up to 4.
            size_t bytes = four ? (value + 1u) / 2 : value;
            bytes = (bytes + 1) & ~size_t(1);
            if (y >= height)
                return std::string(name) + " stream runs past the picture's last row" + where();
            if (x + value > width)
                return std::string(name) + " absolute run leaves row " + decimal(y) + " at x " +
                       decimal(x + value) + " of " + decimal(width) + where();
            if (i + bytes > size)
                return std::string(name) + " absolute run is cut short" + where();
            x += value;
            i += bytes;
        }
    }
    return std::string(name) + " stream has no end-of-bitmap mark";
}

// The checks a bitmap and an icon image share: header, colour table, pixels.
std::string check_dib(const Bytes &b, bool icon, DibLayout &layout) {
    if (b.size < sizeof(BITMAPINFOHEADER))
        return decimal(b.size) + " bytes, shorter than a 40-byte BITMAPINFOHEADER";
    // The longer headers begin with these same 40 bytes, so one struct serves for each size
    // accepted below.
    auto h = at<BITMAPINFOHEADER>(b, 0);
    if (h.biSize != 40 && h.biSize != 52 && h.biSize != 56 && h.biSize != 108 && h.biSize != 124)
        return "header size " + decimal(h.biSize) +
               " is none of BITMAPINFOHEADER's or its successors'";
    if (h.biSize > b.size)
        return "header of " + decimal(h.biSize) + " bytes runs past the " + decimal(b.size) +
               " bytes";
    // An icon's biHeight counts colour rows and AND mask rows together, so 64 means a picture 32
    // high. A negative height marks a top-down bitmap and is refused for icons.
    const int32_t height = icon ? h.biHeight / 2 : h.biHeight;
    if (h.biWidth <= 0 || h.biWidth > largestSide || height == 0 || height > largestSide ||
        height < -largestSide || (icon && (h.biHeight <= 0 || h.biHeight % 2)))
        return "header claims a " + decimal(h.biWidth) + "x" + decimal(h.biHeight) + " picture";
    if (std::string fault =
            picture_size_problem(static_cast<uint64_t>(h.biWidth),
                                 static_cast<uint64_t>(height < 0 ? -int64_t(height) : height));
        !fault.empty())
        return fault;
    if (h.biPlanes != 1)
        return decimal(h.biPlanes) + " planes, expected 1";
    const uint16_t bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return decimal(bits) + " bits per pixel";
    const uint32_t c = h.biCompression;
    if (!(c == BI_RGB || (c == BI_RLE8 && bits == 8 && !icon) ||
          (c == BI_RLE4 && bits == 4 && !icon) ||
          (c == BI_BITFIELDS && (bits == 16 || bits == 32))))
        return "compression " + decimal(c) + " with " + decimal(bits) + " bits per pixel";
    if ((c == BI_RLE4 || c == BI_RLE8) && height < 0)
        return "a top-down picture cannot be RLE-compressed";
    if (bits <= 8 && h.biClrUsed > (1u << bits))
        return "colour table of " + decimal(h.biClrUsed) + " entries for " + decimal(bits) +
               " bits per pixel";
    // Depths up to 8 were limited above; this bounds the optional table of 16, 24 and 32 bits.
    if (h.biClrUsed > 256)
        return "colour table of " + decimal(h.biClrUsed) + " entries";
    layout.headerSize = h.biSize;
    // biClrUsed 0 means a full table up to 8 bits and none above. An 8-bit bitmap with a 40-byte
    // header then has 256 entries, and its pixels start at 40 + 4 * 256 = 1064.
    layout.colours = h.biClrUsed ? h.biClrUsed : bits <= 8 ? 1u << bits : 0;
    // Three 4-byte masks follow a 40-byte header; the longer headers hold them inside.
    uint64_t masks = c == BI_BITFIELDS && h.biSize == 40 ? 12 : 0;
    uint64_t pixels = h.biSize + masks + 4ull * layout.colours;
    if (pixels > b.size)
        return "colour table of " + decimal(layout.colours) + " entries runs past the " +
               decimal(b.size) + " bytes";
    layout.pixels = static_cast<uint32_t>(pixels);
    const uint64_t rest = b.size - pixels;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -int64_t(height) : height);
    // Rows are padded to 4 bytes: 3 pixels at 24 bits make 72 bits, and (72 + 31) / 32 * 4 = 12.
    const uint64_t stride = (static_cast<uint64_t>(h.biWidth) * bits + 31) / 32 * 4;
    if (c == BI_RLE4 || c == BI_RLE8) {
        // The length of RLE data does not follow from the picture's size, so without biSizeImage
        // the stream may take the rest.
        uint64_t stream = h.biSizeImage ? h.biSizeImage : rest;
        if (stream > rest)
            return "biSizeImage " + decimal(h.biSizeImage) + " runs past the " + decimal(rest) +
                   " bytes of pixel data";
        layout.pixelBytes = static_cast<uint32_t>(stream);
        return walk_rle(b.data + pixels, stream, h.biWidth, height, c == BI_RLE4);
    }
    uint64_t need = stride * rows;
    // One bit per pixel with its own row padding: 32x32 at 32 bits needs 4096 + 128 = 4224 bytes.
    if (icon)
        need += (static_cast<uint64_t>(h.biWidth) + 31) / 32 * 4 * rows; // the AND mask
    if (need > rest)
        return decimal(rest) + " bytes of pixel data, " + decimal(static_cast<int64_t>(need)) +
               " needed for " + decimal(h.biWidth) + "x" + decimal(height) + " at " +
               decimal(bits) + " bits" + (icon ? " with its mask" : "");
    // 0 is allowed for uncompressed pixels; any other value is their size.
    if (!icon && h.biSizeImage && h.biSizeImage != stride * rows)
        return "biSizeImage " + decimal(h.biSizeImage) + " disagrees with the " +
               decimal(static_cast<int64_t>(stride * rows)) + " bytes the pixels take (" +
               decimal(h.biWidth) + "x" + decimal(height) + " at " + decimal(bits) + " bits)";
    layout.pixelBytes = static_cast<uint32_t>(need);
    return "";
}

} // namespace

// The limit itself is still allowed. Callers bound both sides first, to 32768 in check_dib and
// 0x7FFFFFFF in validate_png, so the product fits in 64 bits.
std::string picture_size_problem(uint64_t width, uint64_t height) {
    if (width * height <= largestPicture)
        return "";
    return decimal(static_cast<int64_t>(width)) + "x" + decimal(static_cast<int64_t>(height)) +
           " pixels, over the limit of " + decimal(static_cast<int64_t>(largestPicture)) +
           " pixels to decode";
}

std::string validate_bitmap(const Bytes &bytes, DibLayout &layout) {
    return check_dib(bytes, false, layout);
}

std::string validate_icon_image(const Bytes &bytes, const GroupEntry *entry) {
    // bits stays 0 for a PNG, which switches off the bit depth comparison below.
    uint32_t width = 0, height = 0, bits = 0;
    if (is_png(bytes)) {
        PngFacts facts;
        std::string fault = validate_png(bytes, facts);
        if (!fault.empty())
            return fault;
        width = facts.width;
        height = facts.height;
    } else {
        DibLayout layout;
        std::string fault = check_dib(bytes, true, layout);
        if (!fault.empty())
            return fault;
        auto h = at<BITMAPINFOHEADER>(bytes, 0);
        width = static_cast<uint32_t>(h.biWidth);
        height = static_cast<uint32_t>(h.biHeight / 2);
        bits = h.biBitCount;
    }
    if (entry == nullptr)
        return "";
    // A stored 0 stands for 256, so a 512-pixel PNG, clamped below, agrees with an entry of 0.
    uint32_t entryWidth = entry->width ? entry->width : 256;
    uint32_t entryHeight = entry->height ? entry->height : 256;
    // 256 and more are stored as 0 in a group entry.
    if (width >= 256)
        width = 256;
    if (height >= 256)
        height = 256;
    if (width != entryWidth || height != entryHeight)
        return "the image is " + decimal(width) + "x" + decimal(height) +
               ", its group entry says " + decimal(entryWidth) + "x" + decimal(entryHeight);
    if (bits && entry->bitCount && bits != entry->bitCount)
        return "the image has " + decimal(bits) + " bits per pixel, its group entry says " +
               decimal(entry->bitCount);
    if (entry->bytesInRes != bytes.size)
        return "the image has " + decimal(bytes.size) + " bytes, its group entry says " +
               decimal(entry->bytesInRes);
    return "";
}

std::string validate_icon_group(const Bytes &bytes) {
    if (bytes.size < 6)
        return decimal(bytes.size) + " bytes, shorter than a group header";
    auto reserved = at<uint16_t>(bytes, 0), type = at<uint16_t>(bytes, 2),
         count = at<uint16_t>(bytes, 4);
    if (reserved != 0 || type != 1)
        return "header reads reserved " + decimal(reserved) + ", type " + decimal(type) +
               ", expected 0 and 1";
    if (count == 0)
        return "a group of no images";
    // A 6-byte header and 14 bytes per entry must fill the group exactly: 3 images make 48 bytes.
    // The entries' contents are not checked here.
    if (6u + 14u * count != bytes.size)
        return decimal(count) + " entries need " + decimal(6 + 14 * count) +
               " bytes, the group has " + decimal(bytes.size);
    return "";
}

} // namespace qxdump
