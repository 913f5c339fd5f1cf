// Cartridge identifiers. Three per-ink tables of one shape and one table
// naming no ink; all four share the terminator row -1, 17, 0, -1.
#pragma once

#include "model.h"

namespace model {

// A row that names no ink: colorIndex 17, colorCode 0, inkPosition -1.
constexpr QxCartridge noInk(int32_t cartridgeId) { return {cartridgeId, 17, 0, -1}; }
constexpr QxCartridge terminator = noInk(-1);

// Per-ink rows: colorIndex is colorCode - 1.
constexpr QxCartridge inkCart[] = {
    // cartridgeId colorIndex colorCode inkPosition
    {4150, 0, 1, 0}, // 0 BK
    {4151, 4, 5, 1}, // 1 Y
    {4152, 3, 4, 2}, // 2 M
    {4153, 2, 3, 3}, // 3 C
    terminator,
};

constexpr QxCartridge inkCsicCart[] = {
    {30665, 0, 1, 0}, // 0 BK
    {30666, 4, 5, 1}, // 1 Y
    {30667, 3, 4, 2}, // 2 M
    {30668, 2, 3, 3}, // 3 C
    terminator,
};

constexpr QxCartridge inkIOCartSx[] = {
    {31400, 0, 1, 0}, // 0 BK
    {31401, 4, 5, 1}, // 1 Y
    {31402, 3, 4, 2}, // 2 M
    {31403, 2, 3, 3}, // 3 C
    terminator,
};

// The same row twice, as the host expects it.
constexpr QxCartridge inkIOCart[] = {
    noInk(31398),
    noInk(31398),
    terminator,
};

} // namespace model
