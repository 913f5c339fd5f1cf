#include "formats/inflate.h"

#include <cstring>

namespace qxdump {

namespace {

struct Bits {
    const uint8_t *data;
    size_t size, at = 0;
    uint32_t buffer = 0;
    int count = 0;
    bool over = false;
    uint32_t take(int n) {
        while (count < n) {
            if (at >= size) {
                over = true;
                return 0;
            }
            buffer |= uint32_t(data[at++]) << count;
            count += 8;
        }
        uint32_t v = buffer & ((1u << n) - 1);
        buffer >>= n;
        count -= n;
        return v;
    }
};

// Canonical Huffman code: counts per length and symbols in order.
struct Huffman {
    uint16_t counts[16] = {};
    uint16_t symbols[320] = {};
    bool build(const uint8_t *lengths, int n) {
        std::memset(counts, 0, sizeof counts);
        for (int i = 0; i < n; ++i)
            ++counts[lengths[i]];
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = left * 2 - counts[len];
            if (left < 0)
                return false; // over-subscribed
        }
        uint16_t offsets[16] = {};
        for (int len = 1; len < 15; ++len)
            offsets[len + 1] = static_cast<uint16_t>(offsets[len] + counts[len]);
        for (int i = 0; i < n; ++i)
            if (lengths[i])
                symbols[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }
    int decode(Bits &in) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>(in.take(1));
            if (in.over)
                return -1;
            int count = counts[len];
            if (code - count < first)
                return symbols[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -2;
    }
};

const uint16_t lengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t lengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                 33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t distanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

std::string codes(Bits &in, const Huffman &lengths, const Huffman &distances, size_t limit,
                  std::vector<uint8_t> &out) {
    for (;;) {
        int symbol = lengths.decode(in);
        if (symbol < 0)
            return in.over ? "the deflate stream ends inside a block" : "an invalid Huffman code";
        if (symbol < 256) {
            if (out.size() >= limit)
                return "more data than the frame holds";
            out.push_back(static_cast<uint8_t>(symbol));
        } else if (symbol == 256) {
            return "";
        } else {
            symbol -= 257;
            if (symbol >= 29)
                return "an invalid length code";
            size_t length = lengthBase[symbol] + in.take(lengthExtra[symbol]);
            int d = distances.decode(in);
            if (d < 0 || d >= 30)
                return in.over ? "the deflate stream ends inside a block"
                               : "an invalid distance code";
            size_t distance = distanceBase[d] + in.take(distanceExtra[d]);
            if (in.over)
                return "the deflate stream ends inside a block";
            if (distance > out.size())
                return "a back-reference before the start of the data";
            if (length > limit - out.size())
                return "more data than the frame holds";
            for (size_t i = 0; i < length; ++i)
                out.push_back(out[out.size() - distance]);
        }
    }
}

} // namespace

std::string inflate(const uint8_t *data, size_t size, size_t limit, std::vector<uint8_t> &out,
                    size_t &used) {
    Bits in{data, size};
    out.clear();
    for (;;) {
        uint32_t last = in.take(1), type = in.take(2);
        if (in.over)
            return "the deflate stream ends before its last block";
        std::string fault;
        if (type == 0) {
            in.buffer = 0;
            in.count = 0;
            if (in.at + 4 > size)
                return "a stored block's header is cut short";
            uint32_t length = data[in.at] | data[in.at + 1] << 8;
            uint32_t check = data[in.at + 2] | data[in.at + 3] << 8;
            in.at += 4;
            if ((length ^ 0xFFFF) != check)
                return "a stored block's length and its complement disagree";
            if (length > size - in.at)
                return "a stored block runs past the data";
            if (length > limit - out.size())
                return "more data than the frame holds";
            out.insert(out.end(), data + in.at, data + in.at + length);
            in.at += length;
        } else if (type == 1) {
            uint8_t lengths[288 + 30];
            for (int i = 0; i < 288; ++i)
                lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            for (int i = 0; i < 30; ++i)
                lengths[288 + i] = 5;
            Huffman l, d;
            l.build(lengths, 288);
            d.build(lengths + 288, 30);
            fault = codes(in, l, d, limit, out);
        } else if (type == 2) {
            int nlen = static_cast<int>(in.take(5)) + 257, ndist = static_cast<int>(in.take(5)) + 1;
            int ncode = static_cast<int>(in.take(4)) + 4;
            if (in.over)
                return "the deflate stream ends inside a block header";
            if (nlen > 286 || ndist > 30)
                return "a dynamic block with too many codes";
            static const uint8_t order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                              11, 4,  12, 3, 13, 2, 14, 1, 15};
            uint8_t lengths[320] = {};
            for (int i = 0; i < ncode; ++i)
                lengths[order[i]] = static_cast<uint8_t>(in.take(3));
            Huffman lencode;
            if (!lencode.build(lengths, 19))
                return "an invalid code length code";
            int i = 0;
            while (i < nlen + ndist) {
                int symbol = lencode.decode(in);
                if (symbol < 0)
                    return in.over ? "the deflate stream ends inside a block header"
                                   : "an invalid code length";
                if (symbol < 16) {
                    lengths[i++] = static_cast<uint8_t>(symbol);
                    continue;
                }
                int repeat = 0;
                uint8_t value = 0;
                if (symbol == 16) {
                    if (i == 0)
                        return "a repeat with no previous code length";
                    value = lengths[i - 1];
                    repeat = 3 + static_cast<int>(in.take(2));
                } else if (symbol == 17) {
                    repeat = 3 + static_cast<int>(in.take(3));
                } else {
                    repeat = 11 + static_cast<int>(in.take(7));
                }
                if (i + repeat > nlen + ndist)
                    return "code lengths run past their count";
                while (repeat--)
                    lengths[i++] = value;
            }
            if (lengths[256] == 0)
                return "a dynamic block without an end code";
            Huffman l, d;
            if (!l.build(lengths, nlen) || !d.build(lengths + nlen, ndist))
                return "an over-subscribed Huffman code";
            fault = codes(in, l, d, limit, out);
        } else {
            return "a block of the reserved type 3";
        }
        if (!fault.empty())
            return fault;
        if (last) {
            used = in.at;
            return "";
        }
    }
}

} // namespace qxdump
