// QX_MINI3's own values as a host receives them: its scalars, its three
// bit-field helpers and two of its tables, written out by hand.
#include "qxtest.h"

#include QX_MODEL_HEADER

#include <cstdint>
#include <initializer_list>

namespace {

struct Scalar {
    const char *name;
    int value;
};
// GetInkCountRemain shares the entry point of GetInkCount, so both give 3.
const Scalar scalars[] = {
    {"GetPrinterTypeID", 311}, {"GetCountryID", 2},      {"GetPaperPathInfoTypeID", 2},
    {"GetInkCount", 3},        {"GetInkCountMax", 4},    {"GetInkCountRemain", 3},
    {"RCALLCOLOR", 7},         {"GetInkGrayOut", 9},
};

struct BitField {
    const char *name;
    uint32_t argument;
    int expected;
};
// Each helper shifts its field down to bit 0: GETW3RDPARTY takes bits 12 to 15, so 0x12345678
// gives 5. Arguments with only the field clear must give 0, which shows that neighbouring bits are
// masked off.
const BitField bitFields[] = {
    {"GETW3RDPARTY", 0x0000F000u, 15}, {"GETW3RDPARTY", 0xFFFF0FFFu, 0},
    {"GETW3RDPARTY", 0x12345678u, 5},  {"GETWRCMASK", 0xFFFFFFFFu, 7},
    {"GETWRCMASK", 0x0000000Cu, 4},    {"GETWRCMASK", 0xFFFFFFF8u, 0},
    {"GETWREFILLED", 0x000000A0u, 10}, {"GETWREFILLED", 0xFFFFFF0Fu, 0},
};

struct Table {
    const char *name;
    std::initializer_list<uint8_t> bytes;
};
// Bytes are little-endian: 0x62, 0x02 is bitmapId 610. The terminator row of GetPrinterBmpTable
// still holds 1 in pictureValue.
const Table tables[] = {
    {"GetCartColorCode", {1, 0, 3, 1, 4, 2}},
    {"GetPrinterBmpTable", {1, 0, 0, 0, 0x62, 0x02, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            2, 0, 0, 0, 0x63, 0x02, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    for (const auto &s : scalars) {
        auto fn = module.get<QxScalarGetter>(s.name);
        // The result of ok guards the call, so an unresolved name is reported but not called
        // through null.
        if (ok(fn != nullptr, "%s does not resolve", s.name))
            ok(fn() == s.value, "%s gives %d, expected %d", s.name, fn(), s.value);
    }
    for (const auto &b : bitFields) {
        auto fn = module.get<QxBitFieldHelper>(b.name);
        if (ok(fn != nullptr, "%s does not resolve", b.name))
            ok(fn(b.argument) == b.expected, "%s(%#x) gives %d, expected %d", b.name,
               b.argument, fn(b.argument), b.expected);
    }
    for (const auto &t : tables) {
        auto fn = module.get<QxSizedTableGetter>(t.name);
        // Must hold the largest table listed, 60 bytes at present; a longer one needs a larger
        // buffer.
        uint8_t buffer[64] = {};
        // The getter accepts only its exact size, so the expected byte count also tests the
        // table's length: GetCartColorCode must accept 6.
        uint32_t size = static_cast<uint32_t>(t.bytes.size());
        int32_t rows = 0;
        // The bytes are compared only after a successful copy.
        if (ok(fn != nullptr, "%s does not resolve", t.name) &&
            ok(fn(buffer, &size, &rows) == 1, "%s: a copy of %u bytes fails", t.name, size))
            ok_bytes(buffer, t.bytes.begin(), t.bytes.size(), t.name);
    }
    return qxtest::finish("values");
}
