// The raw bytes of a resource, and the headers of the formats the family
// stores in them, read without trusting any count or length.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace qxdump {

struct Bytes {
    const uint8_t *data = nullptr;
    DWORD size = 0;
};

// The header fields of a DIB as the resource stores it.
struct DibHeader {
    bool valid = false;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = 0, imageSize = 0, colorsUsed = 0;
    uint32_t colorTable = 0; // entries actually stored
};
DibHeader read_dib_header(const Bytes &bytes);

struct GroupEntry {
    uint8_t width, height, colorCount, reserved;
    uint16_t planes, bitCount;
    uint32_t bytesInRes;
    uint16_t id;
};
struct IconGroup {
    bool valid = false;
    uint16_t reserved = 0, type = 0;
    std::vector<GroupEntry> entries;
};
IconGroup read_icon_group(const Bytes &bytes);

struct PngHeader {
    bool valid = false;
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 0, colorType = 0;
};

const char *type_name(WORD type); // "RT_BITMAP", or nullptr for others

} // namespace qxdump
