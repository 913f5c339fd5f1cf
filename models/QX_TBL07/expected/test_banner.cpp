// Banner 17541 as a host finds it: one raw-data resource in language 1033
// holding a complete PNG file whose chunks, sizes and fixed values are
// checked byte by byte here, every CRC recomputed.
#include "qxtest.h"
#include "resources.h"

#include <vector>

namespace {

// The total follows from the chunk list below: 8 signature bytes, 9 chunks with 12 bytes of
// framing each (108), and 29191 data bytes give 29307. A change to any chunk length has to be made
// here too.
constexpr DWORD banner_size = 29307;

// PNG stores numbers high byte first, so 00 00 02 3F reads as 575. The casts come before the
// shifts because a byte of 0x80 or more shifted by 24 would not fit a signed int. The caller must
// have four readable bytes.
uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// CRC-32 as PNG defines it (reflected polynomial 0xEDB88320), bit by bit.
uint32_t crc32_of(const uint8_t *p, size_t n) {
    // The register starts with all bits set and is inverted at the end; both steps belong to the
    // PNG definition.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Subtracting the low bit from 0 gives a mask: a 1 wraps to 0xFFFFFFFF and mixes the
        // polynomial in, a 0 leaves just the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A view into the resource's bytes, not a copy, so it is valid only while the module stays loaded.
// The fifth type byte holds the zero that strcmp and %s need.
struct Chunk {
    char type[5];
    uint32_t length;
    const uint8_t *data;
};

// Listed in file order, which test_layout compares index by index. PLTE's 768 bytes are 256
// colours of three bytes, and tRNS has one alpha byte for each of them.
const struct {
    const char *type;
    uint32_t length;
} expectedChunks[] = {
    {"IHDR", 13}, {"pHYs", 9}, {"iCCP", 2617}, {"gAMA", 4}, {"cHRM", 32},
    {"PLTE", 768}, {"tRNS", 256}, {"IDAT", 25492}, {"IEND", 0},
};

const uint8_t expectedIhdr[13] = {
    0x00, 0x00, 0x02, 0x3F, // width 575
    0x00, 0x00, 0x00, 0x78, // height 120
    8, 3, 0, 0, 0,          // depth 8, indexed colour, deflate, filter 0, no interlace
};
// The last byte, 1, says the unit is the metre; 2835 dots per metre is about 72 per inch.
const uint8_t expectedPhys[9] = {0x00, 0x00, 0x0B, 0x13, 0x00, 0x00, 0x0B, 0x13, 1}; // 2835 x 2835 per metre
// PNG stores gamma times 100000, so this is 0.45454, or about 1/2.2.
const uint8_t expectedGama[4] = {0x00, 0x00, 0xB1, 0x8E};                            // 45454
// Each pair is x then y, again times 100000: the white point is 0.31269, 0.32899.
const uint8_t expectedChrm[32] = {
    0x00, 0x00, 0x7A, 0x25, 0x00, 0x00, 0x80, 0x83, // white 31269, 32899
    0x00, 0x00, 0xF9, 0xFF, 0x00, 0x00, 0x80, 0xE9, // red 63999, 33001
    0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0xEA, 0x60, // green 30000, 60000
    0x00, 0x00, 0x3A, 0x98, 0x00, 0x00, 0x17, 0x6F, // blue 15000, 5999
};

// The published Adler-32 of the standard 3144-byte sRGB IEC61966-2.1
// profile (perceptual intent): the iCCP stream's trailer must carry it.
constexpr uint32_t srgb_profile_adler32 = 0xF784F3FB;

// Hands back the resource's address and size through the references. They keep the caller's values
// when the lookup fails, and main relies on that to skip the remaining tests.
void test_lookup(HMODULE module, const uint8_t *&bytes, DWORD &size) {
    const auto found = qxtest::find_resource(module, MAKEINTRESOURCEW(10), 17541);
    ok(bool(found), "RT_RCDATA 17541 in language 1033 not found (error %lu)", GetLastError());
    // A sample of other languages, to show that the banner exists once and not as a set of
    // translations.
    const WORD otherLanguages[] = {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT),
                                   MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)};
    for (WORD language : otherLanguages)
        ok(!qxtest::find_resource(module, MAKEINTRESOURCEW(10), 17541, language),
           "RT_RCDATA 17541 also exists in language %u", language);
    ok(!qxtest::find_resource(module, MAKEINTRESOURCEW(10), 17540),
       "an RT_RCDATA 17540 exists");
    if (!found)
        return;
    size = found.size;
    ok(size == banner_size, "banner is %lu bytes, expected %lu", size, banner_size);
    bytes = found.data;
    ok(bytes != nullptr, "banner does not load");
}

