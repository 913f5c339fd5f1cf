// The four inks: their colour-code pairs, labels, colour notification rows
// and per-ink bits. Every table lists the inks in InkPosition order (0 BK,
// 1 Y, 2 M, 3 C); all but the colour-code pairs end with a terminator row
// of their own, which the row count includes.
#pragma once

#include "model.h"

namespace model {

// Each ink's ColorCode and ColorOrder. No terminator.
constexpr QxCartColorCode cartColorCodes[] = {
    //  colorCode  colorOrder
    {1, 0}, // 0 BK
    {5, 3}, // 1 Y
    {4, 2}, // 2 M
    {3, 1}, // 3 C
};

constexpr QxInkStatusInfo inkStatusInfo[] = {
    // colorCode  label (UTF-16, NUL-filled)
    {1, {u'B', u'K', 0, 0}}, // 0 BK
    {5, {u'Y', 0, 0, 0}},    // 1 Y
    {4, {u'M', 0, 0, 0}},    // 2 M
    {3, {u'C', 0, 0, 0}},    // 3 C
    {0, {0, 0, 0, 0}},       // terminator
};

constexpr QxColorNotify colorNotify[] = {
    // inkPosition colorOrder colorCode filler0 pairedColorOrder colorRank
    {0, 0, 1, 0, 0, 1},           // 0 BK
    {1, 3, 5, 0, 3, 4},           // 1 Y
    {2, 2, 4, 0, 2, 3},           // 2 M
    {3, 1, 3, 0, 1, 2},           // 3 C
    {-1, -1, 0xFF, 0, -1, 0},     // terminator: FF.. except filler and rank
};

constexpr QxCsicCheck csicCheck[] = {
    // inkBit inkPosition checkIndex
    {0x1, 0, 0},  // 0 BK
    {0x2, 1, 1},  // 1 Y
    {0x4, 2, 2},  // 2 M
    {0x8, 3, 3},  // 3 C
    {-1, -2, 0},  // terminator
};

// The ink rows of the other two colour tables carry each ink's ColorCode
// (and ColorOrder) as the colour-code pairs give them.
constexpr bool inkRowsAgreeWithPairs() {
    for (size_t ink = 0; ink < sizeof cartColorCodes / sizeof cartColorCodes[0]; ++ink) {
        const QxCartColorCode &pair = cartColorCodes[ink];
        if (inkStatusInfo[ink].colorCode != pair.colorCode ||
            colorNotify[ink].inkPosition != static_cast<int32_t>(ink) ||
            colorNotify[ink].colorCode != pair.colorCode ||
            colorNotify[ink].colorOrder != pair.colorOrder)
            return false;
    }
    return true;
}
static_assert(inkRowsAgreeWithPairs(),
              "an ink row disagrees with its colour-code pair");

} // namespace model
