// Ink condition numbers and the error and warning reports raised by each
// ink's condition bits. The error table gives each ink a byte of the
// 64-bit mask (bit << 8 * InkPosition), the warning table a nibble
// (bit << 4 * InkPosition). Both end with an all-zero terminator row.
#pragma once

#include "model.h"

namespace model {

constexpr QxInkCondition inkCondition[] = {
    // inkId codeA codeB codeC inkCode
    {390, 13, 14, 100, 359}, // 0 BK
    {391, 13, 14, 100, 360}, // 1 Y
    {392, 13, 14, 100, 361}, // 2 M
    {393, 13, 14, 100, 362}, // 3 C
    {0, 0, 0, 0, 0},         // terminator
};

constexpr QxInkReport inkErrReport[] = {
    // conditionMask          inkId reportCode flagA flagB flagC reserved1
    {0x0000000000000002ull, 390, 18, 1, 1, 1, 0}, //  0 BK bit 0x02
    {0x0000000000000200ull, 391, 18, 1, 1, 1, 0}, //  1 Y
    {0x0000000000020000ull, 392, 18, 1, 1, 1, 0}, //  2 M
    {0x0000000002000000ull, 393, 18, 1, 1, 1, 0}, //  3 C
    {0x0000000000000001ull, 390, 16, 0, 0, 1, 0}, //  4 BK bit 0x01
    {0x0000000000000100ull, 391, 16, 0, 0, 1, 0}, //  5 Y
    {0x0000000000010000ull, 392, 16, 0, 0, 1, 0}, //  6 M
    {0x0000000001000000ull, 393, 16, 0, 0, 1, 0}, //  7 C
    {0x0000000000000008ull, 390, 18, 1, 0, 1, 0}, //  8 BK bit 0x08
    {0x0000000000000800ull, 391, 18, 1, 0, 1, 0}, //  9 Y
    {0x0000000000080000ull, 392, 18, 1, 0, 1, 0}, // 10 M
    {0x0000000008000000ull, 393, 18, 1, 0, 1, 0}, // 11 C
    {0x0000000000000010ull, 390, 18, 1, 0, 1, 0}, // 12 BK bit 0x10
    {0x0000000000001000ull, 391, 18, 1, 0, 1, 0}, // 13 Y
    {0x0000000000100000ull, 392, 18, 1, 0, 1, 0}, // 14 M
    {0x0000000010000000ull, 393, 18, 1, 0, 1, 0}, // 15 C
    {0x0000000000000004ull, 390, 18, 1, 0, 1, 0}, // 16 BK bit 0x04
    {0x0000000000000400ull, 391, 18, 1, 0, 1, 0}, // 17 Y
    {0x0000000000040000ull, 392, 18, 1, 0, 1, 0}, // 18 M
    {0x0000000004000000ull, 393, 18, 1, 0, 1, 0}, // 19 C
    {0, 0, 0, 0, 0, 0, 0},                        // 20 terminator
};

constexpr QxInkReport inkWrnReport[] = {
    // conditionMask          inkId reportCode flagA flagB flagC reserved1
    {0x0000000000000002ull, 390, 15, 1, 0, 0, 0}, // 0 BK nibble bit 0x2
    {0x0000000000000020ull, 391, 15, 1, 0, 0, 0}, // 1 Y
    {0x0000000000000200ull, 392, 15, 1, 0, 0, 0}, // 2 M
    {0x0000000000002000ull, 393, 15, 1, 0, 0, 0}, // 3 C
    {0x0000000000000001ull, 390, 15, 1, 0, 0, 0}, // 4 BK nibble bit 0x1
    {0x0000000000000010ull, 391, 15, 1, 0, 0, 0}, // 5 Y
    {0x0000000000000100ull, 392, 15, 1, 0, 0, 0}, // 6 M
    {0x0000000000001000ull, 393, 15, 1, 0, 0, 0}, // 7 C
    {0, 0, 0, 0, 0, 0, 0},                        // 8 terminator
};

// Every ink row has exactly one bit set, in the first four bytes.
constexpr bool oneBitInInkBytes(const QxInkReport &row) {
    const uint64_t mask = row.conditionMask;
    return mask != 0 && (mask & (mask - 1)) == 0 && (mask >> 32) == 0;
}
template <size_t Rows> constexpr bool masksWellFormed(const QxInkReport (&rows)[Rows]) {
    for (size_t i = 0; i + 1 < Rows; ++i)
        if (!oneBitInInkBytes(rows[i]))
            return false;
    return rows[Rows - 1].conditionMask == 0;
}
static_assert(masksWellFormed(inkErrReport));
static_assert(masksWellFormed(inkWrnReport));

} // namespace model
