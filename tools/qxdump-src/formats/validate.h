// Strict structural checks of the resources, over their raw bytes: each
// returns what is wrong (empty when nothing is) and fills in what it read,
// so that only checked bytes are ever shown or decoded. Every count and
// length is checked against the bytes before it is used.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/resource_data.h"

namespace qxdump {

// Where a checked DIB keeps its parts.
struct DibLayout {
    uint32_t headerSize = 0;
    uint32_t colours = 0;    // colour table entries
    uint32_t pixels = 0;     // offset of the pixel data
    uint32_t pixelBytes = 0; // bytes of pixel data (the RLE stream for RLE)
};

// A bitmap resource (a DIB without its file header).
std::string validate_bitmap(const Bytes &bytes, DibLayout &layout);
// An icon image: a DIB of twice its height (colour rows, then the AND
// mask), or a PNG file; checked against the group entry that lists it.
std::string validate_icon_image(const Bytes &bytes, const GroupEntry *entry);
// A group directory: header, entry count against its length.
std::string validate_icon_group(const Bytes &bytes);

struct PngChunk {
    std::string type; // the four bytes as stored
    uint32_t length, crc;
};
constexpr size_t mostPngChunks = 1024; // listed; a hostile file may hold millions

struct PngFacts {
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 0, colorType = 0, interlace = 0;
    std::vector<PngChunk> chunks; // the first mostPngChunks, each with a sound CRC
};
// A PNG file, or data meant as one (its name or IHDR where a PNG has them).
bool is_png(const Bytes &bytes);
// Signature, chunk lengths and CRCs, IHDR, PLTE, IDAT inflating to exactly
// the frame's size (bounded), IEND last.
std::string validate_png(const Bytes &bytes, PngFacts &facts);
constexpr uint64_t largestFrame = 64u << 20; // bytes of filtered pixel data

// Pictures of more pixels than this are not decoded, in any mode: a header
// can claim a frame whose RGBA copy takes gigabytes while its data is a few
// bytes (an RLE stream that is only its end mark).
constexpr uint64_t largestPicture = 1u << 24;
// Why a picture of this size is not decoded (empty: it is not too large).
std::string picture_size_problem(uint64_t width, uint64_t height);

struct VersionInfo {
    DWORD bytes = 0;
    bool fixedValid = false;
    VS_FIXEDFILEINFO fixed{};
    std::vector<std::pair<WORD, WORD>> translations;
    std::vector<std::pair<std::string, std::wstring>> strings; // of the first translation
};
// The nested VS_VERSIONINFO: lengths, keys, the fixed information, the
// string tables and the translation list.
std::string validate_version(const Bytes &bytes, VersionInfo &version);

struct StringBlock {
    std::vector<std::pair<int, std::wstring>> strings; // non-empty strings
    int empty = 0;                                     // strings of length 0
};
// 16 counted UTF-16 strings; block `number` holds strings (number - 1) * 16 on.
std::string validate_string_block(const Bytes &bytes, int number, StringBlock &block);

} // namespace qxdump
