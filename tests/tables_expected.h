// The 15 sized tables as a host must receive them: rows written in each
// record's own field order, with the field widths of its layout. Written
// out by hand from the documented rows; nothing here comes from the module.
#pragma once

#include "tables_image.h"

#include <vector>

namespace tables {

// Builds the reference images that a sized getter's copy can be compared with. Each table function
// hands records() a list of column widths in bytes and its rows, one number per column, and gets
// the packed Bytes back; expected_tables() joins these images with their name, ordinal and figures
// in ExpectedTable entries. The functions share no state and can be called in any order. Row order
// counts as much as row content, since the result is a byte image, and a row's numbers must stay
// in step with the width list above it.
struct ExpectedTable {
    const char *name;
    int ordinal;
    uint32_t size;   // N
    int32_t rows;    // C, terminator row included where there is one
    uint32_t record; // N / C
    Bytes image;
};

// All eight detail bytes holding one value, and byte 0 alone holding one.
constexpr int64_t every_byte(int64_t value) { return value * 0x0101010101010101LL; }
// The number itself is enough: in an 8-byte little-endian field its low byte lands at offset 0, so
// 13 gives 0D followed by seven zero bytes. This holds for 0 to 255; 256 would move into byte 1.
constexpr int64_t first_byte(int64_t value) { return value; }

// Two one-byte columns make a 2-byte record, so four rows give 8 bytes. This table has no
// terminator, and a reader has to stop by the row count.
inline Bytes cart_color_code() {
    // colorCode, colorOrder
    return records("GetCartColorCode", {1, 1}, {
        {1, 0}, // BK
        {5, 3}, // Y
        {4, 2}, // M
        {3, 1}, // C
    });
}

// The label is spread over four 2-byte columns so that each UTF-16 unit is a value of its own: 4 +
// 4 * 2 = 12 bytes a row, 60 for five. Unused units are zero, and a two-letter label such as BK
// still leaves two of them.
inline Bytes ink_status_info() {
    // colorCode, label (four UTF-16 code units)
    return records("GetInkStatusInfo", {4, 2, 2, 2, 2}, {
        {1, 'B', 'K', 0, 0},
        {5, 'Y', 0, 0, 0},
        {4, 'M', 0, 0, 0},
        {3, 'C', 0, 0, 0},
        {0, 0, 0, 0, 0}, // terminator
    });
}

// The widths add up to 4 + 4 + 1 + 1 + 2 + 4 = 16. The filler byte has a column of its own because
// it is part of the image and keeps pairedColorOrder at offset 10. In the terminator, colorCode is
// written as 255, the unsigned byte with the same bits as -1.
inline Bytes color_notify() {
    // inkPosition, colorOrder, colorCode, filler, pairedColorOrder, colorRank
    return records("GetColorNotifyTable", {4, 4, 1, 1, 2, 4}, {
        {0, 0, 1, 0, 0, 1},
        {1, 3, 5, 0, 3, 4},
        {2, 2, 4, 0, 2, 3},
        {3, 1, 3, 0, 1, 2},
        {-1, -1, 255, 0, -1, 0}, // terminator
    });
}

// In the data rows inkBit is 1 shifted left by inkPosition, so position 3 gives 0x8. The
// terminator does not repeat one value: its position is -2, and its checkIndex of 0 also occurs in
// the first row, so that column cannot mark the end.
inline Bytes csic_check() {
    // inkBit, inkPosition, checkIndex
    return records("GetCsicCheck", {4, 4, 4}, {
        {0x1, 0, 0},
        {0x2, 1, 1},
        {0x4, 2, 2},
        {0x8, 3, 3},
        {-1, -2, 0}, // terminator
    });
}

// The three per-ink cartridge tables differ only in their identifiers.
inline Bytes per_ink_cartridges(const char *table, int64_t first) {
    // cartridgeId, colorIndex, colorCode, inkPosition
    return records(table, {4, 4, 4, 4}, {
        {first + 0, 0, 1, 0},
        {first + 1, 4, 5, 1},
        {first + 2, 3, 4, 2},
        {first + 3, 2, 3, 3},
        {-1, 17, 0, -1}, // terminator
    });
}

// The two equal rows both belong to the table and count towards its 3 rows and 48 bytes. The
// terminator differs from them in cartridgeId alone, so the other columns cannot tell where the
// data ends.
inline Bytes io_cartridges() {
    // cartridgeId, colorIndex, colorCode, inkPosition
    return records("GetInkIOCartTable", {4, 4, 4, 4}, {
        {31398, 17, 0, -1},
        {31398, 17, 0, -1},
        {-1, 17, 0, -1}, // terminator
    });
}

// In the data rows inkCode is inkId minus 31, as in 390 and 359. The end is marked by zeros here,
// not by the -1 of the cartridge tables.
inline Bytes ink_condition() {
    // inkId, codeA, codeB, codeC, inkCode
    return records("GetInkConditionIDTable", {4, 4, 4, 4, 4}, {
        {390, 13, 14, 100, 359},
        {391, 13, 14, 100, 360},
        {392, 13, 14, 100, 361},
        {393, 13, 14, 100, 362},
        {0, 0, 0, 0, 0}, // terminator
    });
}

// The rows come in groups of four, one per inkId, and within a group the mask moves up by 8 bits
// per ink: 0x02 for 390 becomes 0x02000000 for 393. The groups use bits 1, 0, 3, 4 and 2 in that
// order, which is not ascending and must not be sorted. The 8-byte mask and six 4-byte columns
// make 32 bytes a row.
inline Bytes ink_error_report() {
    // conditionMask, inkId, reportCode, flagA, flagB, flagC, reserved1
    return records("GetInkErrReportIDTable", {8, 4, 4, 4, 4, 4, 4}, {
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

// The record is that of the error report, but the mask moves up by only 4 bits per ink: 0x0002 for
// 390 becomes 0x2000 for 393. A mask from one table therefore cannot be looked up in the other.
inline Bytes ink_warning_report() {
    // conditionMask, inkId, reportCode, flagA, flagB, flagC, reserved1
    return records("GetInkWrnReportIDTable", {8, 4, 4, 4, 4, 4, 4}, {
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

// Six 2-byte keys and the 4-byte reserved1 put detail at offset 16, and the row ends at 32. Rows 4
// to 8 have equal keys and differ only in detail and statusCode, as do rows 10 and 11 and rows 14
// and 15, so the keys alone do not identify a row. The last row is an ordinary one with statusCode
// 21, not a terminator.
inline Bytes status_code() {
    // key0 .. key5, reserved1, detail (8 bytes), statusCode, reserved2
    return records("GetStatusCode", {2, 2, 2, 2, 2, 2, 4, 8, 4, 4}, {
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

// Thirteen 4-byte columns make 52 bytes a row, and there is no terminator among the 34 rows. A
// statusCode can occur more than once: 11 is in rows 16 and 17 with different numbers, and 22 is
// in group 1 and again in group 2. The value 65535 is stored as 0x0000FFFF in its 4-byte field and
// so differs from -1.
inline Bytes status_info() {
    // group, statusCode, kindA, kindB, numberA, numberB, pictureClass,
    // valueA, valueB, reserved1, reserved2, numberC, numberD
    return records("GetStatusInfo", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {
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

// The ids are not in ascending order, since 1005 follows 1010, and the image depends on that
// order. The zero pair is the eighth row and is included in the 64 bytes.
inline Bytes monitor_setting() {
    // settingId, settingValue
    return records("GetMonitorSettingInfo", {4, 4}, {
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

// The terminator is not all zeros: pictureValue is 1 there as in the data rows, so the end shows
// in pictureClass or bitmapId.
inline Bytes printer_bmp() {
    // pictureClass, bitmapId, pictureValue, reserved1, reserved2
    return records("GetPrinterBmpTable", {4, 4, 4, 4, 4}, {
        {1, 511, 1, 0, 0},
        {2, 512, 1, 0, 0},
        {3, 510, 1, 0, 0},
        {0, 0, 1, 0, 0}, // terminator
    });
}

// By ordinal, with N, C and the record size of the export index.
inline std::vector<ExpectedTable> expected_tables() {
    // The figures are typed in and not derived from the images, so they can serve as a second
    // check on them: 21 rows of 32 bytes must give the 672 of GetInkErrReportIDTable. The values
    // follow the member order of ExpectedTable. The per-ink tables pass their name twice, once for
    // the entry and once for records(), and differ in the first of four consecutive ids, as in
    // 4150 to 4153.
    return {
        {"GetCartColorCode", 4, 8, 4, 2, cart_color_code()},
        {"GetColorNotifyTable", 6, 80, 5, 16, color_notify()},
        {"GetCsicCheck", 9, 60, 5, 12, csic_check()},
        {"GetInkCartTable", 10, 80, 5, 16, per_ink_cartridges("GetInkCartTable", 4150)},
        {"GetInkConditionIDTable", 11, 100, 5, 20, ink_condition()},
        {"GetInkCsicCartTable", 15, 80, 5, 16, per_ink_cartridges("GetInkCsicCartTable", 30665)},
        {"GetInkErrReportIDTable", 16, 672, 21, 32, ink_error_report()},
        {"GetInkIOCartSxTable", 18, 80, 5, 16, per_ink_cartridges("GetInkIOCartSxTable", 31400)},
        {"GetInkIOCartTable", 19, 48, 3, 16, io_cartridges()},
        {"GetInkStatusInfo", 20, 60, 5, 12, ink_status_info()},
        {"GetInkWrnReportIDTable", 21, 288, 9, 32, ink_warning_report()},
        {"GetMonitorSettingInfo", 22, 64, 8, 8, monitor_setting()},
        {"GetPrinterBmpTable", 24, 80, 4, 20, printer_bmp()},
        {"GetStatusCode", 26, 928, 29, 32, status_code()},
        {"GetStatusInfo", 27, 1768, 34, 52, status_info()},
    };
}

} // namespace tables
