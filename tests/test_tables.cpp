// Every table image, scalar, bit-field helper and fixed block as a host
// receives it through the loader, by name and by ordinal, compared with
// expectations written out by hand (tables_expected.h and the literal rows
// below), never with the module's own data.
#include "tables_expected.h"

#include <algorithm>
#include <iterator>
#include <string>

using tables::Bytes;

namespace {

// Two fill bytes, because a byte that was never written can't be told from a table byte that
// happens to equal the fill. The exact copies by name start from 0xCD and those by ordinal from
// 0x55, so one of the two would show the gap.
constexpr uint8_t kPoison = 0xCD;
constexpr uint8_t kOtherPoison = 0x55;
constexpr uint32_t kPoisonSize = 0x55555555;
constexpr int32_t kPoisonRows = 0x55555555;
constexpr size_t kTail = 16; // bytes past the image that must stay untouched

std::string what(const char *table, const char *via, const char *detail) {
    return std::string(table) + " (" + via + "): " + detail;
}

// from is the first index that must still hold the poison: the image size for the tail after a
// good copy, 0 for the whole buffer after a refusal. A from at or past the end gives true.
bool untouched(const Bytes &buffer, size_t from, uint8_t poison) {
    for (size_t i = from; i < buffer.size(); ++i)
        if (buffer[i] != poison)
            return false;
    return true;
}

// Names the first wrong byte by row and offset in the record.
void check_image(const tables::ExpectedTable &t, const Bytes &got, const char *via) {
    // got may be longer than the expected image but not shorter, since mismatch() takes its length
    // from t.image alone. check_one_getter() meets this with a buffer of t.size + 16 bytes and
    // calls here only when the expected image has t.size bytes.
    const auto mismatch = std::mismatch(t.image.begin(), t.image.end(), got.begin());
    if (mismatch.first == t.image.end()) {
        ok(true, "%s", t.name);
        return;
    }
    const size_t at = static_cast<size_t>(mismatch.first - t.image.begin());
    // The quotient is the row and the remainder the byte in it: with 12-byte records, byte 50 is
    // row 4, byte 2. The whole row is then printed from row * t.record, 48 in this case.
    const size_t row = at / t.record, offset = at % t.record;
    ok(false, "%s (%s): row %u byte %u is %02X, expected %02X; row is %s, expected %s", t.name,
       via, static_cast<unsigned>(row), static_cast<unsigned>(offset), *mismatch.second,
       *mismatch.first, tables::to_hex(got.data() + row * t.record, t.record).c_str(),
       tables::to_hex(t.image.data() + row * t.record, t.record).c_str());
}

// A size query and an exact copy call through one resolution of a getter.
void check_one_getter(const tables::ExpectedTable &t, QxSizedTableGetter getter, const char *via,
                      uint8_t poison) {
    uint32_t size = kPoisonSize;
    int32_t rows = kPoisonRows;
    ok(getter(nullptr, &size, &rows) == 1, "%s (%s): size query did not return 1", t.name, via);
    ok(size == t.size, "%s (%s): size query gave %u bytes, expected %u", t.name, via, size, t.size);
    ok(rows == t.rows, "%s (%s): size query gave %d rows, expected %d", t.name, via, rows, t.rows);

    Bytes buffer(t.size + kTail, poison);
    // The size and row count are set again by hand. The copy is then judged with the right N even
    // if the query gave a wrong one, and a row count left by the query can't stand in for one the
    // copy should write.
    size = t.size;
    rows = kPoisonRows;
    const int result = getter(buffer.data(), &size, &rows);
    ok(result == 1, "%s (%s): copy call declaring %u returned %d, expected 1", t.name, via, t.size,
       result);
    ok(rows == t.rows, "%s (%s): copy call gave %d rows, expected %d", t.name, via, rows, t.rows);
    ok(size == t.size, "%s (%s): copy call changed the declared size to %u", t.name, via, size);
    // An expected image of another length was already reported by test_expectations_match_index();
    // comparing it here could read past the end of the buffer.
    if (t.image.size() == t.size)
        check_image(t, buffer, via);
    ok(untouched(buffer, t.size, poison), "%s (%s): copy call wrote past byte %u", t.name, via,
       t.size);
}

// These checks never call the module. They run first in main(), since a slip in a hand-written
// image or in the index would otherwise look like a wrong answer from a getter.
void test_expectations_match_index() {
    for (const auto &t : tables::expected_tables()) {
        // The expectation itself must agree with the export index.
        ok(t.image.size() == t.size, "%s: expected image has %u bytes, index says %u", t.name,
           static_cast<unsigned>(t.image.size()), t.size);
        ok(t.size == static_cast<uint32_t>(t.rows) * t.record,
           "%s: %u bytes are not %d records of %u", t.name, t.size, t.rows, t.record);
    }
}

void test_getters(const qxtest::Module &module) {
    for (const auto &t : tables::expected_tables()) {
        auto byName = module.get<QxSizedTableGetter>(t.name);
        auto byOrdinal = module.get<QxSizedTableGetter>(t.ordinal);
        if (!ok(byName != nullptr && byOrdinal != nullptr,
                "%s: by name %p, by ordinal %d %p", t.name, reinterpret_cast<void *>(byName),
                t.ordinal, reinterpret_cast<void *>(byOrdinal)))
            continue;
        check_one_getter(t, byName, "by name", kPoison);
        check_one_getter(t, byOrdinal, "by ordinal", kOtherPoison);
    }
}

// Declared sizes that must fail with nothing written: every table gets
// 0, N - 1, N + 1, one record and the largest value; these add the sizes
// of neighbouring tables and the row count that a caller might pass.
struct WrongSizes {
    const char *name;
    // An initializer_list doesn't own its numbers. The arrays behind these live as long as
    // extraWrongSizes because the entries are aggregates initialised directly with braces; giving
    // WrongSizes a constructor that takes the list would leave the member pointing at arrays
    // already gone.
    std::initializer_list<uint32_t> sizes;
};
const WrongSizes extraWrongSizes[] = {
    {"GetCartColorCode", {4, 16}},
    {"GetInkStatusInfo", {12, 80}},
    {"GetCsicCheck", {59, 61, 80}},
    {"GetInkCartTable", {48}},
    {"GetInkIOCartTable", {80}},
    {"GetInkErrReportIDTable", {288}},
    {"GetInkWrnReportIDTable", {672}},
    {"GetStatusCode", {32, 1768}},
    {"GetStatusInfo", {52, 928}},
    {"GetMonitorSettingInfo", {80}},
    {"GetPrinterBmpTable", {64}},
};

// The buffer has room for the whole table whatever size is declared. A getter that wrongly accepts
// 0 or 0xFFFFFFFF and copies its N bytes then shows as a failed check, not as damage to the heap.
void check_refused(const tables::ExpectedTable &t, QxSizedTableGetter getter, uint32_t declared) {
    Bytes buffer(t.size + kTail, kPoison);
    uint32_t size = declared;
    int32_t rows = kPoisonRows;
    const int result = getter(buffer.data(), &size, &rows);
    ok(result == 0, "%s declaring %u: returned %d, expected 0", t.name, declared, result);
    ok(untouched(buffer, 0, kPoison), "%s declaring %u: buffer written", t.name, declared);
    ok(size == declared, "%s declaring %u: declared size became %u", t.name, declared, size);
    ok(rows == kPoisonRows, "%s declaring %u: row count written (%d)", t.name, declared, rows);
}

void test_wrong_sizes(const qxtest::Module &module) {
    for (const auto &t : tables::expected_tables()) {
        auto getter = module.get<QxSizedTableGetter>(t.name);
        if (getter == nullptr)
            continue;
        // For N = 60 and 12-byte records this declares 0, 59, 61, 12 and 4294967295. The record
        // size is a wrong size only for tables of two rows or more; with one row it would equal N
        // and the copy would rightly succeed.
        for (uint32_t declared : {0u, t.size - 1, t.size + 1, t.record, 0xFFFFFFFFu})
            check_refused(t, getter, declared);
        for (const auto &extra : extraWrongSizes)
            if (std::string(extra.name) == t.name)
                for (uint32_t declared : extra.sizes)
                    check_refused(t, getter, declared);
    }
}

// Each byte brings its own leading space, so zeros(2) is " 00 00" and can be appended to a literal
// without a separator. A string that follows it has to begin with a space too.
std::string zeros(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += " 00";
    return out;
}

// Rows and fragments quoted in hexadecimal exactly as they are documented.
struct LiteralBytes {
    const char *table;
    size_t offset;
    std::string hex;
    const char *what;
};

std::vector<LiteralBytes> literal_rows() {
    // A 16-byte terminator row shared by four tables. It lies at byte 64, after four rows, in
    // three of them and at byte 32, after two, in GetInkIOCartTable.
    const std::string cartridgeTerminator = "FF FF FF FF 11 00 00 00 00 00 00 00 FF FF FF FF";
    // Integers are stored low byte first: A6 7A 00 00 is 0x00007AA6, or 31398, the number in the
    // row labels below.
    const std::string ioRow = "A6 7A 00 00 11 00 00 00 00 00 00 00 FF FF FF FF";
    return {
        {"GetCartColorCode", 0, "01 00 05 03 04 02 03 01", "whole image"},
        {"GetInkStatusInfo", 0, "01 00 00 00 42 00 4B 00 00 00 00 00", "row 0"},
        {"GetInkStatusInfo", 48, zeros(12), "terminator row"},
        {"GetColorNotifyTable", 64, "FF FF FF FF FF FF FF FF FF 00 FF FF 00 00 00 00",
         "terminator row"},
        {"GetCsicCheck", 48, "FF FF FF FF FE FF FF FF 00 00 00 00", "terminator row"},
        {"GetInkCartTable", 64, cartridgeTerminator, "terminator row"},
        {"GetInkCsicCartTable", 64, cartridgeTerminator, "terminator row"},
        {"GetInkIOCartSxTable", 64, cartridgeTerminator, "terminator row"},
        {"GetInkIOCartTable", 32, cartridgeTerminator, "terminator row"},
        {"GetInkIOCartTable", 0, ioRow, "row 0 (31398)"},
        {"GetInkIOCartTable", 16, ioRow, "row 1 (31398)"},
        {"GetInkConditionIDTable", 40,
         "88 01 00 00 0D 00 00 00 0E 00 00 00 64 00 00 00 69 01 00 00", "row 2"},
        {"GetInkConditionIDTable", 80, zeros(20), "terminator row"},
        {"GetInkErrReportIDTable", 96, "00 00 00 02 00 00 00 00", "row 3 mask"},
        {"GetInkErrReportIDTable", 640, zeros(32), "terminator row"},
        {"GetInkWrnReportIDTable", 96, "00 20 00 00 00 00 00 00", "row 3 mask"},
        {"GetInkWrnReportIDTable", 256, zeros(32), "terminator row"},
        {"GetStatusCode", 0,
         "00 00 FF FF FF FF FE FF FE FF FF FF" + zeros(12) + " 15 00 00 00 00 00 00 00", "row 0"},
        {"GetStatusCode", 4 * 32,
         "00 00 05 00 FE FF FE FF FE FF FF FF 00 00 00 00 10 10 10 10 10 10 10 10"
         " 3F 00 00 00 00 00 00 00",
         "row 4"},
        {"GetStatusCode", 19 * 32, "FE FF FE FF 10 00 FE FF FE FF FF FF", "row 19 start"},
        {"GetStatusCode", 28 * 32, "FE FF FE FF FE FF FE FF FE FF FF FF", "row 28 start"},
        {"GetStatusCode", 28 * 32 + 24, "15 00 00 00 00 00 00 00", "row 28 end"},
        {"GetStatusInfo", 0,
         "01 00 00 00 0E 00 00 00 0C 00 00 00 0C 00 00 00 B2 0D 00 00 BE 0B 00 00"
         " 02 00 00 00 00 00 00 00 03 00 00 00" +
             zeros(8) + " 4C 06 00 00 00 00 00 00",
         "row 0"},
        {"GetStatusInfo", 52 + 28, "FF FF 00 00", "row 1 valueA (65535, not -1)"},
        {"GetStatusInfo", 33 * 52, "00 00 00 00 FF FF FF FF 0B 00 00 00 01 00 00 00",
         "row 33 start"},
        {"GetMonitorSettingInfo", 56, zeros(8), "terminator row"},
        {"GetPrinterBmpTable", 60,
         "00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00", "terminator row"},
    };
}

// Bytes that hold the same value in every record of a table.
struct EveryRecord {
    const char *table;
    // The record size is stated here as the stride of the loop in test_literal_bytes(), so it must
    // equal the table's own; a wrong stride would compare bytes of other fields.
    size_t record;
    size_t offset;
    const char *hex;
    const char *what;
};
// Terminator rows are compared too, so a pattern belongs here only if it holds there as well. In
// GetStatusCode the ten bytes from offset 6 are bytes 6 to 15 of the image, then 38 to 47, and so
// on by 32.
const EveryRecord everyRecord[] = {
    {"GetInkStatusInfo", 12, 8, "00 00 00 00", "end of label"},
    {"GetColorNotifyTable", 16, 9, "00", "filler"},
    {"GetInkErrReportIDTable", 32, 4, "00 00 00 00", "mask bytes 4 to 7"},
    {"GetInkErrReportIDTable", 32, 28, "00 00 00 00", "reserved1"},
    {"GetInkWrnReportIDTable", 32, 4, "00 00 00 00", "mask bytes 4 to 7"},
    {"GetInkWrnReportIDTable", 32, 28, "00 00 00 00", "reserved1"},
    {"GetStatusCode", 32, 6, "FE FF FE FF FF FF 00 00 00 00", "key3 to reserved1"},
    {"GetStatusCode", 32, 28, "00 00 00 00", "reserved2"},
    {"GetStatusInfo", 52, 36, "00 00 00 00 00 00 00 00", "reserved1 and reserved2"},
    {"GetPrinterBmpTable", 20, 8, "01 00 00 00 00 00 00 00 00 00 00 00",
     "pictureValue and reserved"},
};

void test_literal_bytes(const qxtest::Module &module) {
    for (const auto &literal : literal_rows()) {
        const auto copied = tables::copy_table(module, literal.table);
        const Bytes expected = tables::hex(literal.hex);
        // The range is checked before a pointer into the image is formed, so a copy that came back
        // empty or short is reported here and passed over. The sum may equal the image size, as it
        // does for a row at the very end.
        if (!ok(literal.offset + expected.size() <= copied.image.size(),
                "%s %s: image of %u bytes has no bytes %u to %u", literal.table, literal.what,
                static_cast<unsigned>(copied.image.size()), static_cast<unsigned>(literal.offset),
                static_cast<unsigned>(literal.offset + expected.size() - 1)))
            continue;
        const uint8_t *got = copied.image.data() + literal.offset;
        ok(std::equal(expected.begin(), expected.end(), got), "%s %s at %u: got %s, expected %s",
           literal.table, literal.what, static_cast<unsigned>(literal.offset),
           tables::to_hex(got, expected.size()).c_str(),
           tables::to_hex(expected.data(), expected.size()).c_str());
    }
    for (const auto &every : everyRecord) {
        const auto copied = tables::copy_table(module, every.table);
        const Bytes expected = tables::hex(every.hex);
        // With 52-byte records and offset 36 this reads at 36, 88 and 140. The condition asks for
        // a whole record, which keeps got inside the image as long as the offset plus the
        // pattern's length doesn't exceed the record size.
        for (size_t at = 0; at + every.record <= copied.image.size(); at += every.record) {
            const uint8_t *got = copied.image.data() + at + every.offset;
            ok(std::equal(expected.begin(), expected.end(), got),
               "%s row %u %s: got %s, expected %s", every.table,
               static_cast<unsigned>(at / every.record), every.what,
               tables::to_hex(got, expected.size()).c_str(), every.hex);
        }
    }
}

struct Scalar {
    const char *name;
    int ordinal;
    int value;
};
const Scalar scalars[] = {
    {"GetPrinterTypeID", 25, 705},
    {"GetCountryID", 8, 1},
    {"GetInkCount", 12, 4},
    {"GetInkCountMax", 13, 4},
    {"GetInkCountRemain", 14, 4},
    {"RCALLCOLOR", 28, 15},
    {"GetInkGrayOut", 17, 18},
    {"GetPaperPathInfoTypeID", 23, 1},
};

void test_scalars(const qxtest::Module &module) {
    for (const auto &s : scalars) {
        auto byName = module.get<QxScalarGetter>(s.name);
        auto byOrdinal = module.get<QxScalarGetter>(s.ordinal);
        if (!ok(byName != nullptr && byOrdinal != nullptr, "%s: does not resolve", s.name))
            continue;
        // Two rounds through both entries make four calls in turn, so a getter whose answer
        // changes after its first call is caught.
        for (int call = 0; call < 2; ++call) {
            const int got = byName();
            const int gotByOrdinal = byOrdinal();
            ok(got == s.value, "%s call %d: got %d, expected %d", s.name, call, got, s.value);
            ok(gotByOrdinal == s.value, "%s (ordinal %d) call %d: got %d, expected %d", s.name,
               s.ordinal, call, gotByOrdinal, s.value);
        }
    }
}

// expected is the field moved down to bit 0, not the masked argument: 0x00000500 gives 5, not
// 1280. The mixed case works out as 0xA5A5A0A5 | 0x500 = 0xA5A5A5A5, whose bits 8 to 11 hold 5
// among other bits partly set.
struct BitFieldCase {
    uint32_t argument;
    int expected;
    const char *what;
};

// Bits 8 to 11.
const BitFieldCase thirdPartyCases[] = {
    {0x00000F00, 15, "only bits 8-11 set"},
    {0xFFFFFFFF, 15, "all bits set"},
    {0x000000FF, 0, "only bits 0-7 set"},
    {0xFFFFF0FF, 0, "all but bits 8-11 set"},
    {0x00000500, 5, "5 in bits 8-11 alone"},
    {0xFFFFF5FF, 5, "5 in bits 8-11, all others set"},
    {(0xA5A5A5A5 & 0xFFFFF0FF) | 0x500, 5, "5 in bits 8-11, mixed others"},
    {0x00000000, 0, "zero"},
    {0x00000100, 1, "bit 8"},
    {0x00000800, 8, "bit 11"},
    {0x00001000, 0, "bit 12"},
    {0x00000080, 0, "bit 7"},
    {0x80000000, 0, "bit 31"},
};

// Bits 0 to 3.
const BitFieldCase lowNibbleCases[] = {
    {0x00000008, 8, "8 in bits 0-3 alone"},
    {0xFFFFFFF8, 8, "8 in bits 0-3, all others set"},
    {0x12345678, 8, "8 in bits 0-3, mixed others"},
    {0xFFFFFFF0, 0, "all but bits 0-3 set"},
    {0xFFFFFFFF, 15, "all bits set"},
    {0x0000000F, 15, "only bits 0-3 set"},
    {0x00000000, 0, "zero"},
    {0x00000001, 1, "bit 0"},
    {0x00000010, 0, "bit 4"},
    {0x80000000, 0, "bit 31"},
};

struct Helper {
    const char *name;
    int ordinal;
    const BitFieldCase *cases;
    size_t count;
};

void test_bit_field_cases(const qxtest::Module &module) {
    const Helper helpers[] = {
        {"GETW3RDPARTY", 1, thirdPartyCases, std::size(thirdPartyCases)},
        {"GETWRCMASK", 2, lowNibbleCases, std::size(lowNibbleCases)},
        {"GETWREFILLED", 3, lowNibbleCases, std::size(lowNibbleCases)},
    };
    for (const auto &h : helpers) {
        auto byName = module.get<QxBitFieldHelper>(h.name);
        auto byOrdinal = module.get<QxBitFieldHelper>(h.ordinal);
        if (!ok(byName != nullptr && byOrdinal != nullptr, "%s: does not resolve", h.name))
            continue;
        for (size_t i = 0; i < h.count; ++i) {
            const auto &c = h.cases[i];
            const int got = byName(c.argument);
            const int gotByOrdinal = byOrdinal(c.argument);
            ok(got == c.expected, "%s(0x%08X) [%s]: got %d, expected %d", h.name, c.argument,
               c.what, got, c.expected);
            ok(gotByOrdinal == c.expected, "%s(0x%08X) by ordinal [%s]: got %d, expected %d",
               h.name, c.argument, c.what, gotByOrdinal, c.expected);
        }
    }
}

// Which bits matter: one bit set, and one bit clear, at each position; the
// result changes only for bits 8-11 (GETW3RDPARTY) or 0-3 (the other two).
// Then many mixed arguments: the two names of one entry agree throughout.
void test_bit_field_sweep(const qxtest::Module &module) {
    auto thirdParty = module.get<QxBitFieldHelper>("GETW3RDPARTY");
    auto rcMask = module.get<QxBitFieldHelper>("GETWRCMASK");
    auto refilled = module.get<QxBitFieldHelper>("GETWREFILLED");
    if (!ok(thirdParty && rcMask && refilled, "bit-field helpers do not resolve"))
        return;
    for (int bit = 0; bit < 32; ++bit) {
        const uint32_t one = 1u << bit;
        // The value a lone bit has once the field is moved down: bit 9 gives 1 << 1 = 2, bit 11
        // gives 8, and bits outside the field give 0. Testing the bounds first also keeps the
        // shift count from going negative.
        const int inThird = (bit >= 8 && bit <= 11) ? 1 << (bit - 8) : 0;
        const int inLow = bit <= 3 ? 1 << bit : 0;
        ok(thirdParty(one) == inThird, "GETW3RDPARTY(bit %d): got %d, expected %d", bit,
           thirdParty(one), inThird);
        // With a single bit clear, the four-bit field loses that bit's value from 15: for bit 9
        // the answer is 15 - 2 = 13, for bit 20 it stays 15.
        ok(thirdParty(~one) == 15 - inThird, "GETW3RDPARTY(all but bit %d): got %d, expected %d",
           bit, thirdParty(~one), 15 - inThird);
        ok(rcMask(one) == inLow, "GETWRCMASK(bit %d): got %d, expected %d", bit, rcMask(one),
           inLow);
        ok(rcMask(~one) == 15 - inLow, "GETWRCMASK(all but bit %d): got %d, expected %d", bit,
           rcMask(~one), 15 - inLow);
    }
    // Failures are counted and not passed to ok() one by one, so 65536 arguments end in two
    // results, each with the first offending argument.
    int disagreements = 0, outOfField = 0;
    uint32_t firstDisagreement = 0, firstOutOfField = 0;
    uint32_t x = 0x2545F491;
    for (int i = 0; i < 65536; ++i) {
        // The arithmetic wraps at 2^32, which is well defined for uint32_t. As the multiplier
        // leaves 1 modulo 4 and the increment is odd, the low 16 bits take each of their 65536
        // values once in this loop, so both fields meet in every combination. Other constants or
        // fewer rounds could lose that.
        x = x * 1664525u + 1013904223u; // a fixed LCG: the same arguments every run
        const int low = rcMask(x), lowAgain = refilled(x), third = thirdParty(x);
        if (low != lowAgain && disagreements++ == 0)
            firstDisagreement = x;
        // The shift binds tighter than &, so the second field is (x >> 8) & 0xF. For x =
        // 0x12345678 the expected answers are 8 and 6.
        if ((low != static_cast<int>(x & 0xF) || third != static_cast<int>(x >> 8 & 0xF)) &&
            outOfField++ == 0)
            firstOutOfField = x;
    }
    ok(disagreements == 0, "GETWRCMASK and GETWREFILLED disagree on %d arguments, first 0x%08X",
       disagreements, firstDisagreement);
    ok(outOfField == 0, "helpers read bits outside their field on %d arguments, first 0x%08X",
       outOfField, firstOutOfField);
}

struct FixedBlock {
    const char *name;
    int ordinal;
    Bytes image;
};

void test_fixed_blocks(const qxtest::Module &module) {
    // Fourteen fields of 4 bytes make 56 bytes, and nine make 36. The leading 13 of the first
    // block is the number of values after it, so adding a value means changing that too.
    const FixedBlock blocks[] = {
        // checkCount, then checkValues 0 to 12
        {"GetCheckBeforePrintingTable", 5,
         tables::records("GetCheckBeforePrintingTable", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                         {{13, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1}})},
        // switchValues 0 to 8
        {"GetCompileSw", 7,
         tables::records("GetCompileSw", {4, 4, 4, 4, 4, 4, 4, 4, 4},
                         {{4, 1, 0, 1, 0, 0, 0, 0, 0}})},
    };
    ok(blocks[0].image.size() == 56 && blocks[1].image.size() == 36,
       "expected blocks have %u and %u bytes, expected 56 and 36",
       static_cast<unsigned>(blocks[0].image.size()),
       static_cast<unsigned>(blocks[1].image.size()));
    for (const auto &b : blocks) {
        auto byName = module.get<QxFixedCopyGetter>(b.name);
        auto byOrdinal = module.get<QxFixedCopyGetter>(b.ordinal);
        if (!ok(byName != nullptr && byOrdinal != nullptr, "%s: does not resolve", b.name))
            continue;
        // Four starting contents for one block. The blocks hold many zero bytes, which a zeroed
        // buffer can't show to have been written; the fills CD, 55 and FF can. The repeated calls
        // by name also show that earlier calls left the answer unchanged.
        const struct {
            QxFixedCopyGetter getter;
            const char *via;
            uint8_t poison;
        } calls[] = {{byName, "by name", kPoison}, {byOrdinal, "by ordinal", kOtherPoison},
                     {byName, "by name, zeroed buffer", 0x00}, {byName, "by name, again", 0xFF}};
        for (const auto &call : calls) {
            // These getters are told no size, so the buffer must hold the full block, and the 16
            // bytes after it reveal a copy that runs on too far.
            Bytes buffer(b.image.size() + kTail, call.poison);
            const int result = call.getter(buffer.data());
            ok(result == 1, "%s (%s): returned %d, expected 1", b.name, call.via, result);
            ok_bytes(buffer.data(), b.image.data(), b.image.size(),
                     what(b.name, call.via, "block").c_str());
            ok(untouched(buffer, b.image.size(), call.poison), "%s (%s): wrote past byte %u",
               b.name, call.via, static_cast<unsigned>(b.image.size()));
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    test_expectations_match_index();
    test_getters(module);
    test_wrong_sizes(module);
    test_literal_bytes(module);
    test_scalars(module);
    test_bit_field_cases(module);
    test_bit_field_sweep(module);
    test_fixed_blocks(module);
    return qxtest::finish("tables");
}
