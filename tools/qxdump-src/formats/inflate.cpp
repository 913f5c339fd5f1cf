#include "formats/inflate.h"

#include <memory>

#include <zlib.h>

namespace qxdump {

namespace {

// The input as bits, least significant first, as deflate reads it.
struct Input {
    const uint8_t *data;
    size_t size;
    uint32_t bits(size_t at, int count) const { // 0 past the end
        uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++at)
            if (at / 8 < size)
                v |= uint32_t(data[at / 8] >> (at % 8) & 1) << i;
        return v;
    }
    // Where zlib has read up to: its next byte, less the bits it holds.
    size_t position(const z_stream &z) const {
        return static_cast<size_t>(z.next_in - data) * 8 - (z.data_type & 63);
    }
};

enum class BlockType { Stored, Fixed, Dynamic };

// The block zlib is in: Z_BLOCK returns at the end of each, where the next
// one's header is read here, since zlib does not say what it is decoding.
struct Block {
    size_t start = 0; // in bits
    BlockType type = BlockType::Stored;
    void at(const Input &in, size_t bit) {
        start = bit;
        type = static_cast<BlockType>(in.bits(bit + 1, 2));
    }
    // A dynamic block's first code length: after the header's 17 bits and
    // the 3-bit lengths of its code length code.
    size_t first_code_length(const Input &in) const {
        return start + 17 + 3 * (in.bits(start + 13, 4) + 4);
    }
};

// zlib's word for a fault of the stream, and the inspector's.
const struct {
    const char *zlib;
    const char *shown;
} wordings[] = {
    {"invalid block type", "a block of the reserved type 3"},
    {"invalid stored block lengths", "a stored block's length and its complement disagree"},
    {"too many length or distance symbols", "a dynamic block with too many codes"},
    {"invalid code lengths set", "an invalid code length code"},
    {"invalid bit length repeat", "code lengths run past their count"},
    {"invalid code -- missing end-of-block", "a dynamic block without an end code"},
    // zlib refuses a code that leaves codes unused as well as one of more
    // codes than its lengths allow, and does not say which.
    {"invalid literal/lengths set", "an over-subscribed or incomplete Huffman code"},
    {"invalid distances set", "an over-subscribed or incomplete Huffman code"},
    {"invalid literal/length code", "an invalid Huffman code"},
    {"invalid distance code", "an invalid distance code"},
    {"invalid distance too far back", "a back-reference before the start of the data"},
};

std::string data_fault(const z_stream &z, const Input &in, const Block &block) {
    if (!z.msg)
        return "zlib gives no reason";
    const std::string message = z.msg;
    // An invalid literal or length code, in a fixed block, can only be one
    // of the two length codes the format reserves.
    if (block.type == BlockType::Fixed && message == "invalid literal/length code")
        return "an invalid length code";
    // A repeat is refused either as the very first code length, which then
    // ends within 7 bits of where the lengths start, or for running past
    // the count, which 120 lengths at least come before.
    if (message == "invalid bit length repeat" && in.position(z) - block.first_code_length(in) <= 7)
        return "a repeat with no previous code length";
    for (const auto &w : wordings)
        if (message == w.zlib)
            return w.shown;
    return "zlib: " + message;
}

// Where the stream ends before zlib is done with it: before the block's
// three header bits, or else inflateMark tells a code being decoded, or
// the bytes a stored block still wants, from the rest (block headers).
std::string cut_short(z_stream &z, const Input &in, const Block &block) {
    if (in.size * 8 - block.start < 3)
        return "the deflate stream ends before its last block";
    const long mark = inflateMark(&z);
    const bool inCode = (mark >> 16) != -1;
    switch (block.type) {
    case BlockType::Stored:
        return mark & 0xFFFF ? "a stored block runs past the data"
                             : "a stored block's header is cut short";
    case BlockType::Dynamic:
        if (!inCode)
            return "the deflate stream ends inside a block header";
        [[fallthrough]];
    default: return "the deflate stream ends inside a block";
    }
}

// The frame is full and more is coming. A stored block that also runs
// past the data is that fault: its length is read before any of it is
// copied.
std::string overflow(z_stream &z) {
    const long mark = inflateMark(&z);
    return (mark >> 16) == -1 && (mark & 0xFFFF) > static_cast<long>(z.avail_in)
               ? "a stored block runs past the data"
               : "more data than the frame holds";
}

} // namespace

std::string inflate(const uint8_t *data, size_t size, size_t limit, std::vector<uint8_t> &out,
                    size_t &used) {
    out.clear();
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) // raw deflate: the caller reads the zlib header
        return "zlib could not start: out of memory";
    // Not filled beforehand: only what zlib writes is ever touched.
    const std::unique_ptr<uint8_t[]> room(new uint8_t[limit + 1]);
    z.next_in = const_cast<uint8_t *>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = room.get();
    z.avail_out = static_cast<uInt>(limit + 1);
    const Input in{data, size};
    Block block;
    block.at(in, 0);
    std::string fault;
    for (;;) {
        const int status = ::inflate(&z, Z_BLOCK);
        if (z.avail_out == 0) {
            fault = overflow(z);
            break;
        }
        if (status == Z_STREAM_END) {
            used = static_cast<size_t>(z.next_in - data);
            break;
        }
        if (status == Z_DATA_ERROR) {
            fault = data_fault(z, in, block);
            break;
        }
        if (status == Z_BUF_ERROR) { // no progress: the input is all used
            fault = cut_short(z, in, block);
            break;
        }
        if (status != Z_OK) {
            fault = "zlib failed: out of memory";
            break;
        }
        if (z.data_type & 128) // at the end of a block
            block.at(in, in.position(z));
    }
    if (fault.empty())
        out.assign(room.get(), z.next_out);
    inflateEnd(&z);
    return fault;
}

} // namespace qxdump
