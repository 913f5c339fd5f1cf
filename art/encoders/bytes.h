// Byte strings and the appenders that every byte-exact format of the program
// is written with: the Windows formats (DIB, RLE4, icons) store integers
// little-endian, PNG and ICC profiles big-endian.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

using Bytes = std::vector<uint8_t>;

inline void put_le16(Bytes &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void put_le32(Bytes &out, uint32_t v) {
    put_le16(out, v & 0xFFFF);
    put_le16(out, v >> 16);
}

inline void put_be16(Bytes &out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline void put_be32(Bytes &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// The characters as they are, no terminator.
inline void put_text(Bytes &out, std::string_view text) {
    for (char c : text)
        out.push_back(uint8_t(c));
}

} // namespace art