// Splits the file into chunks; stops at the first that does not fit.
std::vector<Chunk> chunks_of(const uint8_t *bytes, DWORD size) {
    std::vector<Chunk> chunks;
    // Skips the signature, which main checks separately.
    size_t at = 8;
    // Twelve bytes are the smallest chunk: length, type and CRC at four bytes each, with no data,
    // as in IEND.
    while (at + 12 <= size) {
        Chunk c{};
        c.length = be32(bytes + at);
        memcpy(c.type, bytes + at + 4, 4);
        // The loop condition keeps this subtraction from going below zero. Comparing against what
        // is left, rather than adding the length to the offset, also holds for a claimed length
        // near 0xFFFFFFFF.
        if (c.length > size - at - 12) {
            ok(false, "chunk %s at offset %u claims %u bytes, only %u left", c.type, unsigned(at), c.length,
               unsigned(size - at - 12));
            break;
        }
        c.data = bytes + at + 8;
        // The CRC covers type and data but not the length field, hence the start at offset 4 and
        // the 4 extra bytes.
        const uint32_t stored = be32(c.data + c.length), computed = crc32_of(bytes + at + 4, c.length + 4);
        ok(stored == computed, "chunk %s: stored CRC %08X, computed %08X", c.type, stored, computed);
        // A chunk with a wrong CRC is kept, so the later tests can still report on its contents.
        chunks.push_back(c);
        at += 12 + c.length;
    }
    // Fails after an early stop, and also when 1 to 11 stray bytes follow the last chunk.
    ok(at == size, "chunks end at offset %u, file is %lu bytes", unsigned(at), size);
    return chunks;
}

void test_layout(const std::vector<Chunk> &chunks) {
    const size_t expectedCount = sizeof expectedChunks / sizeof expectedChunks[0];
    ok(chunks.size() == expectedCount, "%u chunks, expected %u", unsigned(chunks.size()), unsigned(expectedCount));
    // Stops at the shorter of the two lists; a difference in count has already been reported.
    for (size_t i = 0; i < chunks.size() && i < expectedCount; ++i) {
        ok(strcmp(chunks[i].type, expectedChunks[i].type) == 0, "chunk %u is %s, expected %s", unsigned(i),
           chunks[i].type, expectedChunks[i].type);
        ok(chunks[i].length == expectedChunks[i].length, "chunk %u (%s) has %u data bytes, expected %u",
           unsigned(i), chunks[i].type, chunks[i].length, expectedChunks[i].length);
    }
}

// The length is part of the search, so a caller that gets a chunk may read up to that many bytes
// without checking again. The result points into the vector and must not outlive it.
const Chunk *find(const std::vector<Chunk> &chunks, const char *type, uint32_t length) {
    for (const Chunk &c : chunks)
        if (strcmp(c.type, type) == 0 && c.length == length)
            return &c;
    return nullptr;
}

void test_fixed_values(const std::vector<Chunk> &chunks) {
    const struct {
        const char *type;
        const uint8_t *expected;
        uint32_t length;
    } cases[] = {
        {"IHDR", expectedIhdr, sizeof expectedIhdr},
        {"pHYs", expectedPhys, sizeof expectedPhys},
        {"gAMA", expectedGama, sizeof expectedGama},
        {"cHRM", expectedChrm, sizeof expectedChrm},
    };
    for (const auto &c : cases) {
        // ok_bytes reads c.length bytes, so it runs only once a chunk of exactly that length is
        // found.
        const Chunk *chunk = find(chunks, c.type, c.length);
        if (ok(chunk != nullptr, "no %s chunk of %u bytes", c.type, c.length))
            ok_bytes(chunk->data, c.expected, c.length, c.type);
    }
    // Entries 0 to 254 must be opaque and the last one fully transparent; the GDI+ test then
    // checks that no pixel uses that last entry.
    if (const Chunk *trns = find(chunks, "tRNS", 256); ok(trns != nullptr, "no tRNS chunk of 256 bytes")) {
        int opaque = 0;
        for (int i = 0; i < 255; ++i)
            opaque += trns->data[i] == 255;
        ok(opaque == 255, "%d of entries 0-254 have alpha 255, expected all 255", opaque);
        ok(trns->data[255] == 0, "entry 255 has alpha %u, expected 0", trns->data[255]);
    }
}

