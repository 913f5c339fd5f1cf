// The inspector's inflater (tools/qxdump-src/formats/inflate.*) over deflate
// streams written bit by bit after RFC 1951: each sound one inflates to its
// bytes and says how much input it took, and each kind of fault is named in
// the inspector's words, whichever part of zlib finds it.
#include "formats/inflate.h"
#include "qxtest.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A deflate stream as it is written: fields least significant bit first,
// Huffman codes most significant bit first.
struct Stream {
    Bytes bytes;
    int bit = 8; // bits used of the last byte
    Stream &put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (bit == 8)
                bytes.push_back(0), bit = 0;
            bytes.back() |= static_cast<uint8_t>((value >> i & 1) << bit++);
        }
        return *this;
    }
    Stream &code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i)
            put(code >> i & 1, 1);
        return *this;
    }
    Stream &raw(const Bytes &b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        bit = 8;
        return *this;
    }
    // The block header: BFINAL and BTYPE (0 stored, 1 fixed, 2 dynamic).
    Stream &block(bool last, int type) { return put(last, 1).put(type, 2); }

    // A symbol of the fixed literal/length code, and a fixed distance code.
    Stream &fixed(int symbol) {
        if (symbol < 144)
            return code(0x30 + symbol, 8);
        if (symbol < 256)
            return code(0x190 + symbol - 144, 9);
        if (symbol < 280)
            return code(symbol - 256, 7);
        return code(0xC0 + symbol - 280, 8);
    }
    Stream &fixed_distance(int code5) { return code(code5, 5); }

    // A dynamic block's header. Its code length code gives 4 bits to each
    // of lengths 0 to 13, 16 and 18: 16 codes, a complete code, in that
    // order (cl() writes one).
    Stream &dynamic(bool last, int nlen, int ndist) {
        block(last, 2).put(nlen - 257, 5).put(ndist - 1, 5).put(19 - 4, 4);
        static const int order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
        for (int symbol : order)
            put(symbol == 14 || symbol == 15 || symbol == 17 ? 0 : 4, 3);
        return *this;
    }
    Stream &cl(int symbol) { return code(symbol < 16 ? symbol : symbol == 16 ? 14 : 15, 4); }
    // Code lengths, runs of 11 or more zeros as repeats (symbol 18).
    Stream &lengths(const std::vector<int> &lens) {
        for (size_t i = 0; i < lens.size();) {
            size_t run = 0;
            while (i + run < lens.size() && lens[i + run] == 0 && run < 138)
                ++run;
            if (run >= 11) {
                cl(18).put(static_cast<uint32_t>(run - 11), 7);
                i += run;
            } else {
                cl(lens[i++]);
            }
        }
        return *this;
    }
};

// Literal/length code lengths of a dynamic block: 257 symbols, the given
// ones set.
std::vector<int> literal_lengths(std::initializer_list<std::pair<int, int>> set) {
    std::vector<int> lens(257, 0);
    for (auto [symbol, length] : set)
        lens[symbol] = length;
    return lens;
}

// A dynamic block of the given code lengths (one distance code of 1 bit),
// its data yet to come.
Stream dynamic_block(const std::vector<int> &literals) {
    Stream s;
    s.dynamic(true, static_cast<int>(literals.size()), 1).lengths(literals).lengths({1});
    return s;
}

// 'a' and the end of the block, one bit each: 'a' is code 0, 256 code 1.
const std::vector<int> aAndEnd = literal_lengths({{'a', 1}, {256, 1}});

// A stream cut at its end, and one followed by bytes of something else.
Bytes bytes(const Stream &s) { return s.bytes; }
const Bytes trailer = {1, 2, 3, 4}; // as a zlib checksum follows the stream

struct Sound {
    const char *what;
    Bytes stream;
    size_t limit;
    std::string output;
    size_t used; // bytes of the stream taken
};

const Sound sound[] = {
    {"a stored block", bytes(Stream().block(true, 0).raw({3, 0, 0xFC, 0xFF, 'a', 'b', 'c'})
                             .raw(trailer)), 3, "abc", 8},
    {"a fixed block with a back-reference",
     bytes(Stream().block(true, 1).fixed('a').fixed(257).fixed_distance(0).fixed(256)
           .raw(trailer)), 4, "aaaa", 4},
    {"a dynamic block", bytes(dynamic_block(aAndEnd).code(0, 1).code(0, 1).code(1, 1)), 2, "aa",
     16},
    {"a stored block, then a fixed one",
     bytes(Stream().block(false, 0).raw({1, 0, 0xFE, 0xFF, 'x'}).block(true, 1).fixed('y')
           .fixed(256)), 2, "xy", 9},
};

struct Broken {
    const char *what;
    Bytes stream;
    size_t limit;
    const char *fault;
};

