// The 15 sized tables as a host must receive them: rows written in each
// record's own field order, with the field names and widths of its layout.
// Written out by hand from the documented rows; nothing here comes from the
// module. Ordinal, N, C and record size are the contract's.
#pragma once

#include "contract.h"
#include "tables_image.h"

#include <vector>

namespace tables {

// Pairs one table's hand-written rows with the figures the contract gives for it. The builders
// below make the rows, expect() adds the contract's numbers, and expected_tables() gathers the
// pairs. The three numbers tie together as size = rows * record: GetColorNotifyTable has 5 rows of
// 16 bytes, so 80.
struct ExpectedTable {
    const char *name;
    int ordinal;
    uint32_t size;   // N
    // A row added to a builder must be matched here through the contract. GetInkStatusInfo has
    // four inks and a terminator, so 5, while GetCartColorCode has no terminator and stays at 4.
    int32_t rows;    // C, terminator row included where there is one
    uint32_t record; // N / C
    Written expected;
};

// Looks the table up by name, so ordinal and sizes are never typed in twice. The rows come in by
// value and are moved into the result.
inline ExpectedTable expect(const char *name, Written expected) {
    const QxContractExport *c = qx_contract_find(name);
    // Reports a name that is missing from the contract or has another shape, then carries on, so
    // one bad name does not keep the other tables from being built.
    ok(c != nullptr && c->shape == QX_SHAPE_SIZED, "%s: not a sized table of the contract", name);
    // Without a contract entry there is nothing to read, so the numbers become zero while name and
    // rows are kept.
    if (c == nullptr)
        return {name, 0, 0, 0, 0, std::move(expected)};
    // A contract entry of the wrong shape also gets here, with its own figures, after the failure
    // above has been reported.
    return {name, c->ordinal, c->size, c->rows, c->record, std::move(expected)};
}

// All eight detail bytes holding one value, and byte 0 alone holding one.
constexpr int64_t every_byte(int64_t value) { return value * 0x0101010101010101LL; }
// Works because a 64-bit field stored low byte first keeps its lowest byte at offset 0:
// first_byte(13) is laid out as 0D followed by seven zero bytes, whereas every_byte(0x02) is 02
// eight times.
constexpr int64_t first_byte(int64_t value) { return value; }

// Rows follow ink position, not colour code. colorOrder ranks the codes in ascending order: 1, 3,
// 4, 5 become 0, 1, 2, 3, which is why yellow, the second row, has order 3. No terminator ends
// this table.
inline Written cart_color_code() {
    return records("GetCartColorCode", {{"colorCode", 1}, {"colorOrder", 1}}, {
        {1, 0}, // BK
        {5, 3}, // Y
        {4, 2}, // M
        {3, 1}, // C
    });
}

// Label units that are not needed stay zero, so 'Y' fills one of four and "BK" two. A record is 4
// + 4 * 2 = 12 bytes, and five of them make 60, the same size as GetCsicCheck.
inline Written ink_status_info() {
    // label: four UTF-16 code units
    return records("GetInkStatusInfo",
                   {{"colorCode", 4}, {"label[0]", 2}, {"label[1]", 2}, {"label[2]", 2},
                    {"label[3]", 2}},
                   {
        {1, 'B', 'K', 0, 0},
        {5, 'Y', 0, 0, 0},
        {4, 'M', 0, 0, 0},
        {3, 'C', 0, 0, 0},
        {0, 0, 0, 0, 0}, // terminator
    });
}

// The 1, 1 and 2 byte fields together fill four bytes, which puts colorRank at offset 12 and makes
// the record 16 bytes. pairedColorOrder repeats colorOrder, and colorRank is colorOrder + 1:
// yellow has 3, 3 and 4. In the terminator, colorCode 255 is an unsigned byte with all bits set,
// next to -1 in the signed fields.
inline Written color_notify() {
    return records("GetColorNotifyTable",
                   {{"inkPosition", 4}, {"colorOrder", 4}, {"colorCode", 1}, {"filler0", 1},
                    {"pairedColorOrder", 2}, {"colorRank", 4}},
                   {
        {0, 0, 1, 0, 0, 1},
        {1, 3, 5, 0, 3, 4},
        {2, 2, 4, 0, 2, 3},
        {3, 1, 3, 0, 1, 2},
        {-1, -1, 255, 0, -1, 0}, // terminator
    });
}

// inkBit is 1 shifted left by the ink's position, so position 2 gives 0x4 and the four bits
// together make 0xF. The terminator has a different value in each column, and its checkIndex of 0
// also occurs in the first row, so that column alone cannot mark the end.
inline Written csic_check() {
    return records("GetCsicCheck", {{"inkBit", 4}, {"inkPosition", 4}, {"checkIndex", 4}}, {
        {0x1, 0, 0},
        {0x2, 1, 1},
        {0x4, 2, 2},
        {0x8, 3, 3},
        {-1, -2, 0}, // terminator
    });
}

// Four tables are written with this layout, so a change of order or width here changes the meaning
// of all their rows. The widths add up to a 16-byte record.
const Layout cartridge = {{"cartridgeId", 4}, {"colorIndex", 4}, {"colorCode", 4}, {"inkPosition", 4}};
// The 64-bit mask comes first and six 4-byte fields follow, giving 32 bytes a record for both the
// error and the warning report.
const Layout inkReport = {{"conditionMask", 8}, {"inkId", 4},     {"reportCode", 4}, {"flagA", 4},
                          {"flagB", 4},         {"flagC", 4},     {"reserved1", 4}};

// The three per-ink cartridge tables differ only in their identifiers.
inline Written per_ink_cartridges(const char *table, int64_t first) {
    // The identifiers run on from the first one: 4150 gives 4150 to 4153 in ink position order.
    // colorIndex is colorCode - 1, so yellow has 4 and 5. The terminator does not depend on the
    // first identifier and holds 17 as its colorIndex, not -1.
    return records(table, cartridge, {
        {first + 0, 0, 1, 0},
        {first + 1, 4, 5, 1},
        {first + 2, 3, 4, 2},
        {first + 3, 2, 3, 3},
        {-1, 17, 0, -1}, // terminator
    });
}

// The two equal rows are both expected; dropping one would leave 2 rows where the table has 3, or
// 32 bytes for 48. Their other fields equal the terminator's, so only cartridgeId tells a data row
// from the end.
inline Written io_cartridges() {
    return records("GetInkIOCartTable", cartridge, {
        {31398, 17, 0, -1},
        {31398, 17, 0, -1},
        {-1, 17, 0, -1}, // terminator
    });
}

// The ids 390 to 393 are the ones both ink reports name, in ink position order. inkCode runs
// alongside at inkId - 31, as in 390 and 359. The terminator is all zero.
inline Written ink_condition() {
    return records("GetInkConditionIDTable",
                   {{"inkId", 4}, {"codeA", 4}, {"codeB", 4}, {"codeC", 4}, {"inkCode", 4}},
                   {
        {390, 13, 14, 100, 359},
        {391, 13, 14, 100, 360},
        {392, 13, 14, 100, 361},
        {393, 13, 14, 100, 362},
        {0, 0, 0, 0, 0}, // terminator
    });
}

// Each ink owns one byte of the mask, so the bit for ink k is shifted left by 8 * k: 0x00020000 is
// bit 0x02 of ink 2, hence inkId 392. Rows come in groups of four inks for the bits 0x02, 0x01,
// 0x08, 0x10 and 0x04, in that order. Five groups and the terminator make 21 rows.
inline Written ink_error_report() {
    return records("GetInkErrReportIDTable", inkReport, {
        /*  0 */ {0x00000002, 390, 18, 1, 1, 1, 0},
        /*  1 */ {0x00000200, 391, 18, 1, 1, 1, 0},
        /*  2 */ {0x00020000, 392, 18, 1, 1, 1, 0},
        /*  3 */ {0x02000000, 393, 18, 1, 1, 1, 0},
        /*  4 */ {0x00000001, 390, 16, 0, 0, 1, 0},
        /*  5 */ {0x00000100, 391, 16, 0, 0, 1, 0},
        /*  6 */ {0x00010000, 392, 16, 0, 0, 1, 0},
        /*  7 */ {0x01000000, 393, 16, 0, 0, 1, 0},
        /*  8 */ {0x00000008, 390, 18, 1, 0, 1, 0},
        /*  9 */ {0x00000800, 391, 18, 1, 0, 1, 0},
        /* 10 */ {0x00080000, 392, 18, 1, 0, 1, 0},
        /* 11 */ {0x08000000, 393, 18, 1, 0, 1, 0},
        /* 12 */ {0x00000010, 390, 18, 1, 0, 1, 0},
        /* 13 */ {0x00001000, 391, 18, 1, 0, 1, 0},
        /* 14 */ {0x00100000, 392, 18, 1, 0, 1, 0},
        /* 15 */ {0x10000000, 393, 18, 1, 0, 1, 0},
        /* 16 */ {0x00000004, 390, 18, 1, 0, 1, 0},
        /* 17 */ {0x00000400, 391, 18, 1, 0, 1, 0},
        /* 18 */ {0x00040000, 392, 18, 1, 0, 1, 0},
        /* 19 */ {0x04000000, 393, 18, 1, 0, 1, 0},
        /* 20 */ {0, 0, 0, 0, 0, 0, 0}, // terminator
    });
}

// Here each ink owns four bits instead of eight, so masks cannot be compared directly with the
// error report. 0x0100 is bit 1 of ink 2 (392) in this table, but bit 1 of ink 1 (391) in the
// other. Only the bits 2 and 1 occur, giving two groups of four rows and a terminator.
inline Written ink_warning_report() {
    return records("GetInkWrnReportIDTable", inkReport, {
        /* 0 */ {0x0002, 390, 15, 1, 0, 0, 0},
        /* 1 */ {0x0020, 391, 15, 1, 0, 0, 0},
        /* 2 */ {0x0200, 392, 15, 1, 0, 0, 0},
        /* 3 */ {0x2000, 393, 15, 1, 0, 0, 0},
        /* 4 */ {0x0001, 390, 15, 1, 0, 0, 0},
        /* 5 */ {0x0010, 391, 15, 1, 0, 0, 0},
        /* 6 */ {0x0100, 392, 15, 1, 0, 0, 0},
        /* 7 */ {0x1000, 393, 15, 1, 0, 0, 0},
        /* 8 */ {0, 0, 0, 0, 0, 0, 0}, // terminator
    });
}

// Keys alone do not identify a row: rows 4 to 8 have equal keys and differ only in detail, as do
// rows 10 and 11, and rows 14 and 15. The codes repeat too: 29 rows yield 24 different ones,
// because 20 stands in four rows and 11 and 21 in two each. Row 28 is a data row, not a
// terminator.
inline Written status_code() {
    // Six 2-byte keys and reserved1 take 16 bytes, so detail starts at offset 16, statusCode at
    // 24, and the record ends at 32 without padding.
    return records("GetStatusCode",
                   {{"key0", 2}, {"key1", 2}, {"key2", 2}, {"key3", 2}, {"key4", 2}, {"key5", 2},
                    {"reserved1", 4}, {"detail", 8}, {"statusCode", 4}, {"reserved2", 4}},
                   {
        /*  0 */ {0, -1, -1, -2, -2, -1, 0, 0, 21, 0},
        /*  1 */ {0, 0, -2, -2, -2, -1, 0, 0, 14, 0},
        /*  2 */ {0, 1, -2, -2, -2, -1, 0, 0, 18, 0},
        /*  3 */ {0, 4, -2, -2, -2, -1, 0, 0, 6, 0},
        /*  4 */ {0, 5, -2, -2, -2, -1, 0, every_byte(0x10), 63, 0},
        /*  5 */ {0, 5, -2, -2, -2, -1, 0, every_byte(0x02), 60, 0},
        /*  6 */ {0, 5, -2, -2, -2, -1, 0, every_byte(0x01), 2, 0},
        /*  7 */ {0, 5, -2, -2, -2, -1, 0, every_byte(0x08), 61, 0},
        /*  8 */ {0, 5, -2, -2, -2, -1, 0, every_byte(0x04), 94, 0},
        /*  9 */ {0, 6, -2, -2, -2, -1, 0, 0, 5, 0},
        /* 10 */ {0, 16, -2, -2, -2, -1, 0, first_byte(13), 31, 0},
        /* 11 */ {0, 16, -2, -2, -2, -1, 0, first_byte(12), 89, 0},
        /* 12 */ {0, 18, -2, -2, -2, -1, 0, 0, 30, 0},
        /* 13 */ {0, 71, -2, -2, -2, -1, 0, 0, 66, 0},
        /* 14 */ {0, 74, -2, -2, -2, -1, 0, first_byte(11), 90, 0},
        /* 15 */ {0, 74, -2, -2, -2, -1, 0, first_byte(10), 91, 0},
        /* 16 */ {0, -2, -2, -2, -2, -1, 0, 0, 9, 0},
        /* 17 */ {8, -2, -2, -2, -2, -1, 0, 0, 19, 0},
        /* 18 */ {10, -2, -2, -2, -2, -1, 0, 0, 58, 0},
        /* 19 */ {-2, -2, 16, -2, -2, -1, 0, 0, 20, 0},
        /* 20 */ {-2, -2, 17, -2, -2, -1, 0, 0, 20, 0},
        /* 21 */ {-2, -2, 18, -2, -2, -1, 0, 0, 20, 0},
        /* 22 */ {-2, -2, 19, -2, -2, -1, 0, 0, 20, 0},
        /* 23 */ {-2, -2, 68, -2, -2, -1, 0, 0, 67, 0},
        /* 24 */ {2, -2, -2, -2, -2, -1, 0, 0, 11, 0},
        /* 25 */ {3, -2, -2, -2, -2, -1, 0, 0, 11, 0},
        /* 26 */ {4, -2, -2, -2, -2, -1, 0, 0, 1, 0},
        /* 27 */ {7, -2, -2, -2, -2, -1, 0, 0, 10, 0},
        /* 28 */ {-2, -2, -2, -2, -2, -1, 0, 0, 21, 0},
    });
}

// statusCode is not unique here: 11 stands in rows 16 and 17, 22 in rows 27 and 31, and -1 in rows
// 30 and 33. There is no terminator, so all 34 rows are data. pictureClass takes the values 1 to
// 3, which are the classes of GetPrinterBmpTable.
inline Written status_info() {
    // Thirteen 4-byte fields make a 52-byte record. As valueA is four bytes wide, its 65535 is
    // 0x0000FFFF and must not be rewritten as -1.
    return records("GetStatusInfo",
                   {{"group", 4}, {"statusCode", 4}, {"kindA", 4}, {"kindB", 4}, {"numberA", 4},
                    {"numberB", 4}, {"pictureClass", 4}, {"valueA", 4}, {"valueB", 4},
                    {"reserved1", 4}, {"reserved2", 4}, {"numberC", 4}, {"numberD", 4}},
                   {
        /*  0 */ {1, 14, 12, 12, 3506, 3006, 2, 0, 3, 0, 0, 1612, 0},
        /*  1 */ {1, 18, 999, 12, 3507, 3007, 1, 65535, 0, 0, 0, 1612, 0},
        /*  2 */ {1, 6, 5, 12, 3510, 3010, 2, 1, 0, 0, 0, 1612, 0},
        /*  3 */ {1, 63, 10, 12, 3601, 3125, 2, 0, 1, 0, 0, 1612, 0},
        /*  4 */ {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 0, 0, 1612, 0},
        /*  5 */ {1, 60, 10, 12, 3536, 3032, 2, 0, 1, 0, 0, 1612, 0},
        /*  6 */ {1, 61, 10, 12, 3597, 3103, 2, 0, 1, 0, 0, 1612, 0},
        /*  7 */ {1, 94, 10, 12, 4053, 3187, 2, 0, 1, 0, 0, 1612, 0},
        /*  8 */ {1, 5, 3, 12, 3512, 3012, 2, 65535, 0, 0, 0, 1606, 1608},
        /*  9 */ {1, 31, 12, 12, 3532, 3028, 2, 5, 0, 0, 0, 1601, 0},
        /* 10 */ {1, 89, 12, 12, 4050, 3183, 2, 5, 0, 0, 0, 1601, 0},
        /* 11 */ {1, 30, 12, 12, 3531, 3027, 2, 65535, 0, 0, 0, 1606, 0},
        /* 12 */ {1, 66, 12, 12, 4023, 3117, 2, 0, 1, 0, 0, 1612, 0},
        /* 13 */ {1, 90, 12, 12, 4051, 3184, 2, 5, 0, 0, 0, 1601, 0},
        /* 14 */ {1, 91, 12, 12, 4052, 3185, 2, 5, 0, 0, 0, 1601, 0},
        /* 15 */ {1, 9, 12, 12, 3514, 3014, 2, 65535, 0, 0, 0, 1601, 0},
        /* 16 */ {1, 11, 999, 999, 3502, 3002, 1, 65535, 0, 0, 0, 1600, 0},
        /* 17 */ {1, 11, 999, 999, 3503, 3003, 1, 65535, 0, 0, 0, 1600, 0},
        /* 18 */ {1, 1, 1, 1, 3504, 3004, 1, 65535, 0, 0, 0, 1600, 0},
        /* 19 */ {1, 10, 1, 1, 3523, 3023, 1, 65535, 0, 0, 0, 1601, 0},
        /* 20 */ {1, 19, 12, 12, 3526, 3026, 2, 65535, 1, 0, 0, 1601, 0},
        /* 21 */ {1, 58, 1, 1, 3554, 3050, 1, 65535, 0, 0, 0, 1601, 0},
        /* 22 */ {1, 20, 9, 9, 3555, 3051, 3, 1, 1, 0, 0, 1601, 0},
        /* 23 */ {1, 67, 13, 13, 3605, 3119, 2, 0, 1, 0, 0, 1601, 0},
        /* 24 */ {1, 16, 12, 12, 3525, 3025, 2, 65535, 0, 0, 0, 1601, 0},
        /* 25 */ {1, 21, 11, 11, 3528, 2002, 2, 65535, 0, 0, 0, 1601, 0},
        /* 26 */ {1, 73, 11, 11, 3606, 2003, 2, 65535, 0, 0, 0, 1601, 0},
        /* 27 */ {1, 22, 14, 14, 3528, 2002, 2, 65535, 0, 0, 0, 1601, 0},
        /* 28 */ {1, 59, 15, 15, 3582, 3079, 2, 65535, 0, 0, 0, 1614, 0},
        /* 29 */ {1, 72, 16, 16, 4043, 3167, 2, 65535, 0, 0, 0, 1614, 0},
        /* 30 */ {1, -1, 12, 12, 3529, 2101, 2, 65535, 0, 0, 0, 1601, 0},
        /* 31 */ {2, 22, 11, 1, 3528, 2002, 2, 65535, 0, 0, 0, 1601, 0},
        /* 32 */ {0, 1000, 1, 1, 3527, 2001, 1, 65535, 0, 0, 0, 1600, 0},
        /* 33 */ {0, -1, 11, 1, 3528, 2002, 2, 65535, 0, 0, 0, 1600, 0},
    });
}

// The rows are not sorted, as 1005 comes after 1010. Their order belongs to what is expected, so
// sorting them would describe another table.
inline Written monitor_setting() {
    return records("GetMonitorSettingInfo", {{"settingId", 4}, {"settingValue", 4}}, {
        {1001, 12},
        {1002, 11},
        {1003, 9},
        {1004, 501},
        {1008, 15},
        {1010, 16},
        {1005, 13},
        {0, 0}, // terminator
    });
}

// The terminator is not all zero: pictureValue stays 1, and pictureClass 0 marks the end. Bitmap
// numbers do not follow the classes, since class 3 has 510, below the other two.
inline Written printer_bmp() {
    return records("GetPrinterBmpTable",
                   {{"pictureClass", 4}, {"bitmapId", 4}, {"pictureValue", 4}, {"reserved1", 4},
                    {"reserved2", 4}},
                   {
        {1, 511, 1, 0, 0},
        {2, 512, 1, 0, 0},
        {3, 510, 1, 0, 0},
        {0, 0, 1, 0, 0}, // terminator
    });
}

// By ordinal.
inline std::vector<ExpectedTable> expected_tables() {
    // A new sized table needs both a builder above and an entry here, in its place in the order.
    std::vector<ExpectedTable> all;
    all.push_back(expect("GetCartColorCode", cart_color_code()));
    all.push_back(expect("GetColorNotifyTable", color_notify()));
    all.push_back(expect("GetCsicCheck", csic_check()));
    // The name is given twice, once for the contract lookup and once for the rows, and the two
    // must agree. The number is the black cartridge's identifier, from which the other three are
    // counted.
    all.push_back(expect("GetInkCartTable", per_ink_cartridges("GetInkCartTable", 4150)));
    all.push_back(expect("GetInkConditionIDTable", ink_condition()));
    all.push_back(expect("GetInkCsicCartTable", per_ink_cartridges("GetInkCsicCartTable", 30665)));
    all.push_back(expect("GetInkErrReportIDTable", ink_error_report()));
    all.push_back(expect("GetInkIOCartSxTable", per_ink_cartridges("GetInkIOCartSxTable", 31400)));
    all.push_back(expect("GetInkIOCartTable", io_cartridges()));
    all.push_back(expect("GetInkStatusInfo", ink_status_info()));
    all.push_back(expect("GetInkWrnReportIDTable", ink_warning_report()));
    all.push_back(expect("GetMonitorSettingInfo", monitor_setting()));
    all.push_back(expect("GetPrinterBmpTable", printer_bmp()));
    all.push_back(expect("GetStatusCode", status_code()));
    all.push_back(expect("GetStatusInfo", status_info()));
    return all;
}

} // namespace tables