// Walks the iCCP data in its stored order: profile name, zero byte, compression method, zlib
// stream. The stream is not inflated.
void test_profile_chunk(const std::vector<Chunk> &chunks) {
    const Chunk *iccp = find(chunks, "iCCP", 2617);
    if (!ok(iccp != nullptr, "no iCCP chunk of 2617 bytes"))
        return;
    size_t name = 0;
    // The limit of 80 stops the search when no zero byte turns up; name is then 80 and fails the
    // check below.
    while (name < 80 && iccp->data[name] != 0)
        ++name;
    ok(name >= 1 && name <= 79, "profile name is %u bytes, expected 1 to 79", unsigned(name));
    bool printable = true;
    for (size_t i = 0; i < name; ++i)
        printable = printable && iccp->data[i] >= 32 && iccp->data[i] != 127;
    ok(printable && iccp->data[0] != ' ' && iccp->data[name - 1] != ' ', "profile name \"%.*s\" is not a valid keyword",
       int(name), reinterpret_cast<const char *>(iccp->data));
    ok(iccp->data[name + 1] == 0, "compression method %u, expected 0", iccp->data[name + 1]);
    // Two bytes lie between name and stream, the zero and the method. An 11-character name would
    // leave 2617 - 11 - 2 = 2604 bytes.
    const uint8_t *stream = iccp->data + name + 2;
    const uint32_t streamSize = iccp->length - uint32_t(name) - 2;
    // In a zlib header the low four bits are 8 for deflate, and the two bytes read as one number
    // divide by 31: 78 9C is 30876, or 31 * 996.
    ok((stream[0] & 0x0F) == 8 && (stream[0] * 256u + stream[1]) % 31 == 0, "profile stream header %02X %02X is not zlib",
       stream[0], stream[1]);
    // A zlib stream ends with the Adler-32 of its uncompressed data, high byte first, so these
    // four bytes identify the profile without unpacking it.
    const uint32_t adler = be32(stream + streamSize - 4);
    ok(adler == srgb_profile_adler32, "profile Adler-32 is %08X, expected %08X (the standard sRGB profile)", adler,
       srgb_profile_adler32);
}

// Looks at the stream's two header bytes only; bit 0x20 of the second would announce a preset
// dictionary. Decoding the pixels is left to the GDI+ test.
void test_image_data(const std::vector<Chunk> &chunks) {
    const Chunk *idat = find(chunks, "IDAT", 25492);
    if (!ok(idat != nullptr, "no IDAT chunk of 25492 bytes"))
        return;
    ok((idat->data[0] & 0x0F) == 8 && (idat->data[0] * 256u + idat->data[1]) % 31 == 0 && !(idat->data[1] & 0x20),
       "image stream header %02X %02X is not a zlib stream without dictionary", idat->data[0], idat->data[1]);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    // The null pointer and zero size are what remains if the lookup fails, and the condition below
    // then skips the parsing.
    const uint8_t *bytes = nullptr;
    DWORD size = 0;
    test_lookup(module.handle, bytes, size);
    // chunks_of starts at offset 8 and takes for granted that the signature's bytes are there.
    if (bytes != nullptr && size >= 8) {
        const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ok_bytes(bytes, signature, 8, "PNG signature");
        const std::vector<Chunk> chunks = chunks_of(bytes, size);
        test_layout(chunks);
        test_fixed_values(chunks);
        test_profile_chunk(chunks);
        test_image_data(chunks);
    }
    return qxtest::finish("banner");
}
