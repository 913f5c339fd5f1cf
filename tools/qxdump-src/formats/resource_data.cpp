/*
 * Names the standard resource types and reads the headers of bitmaps and icon groups out of raw
 * bytes. Both readers fetch their fields through one bounded copy and set valid only when
 * everything they need was there, so callers test that before using the rest.
 */
#include "formats/resource_data.h"

#include <cstring>

namespace qxdump {

const char *type_name(WORD type) {
    switch (type) {
    case 1: return "RT_CURSOR";
    case 2: return "RT_BITMAP";
    case 3: return "RT_ICON";
    case 4: return "RT_MENU";
    case 5: return "RT_DIALOG";
    case 6: return "RT_STRING";
    case 9: return "RT_ACCELERATOR";
    case 10: return "RT_RCDATA";
    case 11: return "RT_MESSAGETABLE";
    case 12: return "RT_GROUP_CURSOR";
    case 14: return "RT_GROUP_ICON";
    case 16: return "RT_VERSION";
    case 24: return "RT_MANIFEST";
    }
    return nullptr;
}

namespace {

// Copied rather than cast, since a field may lie at an offset not aligned for its type.
template <typename T> bool read(const Bytes &bytes, size_t offset, T &value) {
    if (offset + sizeof(T) > bytes.size)
        return false;
    std::memcpy(&value, bytes.data + offset, sizeof(T));
    return true;
}

} // namespace

DibHeader read_dib_header(const Bytes &bytes) {
    DibHeader h;
    BITMAPINFOHEADER info;
    if (!read(bytes, 0, info) || info.biSize < sizeof info)
        return h;
    h.valid = true;
    h.width = info.biWidth;
    h.height = info.biHeight;
    h.planes = info.biPlanes;
    h.bitCount = info.biBitCount;
    h.compression = info.biCompression;
    h.imageSize = info.biSizeImage;
    h.colorsUsed = info.biClrUsed;
    // Zero colours used stands for a full table: 16 entries at 4 bits.
    if (info.biBitCount <= 8)
        h.colorTable = info.biClrUsed ? info.biClrUsed : 1u << info.biBitCount;
    return h;
}

IconGroup read_icon_group(const Bytes &bytes) {
    IconGroup group;
    uint16_t count = 0;
    if (!read(bytes, 0, group.reserved) || !read(bytes, 2, group.type) || !read(bytes, 4, count))
        return group;
    // Entries are packed 14 bytes apart while the struct is padded to 16, so each field is read by
    // itself. A directory of 34 bytes that claims three entries returns the first two and stays
    // invalid.
    for (size_t i = 0; i < count; ++i) {
        size_t at = 6 + 14 * i;
        GroupEntry e{};
        if (!read(bytes, at, e.width) || !read(bytes, at + 1, e.height) ||
            !read(bytes, at + 2, e.colorCount) || !read(bytes, at + 3, e.reserved) ||
            !read(bytes, at + 4, e.planes) || !read(bytes, at + 6, e.bitCount) ||
            !read(bytes, at + 8, e.bytesInRes) || !read(bytes, at + 12, e.id))
            return group;
        group.entries.push_back(e);
    }
    group.valid = true;
    return group;
}

} // namespace qxdump
