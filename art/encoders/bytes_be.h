// Big-endian appenders: PNG and ICC profiles store every integer that way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace art::banner {

using Bytes = std::vector<uint8_t>;

inline void put_be16(Bytes &out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline void put_be32(Bytes &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

inline void put_text(Bytes &out, std::string_view text) {
    for (char c : text)
        out.push_back(uint8_t(c));
}

} // namespace art::banner
