#include "encoders/exact_zlib.h"

#include <algorithm>

#include <zlib.h>

namespace art {
namespace {

constexpr size_t stored_block_max = 65535;

// The zlib header, the first `k` bytes deflated and flushed to a byte
// boundary (not final), nothing else.
Bytes deflated_prefix(const Bytes &raw, size_t k) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, uLong(k)) + 16);
    z.next_in = const_cast<Bytef *>(raw.data());
    z.avail_in = uInt(k);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

size_t stored_size(size_t n) { return n + 5 * std::max<size_t>(1, (n + stored_block_max - 1) / stored_block_max); }

// Stored blocks for `raw[from..]`, the last one final; then the Adler-32.
void append_stored_tail(Bytes &out, const Bytes &raw, size_t from) {
    size_t left = raw.size() - from;
    do {
        const size_t n = std::min(left, stored_block_max);
        left -= n;
        out.push_back(left == 0 ? 1 : 0); // BFINAL, BTYPE 00; the stream is byte-aligned here
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(~n));
        out.push_back(uint8_t(~n >> 8));
        out.insert(out.end(), raw.begin() + ptrdiff_t(raw.size() - left - n), raw.begin() + ptrdiff_t(raw.size() - left));
    } while (left > 0);
    put_be32(out, uint32_t(adler32(1, raw.data(), uInt(raw.size()))));
}

} // namespace

Bytes zlib_level9(const Bytes &raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

std::optional<Bytes> zlib_of_size(const Bytes &raw, size_t size) {
    // The total shrinks by about one byte per byte moved into the deflated
    // part, never growing much: bisect to the region, then step exactly.
    auto total = [&](size_t k) { return deflated_prefix(raw, k).size() + stored_size(raw.size() - k) + 4; };
    size_t lo = 0, hi = raw.size(); // total(lo) >= size is the invariant sought
    if (total(lo) < size)
        return std::nullopt;
    while (hi - lo > 64) {
        const size_t mid = lo + (hi - lo) / 2;
        (total(mid) >= size ? lo : hi) = mid;
    }
    for (size_t k = lo; k <= std::min(raw.size(), hi + 64); ++k)
        if (total(k) == size) {
            Bytes out = deflated_prefix(raw, k);
            append_stored_tail(out, raw, k);
            return out;
        }
    return std::nullopt;
}

} // namespace art
