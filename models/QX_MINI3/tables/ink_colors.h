// Three inks, in InkPosition order: 0 BK, 1 C, 2 M.
#pragma once

#include "model.h"

namespace model {

constexpr QxCartColorCode cartColorCodes[] = {
    // colorCode colorOrder
    {1, 0}, // 0 BK
    {3, 1}, // 1 C
    {4, 2}, // 2 M
};

constexpr QxInkStatusInfo inkStatusInfo[] = {
    // colorCode label
    {1, {u'K', 0, 0, 0}}, // 0 BK
    {3, {u'C', 0, 0, 0}}, // 1 C
    {4, {u'M', 0, 0, 0}}, // 2 M
    {0, {0, 0, 0, 0}},    // 3 terminator
};

constexpr QxColorNotify colorNotify[] = {
    // inkPosition colorOrder colorCode filler0 pairedColorOrder colorRank
    {0, 0, 1, 0, 0, 1},       // 0 BK
    {1, 1, 3, 0, 1, 2},       // 1 C
    {2, 2, 4, 0, 2, 3},       // 2 M
    {-1, -1, 0xFF, 0, -1, 0}, // 3 terminator
};

constexpr QxCsicCheck csicCheck[] = {
    // inkBit inkPosition checkIndex
    {0x1, 0, 0}, // 0 BK
    {0x2, 1, 1}, // 1 C
    {0x4, 2, 2}, // 2 M
    {-1, -2, 0}, // 3 terminator
};

} // namespace model