const Broken broken[] = {
    // where the data ends
    {"no data", {}, 10, "the deflate stream ends before its last block"},
    {"a block that is not the last, and nothing after it",
     bytes(Stream().block(false, 0).raw({0, 0, 0xFF, 0xFF})), 10,
     "the deflate stream ends before its last block"},
    {"a block that is not the last, and 2 bits after it",
     bytes(Stream().block(false, 1).fixed(200).fixed(200).fixed(200).fixed(200).fixed(256)), 10,
     "the deflate stream ends before its last block"},
    {"a stored block's length without its complement",
     bytes(Stream().block(true, 0).raw({3, 0})), 10, "a stored block's header is cut short"},
    {"a stored block of 5 bytes, 2 there",
     bytes(Stream().block(true, 0).raw({5, 0, 0xFA, 0xFF, 'a', 'b'})), 10,
     "a stored block runs past the data"},
    {"a stored block past the data and the frame",
     bytes(Stream().block(true, 0).raw({16, 0, 0xEF, 0xFF, 'a', 'b', 'c', 'd'})), 2,
     "a stored block runs past the data"},
    {"a fixed block without its end", bytes(Stream().block(true, 1).fixed('a')), 10,
     "the deflate stream ends inside a block"},
    {"a dynamic block cut in its code lengths", bytes(Stream().dynamic(true, 257, 1).cl(0).cl(0)),
     10, "the deflate stream ends inside a block header"},
    {"a dynamic block without its end", bytes(dynamic_block(aAndEnd).code(0, 1)), 10,
     "the deflate stream ends inside a block"},

    // more than the frame holds
    {"a stored block of 3 bytes in a frame of 2",
     bytes(Stream().block(true, 0).raw({3, 0, 0xFC, 0xFF, 'a', 'b', 'c'})), 2,
     "more data than the frame holds"},
    {"a literal past the frame",
     bytes(Stream().block(true, 1).fixed('a').fixed('a').fixed('a').fixed(256)), 2,
     "more data than the frame holds"},
    {"a back-reference past the frame",
     bytes(Stream().block(true, 1).fixed('a').fixed(258).fixed_distance(0).fixed(256)), 4,
     "more data than the frame holds"},
    {"a literal in a frame of 0", bytes(Stream().block(true, 1).fixed('a').fixed(256)), 0,
     "more data than the frame holds"},

    // faults of the blocks
    {"a block of type 3", bytes(Stream().block(true, 3).put(0, 13)), 10,
     "a block of the reserved type 3"},
    {"a stored block whose complement disagrees",
     bytes(Stream().block(true, 0).raw({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'})), 10,
     "a stored block's length and its complement disagree"},
    {"fixed length code 286", bytes(Stream().block(true, 1).fixed('a').fixed(286).put(0, 16)), 10,
     "an invalid length code"},
    {"fixed distance code 30",
     bytes(Stream().block(true, 1).fixed('a').fixed(257).fixed_distance(30).put(0, 16)), 10,
     "an invalid distance code"},
    {"a back-reference before the first byte",
     bytes(Stream().block(true, 1).fixed('a').fixed(257).fixed_distance(1).fixed(256)), 10,
     "a back-reference before the start of the data"},
    {"a dynamic block of 287 literal/length codes", bytes(Stream().dynamic(true, 287, 1)
                                                          .put(0, 64)), 10,
     "a dynamic block with too many codes"},
    {"a code length code of four 1-bit codes",
     bytes(Stream().block(true, 2).put(0, 14).put(1, 3).put(1, 3).put(1, 3).put(1, 3).put(0, 64)),
     10, "an invalid code length code"},
    {"a repeat as the first code length",
     bytes(Stream().dynamic(true, 257, 1).cl(16).put(0, 2).put(0, 64)), 10,
     "a repeat with no previous code length"},
    {"zeros repeated past the count",
     bytes(Stream().dynamic(true, 257, 1).cl(1).cl(18).put(127, 7).cl(18).put(127, 7)
           .put(0, 64)), 10, "code lengths run past their count"},
    {"no end-of-block code", bytes(dynamic_block(literal_lengths({{'a', 1}, {'b', 1}}))
                                   .put(0, 16)), 10, "a dynamic block without an end code"},
    {"three 1-bit literal codes",
     bytes(dynamic_block(literal_lengths({{'a', 1}, {'b', 1}, {256, 1}})).put(0, 16)), 10,
     "an over-subscribed or incomplete Huffman code"},
    {"a literal code with codes left unused",
     bytes(dynamic_block(literal_lengths({{'a', 2}, {256, 1}})).put(0, 16)), 10,
     "an over-subscribed or incomplete Huffman code"},
    {"the one unused code of a one-code set",
     bytes(dynamic_block(literal_lengths({{256, 1}})).code(1, 1).put(0, 16)), 10,
     "an invalid Huffman code"},
};

} // namespace

int main() {
    std::vector<uint8_t> out;
    size_t used = 0;
    for (const Sound &c : sound) {
        const std::string fault =
            qxdump::inflate(c.stream.data(), c.stream.size(), c.limit, out, used);
        if (!ok(fault.empty(), "%s: \"%s\"", c.what, fault.c_str()))
            continue;
        ok(std::string(out.begin(), out.end()) == c.output, "%s: inflates to \"%.*s\"", c.what,
           static_cast<int>(out.size()), reinterpret_cast<const char *>(out.data()));
        ok(used == c.used, "%s: took %u bytes, expected %u", c.what, static_cast<unsigned>(used),
           static_cast<unsigned>(c.used));
    }
    for (const Broken &c : broken) {
        const std::string fault =
            qxdump::inflate(c.stream.data(), c.stream.size(), c.limit, out, used);
        ok(fault == c.fault, "%s: \"%s\", expected \"%s\"", c.what, fault.c_str(), c.fault);
    }
    return qxtest::finish("inflate");
}
