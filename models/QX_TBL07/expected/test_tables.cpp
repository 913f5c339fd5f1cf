// Every table image, scalar, bit-field helper and fixed block as a host
// receives it through the loader, by name and by ordinal, compared with
// expectations written out by hand (tables_expected.h and the literal rows
// below), never with the module's own data. How the getters answer wrong
// sizes, null pointers and short buffers is test_protocol's business.
#include "tables_expected.h"

#include <algorithm>
#include <iterator>
#include <string>

using tables::Bytes;

namespace {

// Names every wrong field by row, and the place its expectation is written.
void check_image(const tables::ExpectedTable &t, const Bytes &got, const char *via) {
    // Walks both images field by field rather than byte by byte, so a wrong 4-byte value gives one
    // message with both values instead of up to four.
    const Bytes &expected = t.expected.image;
    // Equal sizes let the loop read got at the offsets of expected, and a record of 0 must not
    // reach the divisions by t.record below.
    if (got.size() != expected.size() || t.record == 0) {
        ok(false, "%s (%s): image of %u bytes, expected %u", t.name, via,
           static_cast<unsigned>(got.size()), static_cast<unsigned>(expected.size()));
        return;
    }
    bool same = true;
    // The loop header has no step because the stride varies: the end of the body moves at past the
    // field just compared.
    for (size_t at = 0; at < expected.size();) {
        // With records of 12 bytes made of 4-byte fields, at = 16 gives row 1 and offset 4 in the
        // record; the field starts at 4, so from is 12 + 4 = 16 and the next round begins at 20.
        const size_t row = at / t.record;
        size_t start = 0;
        const tables::Field *field = tables::field_at(t.expected.fields, at % t.record, &start);
        const size_t width = field != nullptr ? field->width : 1;
        const size_t from = row * t.record + start;
        if (!std::equal(expected.begin() + from, expected.begin() + from + width,
                        got.begin() + from)) {
            same = false;
            // The message gives the field's two values, the source line where the expectation is
            // written, and the whole row of both images in hexadecimal, so a shifted row can be
            // told from a single wrong value.
            ok(false, "%s (%s) row %u field %s: got %s, expected %s (%s:%u; row is %s, expected %s)",
               t.name, via, static_cast<unsigned>(row), field ? field->name : "?",
               tables::field_value(got, from, static_cast<int>(width)).c_str(),
               tables::field_value(expected, from, static_cast<int>(width)).c_str(),
               t.expected.where.file_name(), static_cast<unsigned>(t.expected.where.line()),
               tables::to_hex(got.data() + row * t.record, t.record).c_str(),
               tables::to_hex(expected.data() + row * t.record, t.record).c_str());
        }
        at = from + width;
    }
    // Differences have each been reported above, so an image without any adds one passing check
    // under the table's name.
    if (same)
        ok(true, "%s", t.name);
}

// The expectation itself must agree with the contract's N, C and record.
void test_expectations_match_contract() {
    // Needs no module, since it only compares the handwritten tables with the contract. A slip in
    // an expectation therefore shows up here, apart from faults of the module.
    for (const auto &t : tables::expected_tables()) {
        size_t fieldBytes = 0;
        for (const auto &f : t.expected.fields)
            fieldBytes += f.width;
        ok(t.expected.image.size() == t.size, "%s: expected image has %u bytes, contract says %u",
           t.name, static_cast<unsigned>(t.expected.image.size()), t.size);
        // Two conditions in one: whole records fill the table exactly, and the field widths add up
        // to one record. The second matters to check_image, which steps through a record by those
        // widths.
        ok(t.size == static_cast<uint32_t>(t.rows) * t.record && fieldBytes == t.record,
           "%s: %u bytes are not %d records of %u (fields of %u bytes)", t.name, t.size, t.rows,
           t.record, static_cast<unsigned>(fieldBytes));
    }
}

// Every image by name and by ordinal, as a host copies it; the protocol
// around the copy is test_protocol's.
void test_images(const qxtest::Module &module) {
    // The name and the ordinal are looked up separately and each gets its own copy, so an export
    // whose ordinal leads to another table is caught even when its name is right.
    for (const auto &t : tables::expected_tables()) {
        const struct {
            QxSizedTableGetter getter;
            const char *via;
        } ways[] = {{module.get<QxSizedTableGetter>(t.name), "by name"},
                    {module.get<QxSizedTableGetter>(t.ordinal), "by ordinal"}};
        for (const auto &way : ways) {
            const auto copied = tables::copy_table(way.getter, t.name);
            // A negative row count means the copy did not succeed, so its image is not compared. A
            // count of 0 still goes to check_image, which then reports the size.
            if (copied.rows >= 0)
                check_image(t, copied.image, way.via);
        }
    }
}

// Each byte brings its own leading space, so the result can be appended straight to a hexadecimal
// string: "FF" + zeros(2) is "FF 00 00".
std::string zeros(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += " 00";
    return out;
}

// Rows and fragments quoted in hexadecimal exactly as they are documented.
struct LiteralBytes {
    const char *table;
    size_t row, at; // where the bytes start: a row, and an offset in its record
    // Its length also decides how many bytes are compared, so a row may quote a whole record or
    // just a part of one. It is a std::string because some rows are joined with zeros().
    std::string hex;
    const char *what;
};

// These quotations are a second, independent statement of bytes that tables_expected.h gives as
// field values; a change to a table may have to be made in both places.
std::vector<LiteralBytes> literal_rows() {
    const std::string cartridgeTerminator = "FF FF FF FF 11 00 00 00 00 00 00 00 FF FF FF FF";
    // The first four bytes are a little-endian number: A6 7A 00 00 is 0x7AA6, or 31398, the figure
    // named in the two rows that use it.
    const std::string ioRow = "A6 7A 00 00 11 00 00 00 00 00 00 00 FF FF FF FF";
    // Rows are counted from 0. The same table and row may appear more than once with different
    // offsets, as row 28 of GetStatusCode does for its start and its end.
    return {
        {"GetCartColorCode", 0, 0, "01 00 05 03 04 02 03 01", "whole image"},
        {"GetInkStatusInfo", 0, 0, "01 00 00 00 42 00 4B 00 00 00 00 00", "row 0"},
        {"GetInkStatusInfo", 4, 0, zeros(12), "terminator row"},
        {"GetColorNotifyTable", 4, 0, "FF FF FF FF FF FF FF FF FF 00 FF FF 00 00 00 00",
         "terminator row"},
        {"GetCsicCheck", 4, 0, "FF FF FF FF FE FF FF FF 00 00 00 00", "terminator row"},
        {"GetInkCartTable", 4, 0, cartridgeTerminator, "terminator row"},
        {"GetInkCsicCartTable", 4, 0, cartridgeTerminator, "terminator row"},
        {"GetInkIOCartSxTable", 4, 0, cartridgeTerminator, "terminator row"},
        {"GetInkIOCartTable", 2, 0, cartridgeTerminator, "terminator row"},
        {"GetInkIOCartTable", 0, 0, ioRow, "row 0 (31398)"},
        {"GetInkIOCartTable", 1, 0, ioRow, "row 1 (31398)"},
        {"GetInkConditionIDTable", 2, 0,
         "88 01 00 00 0D 00 00 00 0E 00 00 00 64 00 00 00 69 01 00 00", "row 2"},
        {"GetInkConditionIDTable", 4, 0, zeros(20), "terminator row"},
        {"GetInkErrReportIDTable", 3, 0, "00 00 00 02 00 00 00 00", "row 3 mask"},
        {"GetInkErrReportIDTable", 20, 0, zeros(32), "terminator row"},
        {"GetInkWrnReportIDTable", 3, 0, "00 20 00 00 00 00 00 00", "row 3 mask"},
        {"GetInkWrnReportIDTable", 8, 0, zeros(32), "terminator row"},
        {"GetStatusCode", 0, 0,
         "00 00 FF FF FF FF FE FF FE FF FF FF" + zeros(12) + " 15 00 00 00 00 00 00 00", "row 0"},
        {"GetStatusCode", 4, 0,
         "00 00 05 00 FE FF FE FF FE FF FF FF 00 00 00 00 10 10 10 10 10 10 10 10"
         " 3F 00 00 00 00 00 00 00",
         "row 4"},
        {"GetStatusCode", 19, 0, "FE FF FE FF 10 00 FE FF FE FF FF FF", "row 19 start"},
        {"GetStatusCode", 28, 0, "FE FF FE FF FE FF FE FF FE FF FF FF", "row 28 start"},
        {"GetStatusCode", 28, 24, "15 00 00 00 00 00 00 00", "row 28 end"},
        {"GetStatusInfo", 0, 0,
         "01 00 00 00 0E 00 00 00 0C 00 00 00 0C 00 00 00 B2 0D 00 00 BE 0B 00 00"
         " 02 00 00 00 00 00 00 00 03 00 00 00" +
             zeros(8) + " 4C 06 00 00 00 00 00 00",
         "row 0"},
        {"GetStatusInfo", 1, 28, "FF FF 00 00", "row 1 valueA (65535, not -1)"},
        {"GetStatusInfo", 33, 0, "00 00 00 00 FF FF FF FF 0B 00 00 00 01 00 00 00",
         "row 33 start"},
        {"GetMonitorSettingInfo", 7, 0, zeros(8), "terminator row"},
        {"GetPrinterBmpTable", 3, 0,
         "00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00", "terminator row"},
    };
}

// Bytes that hold the same value in every record of a table.
struct EveryRecord {
    const char *table;
    // Counted from the start of a record, not of the table; test_literal_bytes adds it to the
    // start of each record in turn.
    size_t offset;
    const char *hex;
    const char *what;
};
// The bytes quoted must fit between offset and the end of the record, because the loop that uses
// them checks only that the record itself lies within the image.
const EveryRecord everyRecord[] = {
    {"GetInkStatusInfo", 8, "00 00 00 00", "end of label"},
    {"GetColorNotifyTable", 9, "00", "filler"},
    {"GetInkErrReportIDTable", 4, "00 00 00 00", "mask bytes 4 to 7"},
    {"GetInkErrReportIDTable", 28, "00 00 00 00", "reserved1"},
    {"GetInkWrnReportIDTable", 4, "00 00 00 00", "mask bytes 4 to 7"},
    {"GetInkWrnReportIDTable", 28, "00 00 00 00", "reserved1"},
    {"GetStatusCode", 6, "FE FF FE FF FF FF 00 00 00 00", "key3 to reserved1"},
    {"GetStatusCode", 28, "00 00 00 00", "reserved2"},
    {"GetStatusInfo", 36, "00 00 00 00 00 00 00 00", "reserved1 and reserved2"},
    {"GetPrinterBmpTable", 8, "01 00 00 00 00 00 00 00 00 00 00 00",
     "pictureValue and reserved"},
};

// The contract's record size of a table; 0 for a name it lacks.
size_t record_of(const char *table) {
    // The size comes from the contract and not from the expectations, so the offsets computed with
    // it do not lean on the layout that locate uses for its messages.
    const QxContractExport *c = qx_contract_find(table);
    return c != nullptr ? c->record : 0;
}

// "row R field F" for a byte of a table image, by the layout the table's
// expectation is written in.
std::string locate(const char *table, size_t offset) {
    // The list is built on the first call and kept, since locate runs for each literal row,
    // whether or not the row matches.
    static const auto expected = tables::expected_tables();
    for (const auto &t : expected) {
        // Turning one side into a std::string makes this a comparison of text; two C strings would
        // be compared by address.
        if (std::string(t.name) != table)
            continue;
        size_t start = 0;
        const tables::Field *field = tables::field_at(t.expected.fields, offset % t.record, &start);
        // For records of 12 bytes, offset 40 gives row 3 and offset 4 within the record, whose
        // field is then named.
        return "row " + std::to_string(offset / t.record) + " field " +
               (field != nullptr ? field->name : "?");
    }
    return "no layout";
}

// Works in two passes, first the quotations tied to one place and then the bytes that repeat in
// every record. Both take their copies by name; the ordinals are covered by test_images.
void test_literal_bytes(const qxtest::Module &module) {
    for (const auto &literal : literal_rows()) {
        const auto copied = tables::copy_table(module, literal.table);
        const Bytes expected = tables::hex(literal.hex);
        // With records of 32 bytes, row 28 at offset 24 starts at 28 * 32 + 24 = 920.
        const size_t offset = literal.row * record_of(literal.table) + literal.at;
        // This must come before the pointer is formed: a copy that failed or came out short would
        // otherwise be read past its end. The row is then skipped and the next one tried.
        if (!ok(offset + expected.size() <= copied.image.size(),
                "%s %s: image of %u bytes has no bytes %u to %u", literal.table, literal.what,
                static_cast<unsigned>(copied.image.size()), static_cast<unsigned>(offset),
                static_cast<unsigned>(offset + expected.size() - 1)))
            continue;
        const uint8_t *got = copied.image.data() + offset;
        // This form of std::mismatch takes no end for the second range and relies on the check
        // above for enough bytes in got.
        const auto wrong = std::mismatch(expected.begin(), expected.end(), got);
        // The distance to the first wrong byte is added to offset, so locate names the field that
        // differs and not the one where the quotation starts.
        ok(wrong.first == expected.end(),
           "%s %s at %u (%s): got %s, expected %s (literal_rows in test_tables.cpp)",
           literal.table, literal.what, static_cast<unsigned>(offset),
           locate(literal.table, offset + (wrong.first - expected.begin())).c_str(),
           tables::to_hex(got, expected.size()).c_str(),
           tables::to_hex(expected.data(), expected.size()).c_str());
    }
    for (const auto &every : everyRecord) {
        const auto copied = tables::copy_table(module, every.table);
        const Bytes expected = tables::hex(every.hex);
        const size_t record = record_of(every.table);
        // A record of 0, which record_of gives for an unknown name, has to stop the loop, since at
        // would never advance. The second condition keeps an incomplete record at the end from
        // being read.
        for (size_t at = 0; record != 0 && at + record <= copied.image.size(); at += record) {
            const uint8_t *got = copied.image.data() + at + every.offset;
            ok(std::equal(expected.begin(), expected.end(), got),
               "%s row %u %s: got %s, expected %s (everyRecord in test_tables.cpp)", every.table,
               static_cast<unsigned>(at / record), every.what,
               tables::to_hex(got, expected.size()).c_str(), every.hex);
        }
    }
}

struct Scalar {
    const char *name;
    int ordinal;
    int value;
};
// Each value is stated once and holds for both ways of reaching the getter, so the ordinal here
// must belong to the same export as the name.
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
        // Both pointers are called below, so one that is missing skips the whole row.
        if (!ok(byName != nullptr && byOrdinal != nullptr, "%s: does not resolve", s.name))
            continue;
        // Two rounds, with the call by name and the call by ordinal taking turns, show that the
        // answer does not change after an earlier call through either one.
        for (int call = 0; call < 2; ++call) {
            const int got = byName();
            const int gotByOrdinal = byOrdinal();
            ok(got == s.value, "%s call %d: got %d, expected %d", s.name, call, got, s.value);
            ok(gotByOrdinal == s.value, "%s (ordinal %d) call %d: got %d, expected %d", s.name,
               s.ordinal, call, gotByOrdinal, s.value);
        }
    }
}

