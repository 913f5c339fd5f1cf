// A PNG writer for exported pictures: 8-bit RGBA, no filtering, the zlib
// stream made of stored (uncompressed) deflate blocks. Larger than a
// compressed file, but exact; its checksums are zlib's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxdump {

// rgba: width * height * 4 bytes, top row first.
std::vector<uint8_t> encode_png(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgba);

} // namespace qxdump
