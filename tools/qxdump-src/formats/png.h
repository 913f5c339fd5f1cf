// A PNG writer for exported pictures: 8-bit RGBA, no filtering, the zlib
// stream made of stored (uncompressed) deflate blocks. Larger than a
// compressed file, but exact and dependent on nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxdump {

// The CRC-32 of PNG chunks (and zlib's polynomial).
uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc = 0);
// zlib's checksum of the inflated data (`adler`: of the data before it).
uint32_t adler32(const uint8_t *data, size_t size, uint32_t adler = 1);

// rgba: width * height * 4 bytes, top row first.
std::vector<uint8_t> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba);

} // namespace qxdump
