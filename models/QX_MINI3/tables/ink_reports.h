// Ink condition numbers and the reports of two condition bits per ink
// (error table, a byte per ink) and one (warning table, a nibble per ink).
#pragma once

#include "model.h"

namespace model {

constexpr QxInkCondition inkCondition[] = {
    // inkId codeA codeB codeC inkCode
    {500, 13, 14, 100, 600}, // 0 BK
    {501, 13, 14, 100, 601}, // 1 C
    {502, 13, 14, 100, 602}, // 2 M
    {0, 0, 0, 0, 0},         // 3 terminator
};

constexpr QxInkReport inkErrReport[] = {
    // conditionMask inkId reportCode flagA flagB flagC reserved1
    {0x000002ull, 500, 18, 1, 1, 1, 0}, // 0 BK bit 0x02
    {0x000200ull, 501, 18, 1, 1, 1, 0}, // 1 C
    {0x020000ull, 502, 18, 1, 1, 1, 0}, // 2 M
    {0x000001ull, 500, 16, 0, 0, 1, 0}, // 3 BK bit 0x01
    {0x000100ull, 501, 16, 0, 0, 1, 0}, // 4 C
    {0x010000ull, 502, 16, 0, 0, 1, 0}, // 5 M
    {0, 0, 0, 0, 0, 0, 0},              // 6 terminator
};

constexpr QxInkReport inkWrnReport[] = {
    // conditionMask inkId reportCode flagA flagB flagC reserved1
    {0x001ull, 500, 15, 1, 0, 0, 0}, // 0 BK nibble bit 0x1
    {0x010ull, 501, 15, 1, 0, 0, 0}, // 1 C
    {0x100ull, 502, 15, 1, 0, 0, 0}, // 2 M
    {0, 0, 0, 0, 0, 0, 0},           // 3 terminator
};

} // namespace model
