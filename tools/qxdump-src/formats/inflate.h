// Inflating a PNG's deflate stream (RFC 1951) with zlib, for checking it:
// zlib writes into one buffer of the size the caller allows and one byte
// more (that byte written means the stream holds more than allowed), so a
// stream claiming a huge frame costs nothing. Each fault is told in the
// inspector's own words, the same whichever inflater finds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxdump {

// Inflates a raw deflate stream into `out`, at most `limit` bytes; returns
// the fault ("" when the stream is whole: then `out` holds what it
// inflates to, and `used` how many input bytes it took).
std::string inflate(const uint8_t *data, size_t size, size_t limit, std::vector<uint8_t> &out,
                    size_t &used);

} // namespace qxdump