// The expected value is the field moved down to bit 0, not the masked argument: 0x00000500 gives 5
// and not 0x500.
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
    // Needed because cases is a plain pointer, which no longer knows the length of its array;
    // std::size supplies it where the row is written.
    size_t count;
};

void test_bit_field_cases(const qxtest::Module &module) {
    // The second and third helpers share one list, since both must return the low four bits of the
    // argument.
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
            // Name and ordinal get the same argument and are judged separately, so the message
            // tells which of the two is wrong. The mixed argument for bits 8-11 works out as
            // 0xA5A5A5A5, because that digit of the pattern is 5 already.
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
    // Only names are looked up here; test_bit_field_cases has covered the ordinals.
    auto thirdParty = module.get<QxBitFieldHelper>("GETW3RDPARTY");
    auto rcMask = module.get<QxBitFieldHelper>("GETWRCMASK");
    auto refilled = module.get<QxBitFieldHelper>("GETWREFILLED");
    if (!ok(thirdParty && rcMask && refilled, "bit-field helpers do not resolve"))
        return;
    for (int bit = 0; bit < 32; ++bit) {
        // The unsigned 1u keeps the shift well defined for bit 31.
        const uint32_t one = 1u << bit;
        // The value the bit is worth once the field has moved down: bit 10 gives 1 << 2 = 4, and a
        // bit outside the field gives 0.
        const int inThird = (bit >= 8 && bit <= 11) ? 1 << (bit - 8) : 0;
        const int inLow = bit <= 3 ? 1 << bit : 0;
        ok(thirdParty(one) == inThird, "GETW3RDPARTY(bit %d): got %d, expected %d", bit,
           thirdParty(one), inThird);
        // With all other bits set the field reads 15 less the worth of the cleared bit, so bit 10
        // gives 15 - 4 = 11. Clearing a bit outside the field must leave 15.
        ok(thirdParty(~one) == 15 - inThird, "GETW3RDPARTY(all but bit %d): got %d, expected %d",
           bit, thirdParty(~one), 15 - inThird);
        ok(rcMask(one) == inLow, "GETWRCMASK(bit %d): got %d, expected %d", bit, rcMask(one),
           inLow);
        ok(rcMask(~one) == 15 - inLow, "GETWRCMASK(all but bit %d): got %d, expected %d", bit,
           rcMask(~one), 15 - inLow);
    }
    // Faults are counted and reported after the loop with the first argument that showed them, so
    // a broken helper gives two messages at most and not thousands.
    int disagreements = 0, outOfField = 0;
    uint32_t firstDisagreement = 0, firstOutOfField = 0;
    uint32_t x = 0x2545F491;
    for (int i = 0; i < 65536; ++i) {
        // Unsigned arithmetic wraps modulo 2 to the power 32, which the generator relies on. The
        // step comes before the first use, so the starting value itself is not tested.
        x = x * 1664525u + 1013904223u; // a fixed LCG: the same arguments every run
        const int low = rcMask(x), lowAgain = refilled(x), third = thirdParty(x);
        // The counter is raised only if the left side is true, and it reads 0 just the first time,
        // so firstDisagreement keeps the earliest argument.
        if (low != lowAgain && disagreements++ == 0)
            firstDisagreement = x;
        // The shift binds tighter than the &, so this is (x >> 8) & 0xF. Comparing with values
        // computed here also catches the case where both low-nibble helpers are wrong in the same
        // way.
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
    // A single record in the same form as the tables' expectations, with its fields and the place
    // where it was written, so that check_image can be used on it.
    tables::Written expected;
};

// The blocks' bytes by name and by ordinal; what a copy leaves around the
// block, and over which buffer contents, is test_protocol's.
void test_fixed_blocks(const qxtest::Module &module) {
    // Each block is one record of 4-byte fields: 14 fields make 56 bytes for the first and 9 make
    // 36 for the second. The leading 13 in the first equals the number of checkValues that follow
    // it.
    const FixedBlock blocks[] = {
        {"GetCheckBeforePrintingTable",
         tables::records("GetCheckBeforePrintingTable",
                         {{"checkCount", 4}, {"checkValues[0]", 4}, {"checkValues[1]", 4},
                          {"checkValues[2]", 4}, {"checkValues[3]", 4}, {"checkValues[4]", 4},
                          {"checkValues[5]", 4}, {"checkValues[6]", 4}, {"checkValues[7]", 4},
                          {"checkValues[8]", 4}, {"checkValues[9]", 4}, {"checkValues[10]", 4},
                          {"checkValues[11]", 4}, {"checkValues[12]", 4}},
                         {{13, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1}})},
        {"GetCompileSw",
         tables::records("GetCompileSw",
                         {{"switchValues[0]", 4}, {"switchValues[1]", 4}, {"switchValues[2]", 4},
                          {"switchValues[3]", 4}, {"switchValues[4]", 4}, {"switchValues[5]", 4},
                          {"switchValues[6]", 4}, {"switchValues[7]", 4}, {"switchValues[8]", 4}},
                         {{4, 1, 0, 1, 0, 0, 0, 0, 0}})},
    };
    for (const auto &b : blocks) {
        const QxContractExport *contract = qx_contract_find(b.name);
        const Bytes &expected = b.expected.image;
        // The getter takes only a pointer and cannot be told how much room there is, so the
        // buffer's size has to agree with the contract before any call. The null test comes first
        // because the size and the ordinal are read through contract.
        if (!ok(contract != nullptr && expected.size() == contract->size,
                "%s: expected block has %u bytes, the contract says %u", b.name,
                static_cast<unsigned>(expected.size()), contract ? contract->size : 0))
            continue;
        const struct {
            QxFixedCopyGetter getter;
            const char *via;
        } ways[] = {{module.get<QxFixedCopyGetter>(b.name), "by name"},
                    {module.get<QxFixedCopyGetter>(contract->ordinal), "by ordinal"}};
        for (const auto &way : ways) {
            if (!ok(way.getter != nullptr, "%s (%s): does not resolve", b.name, way.via))
                continue;
            // No expected byte is 0xCD, so a byte that the getter leaves unwritten shows up as a
            // difference; a buffer of zeros would hide it wherever 0 is expected.
            Bytes got(expected.size(), 0xCD);
            way.getter(got.data());
            // Presents the block as a table of one row whose record is the whole block, which lets
            // check_image name the wrong field.
            const tables::ExpectedTable asTable{b.name, contract->ordinal, contract->size, 1,
                                                contract->size, b.expected};
            check_image(asTable, got, way.via);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    // Runs first so that a mistake in the expectations is reported ahead of the comparisons that
    // depend on them. The tests after it share only the loaded module and do not need each other's
    // results.
    test_expectations_match_contract();
    test_images(module);
    test_literal_bytes(module);
    test_scalars(module);
    test_bit_field_cases(module);
    test_bit_field_sweep(module);
    test_fixed_blocks(module);
    return qxtest::finish("tables");
}
