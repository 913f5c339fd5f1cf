// Cartridge identifiers, one row per ink and a terminator.
#pragma once

#include "model.h"

namespace model {

constexpr QxCartridge inkCart[] = {
    // cartridgeId colorIndex colorCode inkPosition
    {7100, 0, 1, 0}, // 0 BK
    {7103, 2, 3, 1}, // 1 C
    {7104, 3, 4, 2}, // 2 M
    {-1, 17, 0, -1}, // 3 terminator
};

constexpr QxCartridge inkCsicCart[] = {
    // cartridgeId colorIndex colorCode inkPosition
    {7200, 0, 1, 0}, // 0 BK
    {7203, 2, 3, 1}, // 1 C
    {7204, 3, 4, 2}, // 2 M
    {-1, 17, 0, -1}, // 3 terminator
};

constexpr QxCartridge inkIOCartSx[] = {
    // cartridgeId colorIndex colorCode inkPosition
    {7300, 0, 1, 0}, // 0 BK
    {7303, 2, 3, 1}, // 1 C
    {7304, 3, 4, 2}, // 2 M
    {-1, 17, 0, -1}, // 3 terminator
};

constexpr QxCartridge inkIOCart[] = {
    // cartridgeId colorIndex colorCode inkPosition
    {7400, 17, 0, -1}, // 0
    {-1, 17, 0, -1},   // 1 terminator
};

} // namespace model
