// A zlib stream of an exact length, decoding to exactly the given bytes.
//
// A fixed container size is met by choosing where the stream switches
// from compressed to stored deflate blocks: the first `k` bytes are
// deflated (level 9, ended by a sync flush so the stream is byte-aligned),
// the rest go into stored blocks. Every decoder yields the same bytes; only
// the ratio changes.
#pragma once

#include <optional>

#include "encoders/bytes.h"

namespace art {

// Standard zlib stream at level 9, for comparison and for the iCCP chunk.
Bytes zlib_level9(const Bytes &raw);

// nullopt when `size` is below what level 9 reaches, above storing it all,
// or (rarely) stepped over between two neighbouring split points.
std::optional<Bytes> zlib_of_size(const Bytes &raw, size_t size);

} // namespace art
