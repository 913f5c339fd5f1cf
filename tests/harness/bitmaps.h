// Reading a bitmap resource the two ways a host can: its raw bytes through
// FindResourceExW (header fields and the colour table exactly as stored),
// and the picture through LoadImageW(LR_CREATEDIBSECTION), GetObject and
// GetDIBits (what GDI makes of it: 32-bit pixels, rows top first).
#pragma once

#include "resources.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace qxtest {

// Colours as the tests write them: a test says `using namespace
// qxtest::colours;` and has the type, its helpers and the standard names.
namespace colours {

// 0xRRGGBB, the way colour triples are written in the tests.
using Colour = uint32_t;

constexpr Colour rgb(int r, int g, int b) {
    return (Colour(r) << 16) | (Colour(g) << 8) | Colour(b);
}

constexpr int red_of(Colour c) { return (c >> 16) & 0xFF; }
constexpr int green_of(Colour c) { return (c >> 8) & 0xFF; }
constexpr int blue_of(Colour c) { return c & 0xFF; }

// The standard 16 colours by name; a test's colours of its own are named
// beside the test.
inline constexpr Colour black = rgb(0, 0, 0), dark_red = rgb(128, 0, 0),
                        dark_green = rgb(0, 128, 0), dark_yellow = rgb(128, 128, 0),
                        dark_blue = rgb(0, 0, 128), dark_magenta = rgb(128, 0, 128),
                        dark_cyan = rgb(0, 128, 128), light_grey = rgb(192, 192, 192),
                        dark_grey = rgb(128, 128, 128), red = rgb(255, 0, 0),
                        green = rgb(0, 255, 0), yellow = rgb(255, 255, 0), blue = rgb(0, 0, 255),
                        magenta = rgb(255, 0, 255), cyan = rgb(0, 255, 255),
                        white = rgb(255, 255, 255);

} // namespace colours

using namespace colours;

// The standard 16-colour table, in its order.
inline constexpr Colour standard16[16] = {
    colours::black,      colours::dark_red,  colours::dark_green, colours::dark_yellow,
    colours::dark_blue,  colours::dark_magenta, colours::dark_cyan, colours::light_grey,
    colours::dark_grey,  colours::red,       colours::green,      colours::yellow,
    colours::blue,       colours::magenta,   colours::cyan,       colours::white,
};

// Bytes of uncompressed pixels: each row padded to a multiple of 4 bytes.
constexpr uint32_t uncompressed_bytes(int width, int height, int bits) {
    return ((uint32_t(width) * bits + 31) / 32) * 4 * uint32_t(height);
}

// BITMAPINFOHEADER fields and colour table as stored in the resource.
struct StoredDib {
    bool valid = false;
    uint32_t header_size = 0;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bits = 0;
    uint32_t compression = 0, image_size = 0, colours_used = 0;
    std::vector<Colour> table; // entries actually stored (colours_used, or 2^bits if 0)
    uint32_t pixel_offset = 0; // where the pixels start in the resource
    uint32_t resource_size = 0;
};

inline uint32_t read_le32(const uint8_t *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t read_le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline StoredDib stored_dib(HMODULE module, int id) {
    StoredDib dib;
    const RawResource raw = find_resource(module, MAKEINTRESOURCEW(2) /* RT_BITMAP */, id);
    if (!raw || raw.size < 40)
        return dib;
    const uint8_t *p = raw.data;
    dib.resource_size = raw.size;
    dib.header_size = read_le32(p);
    dib.width = static_cast<int32_t>(read_le32(p + 4));
    dib.height = static_cast<int32_t>(read_le32(p + 8));
    dib.planes = read_le16(p + 12);
    dib.bits = read_le16(p + 14);
    dib.compression = read_le32(p + 16);
    dib.image_size = read_le32(p + 20);
    dib.colours_used = read_le32(p + 32);
    uint32_t entries = dib.colours_used;
    if (entries == 0 && dib.bits <= 8)
        entries = 1u << dib.bits;
    dib.pixel_offset = dib.header_size + 4 * entries;
    if (dib.header_size != 40 || dib.pixel_offset > raw.size)
        return dib;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t *q = p + 40 + 4 * i;
        dib.table.push_back(rgb(q[2], q[1], q[0]));
    }
    dib.valid = true;
    return dib;
}

// The picture as GDI loads it.
struct LoadedBitmap {
    bool valid = false;
    BITMAP object{};        // GetObject's BITMAP
    DIBSECTION section{};   // GetObject's DIBSECTION (its header as GDI reports it)
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB as GetDIBits gives them, rows top first

    Colour at(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
    uint8_t alpha_at(int x, int y) const { return pixels[size_t(y) * width + x] >> 24; }
};

// A bitmap's pixels through GetDIBits: 0xAARRGGBB, 32 bits, rows top
// first; empty if GDI does not give every row.
inline std::vector<uint32_t> read_pixels(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(size_t(width) * height, 0xCDCDCDCDu);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != height)
        pixels.clear();
    return pixels;
}

inline LoadedBitmap load_bitmap(HMODULE module, int id) {
    LoadedBitmap result;
    std::memset(&result.object, 0x55, sizeof result.object);
    std::memset(&result.section, 0x55, sizeof result.section);
    HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (image == nullptr)
        return result;
    HBITMAP bitmap = static_cast<HBITMAP>(image);
    const bool got_object = GetObjectW(bitmap, sizeof result.object, &result.object) == sizeof result.object;
    const bool got_section = GetObjectW(bitmap, sizeof result.section, &result.section) == sizeof result.section;
    if (got_object && got_section && result.object.bmWidth > 0 && result.object.bmHeight > 0) {
        result.width = result.object.bmWidth;
        result.height = result.object.bmHeight;
        result.pixels = read_pixels(bitmap, result.width, result.height);
        result.valid = !result.pixels.empty();
    }
    DeleteObject(bitmap);
    return result;
}

// Distinct colours (alpha ignored) the picture's pixels use.
inline std::set<Colour> colours_of(const LoadedBitmap &bitmap) {
    std::set<Colour> seen;
    for (uint32_t p : bitmap.pixels)
        seen.insert(p & 0xFFFFFF);
    return seen;
}

} // namespace qxtest
