/*
 * Two constant single-record blocks, with no terminator row.
 */
#pragma once

#include "model.h"

namespace model {

// The leading 13 counts the values after it.
constexpr QxCheckBeforePrinting checkBeforePrinting = {
    13, {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
};

constexpr QxCompileSw compileSw = {
    {3, 0, 1, 1, 0, 0, 0, 0, 0},
};

} // namespace model
