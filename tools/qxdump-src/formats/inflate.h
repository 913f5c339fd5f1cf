// A bounded inflater (RFC 1951) for checking PNG data: it never writes
// more than the caller allows, so a stream claiming a huge frame costs
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxdump {

// Inflates a raw deflate stream into `out`, at most `limit` bytes; returns
// the fault ("" when the stream is whole) and how many input bytes it used.
std::string inflate(const uint8_t *data, size_t size, size_t limit, std::vector<uint8_t> &out,
                    size_t &used);

} // namespace qxdump
