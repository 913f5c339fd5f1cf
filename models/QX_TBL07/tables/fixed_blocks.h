// The two fixed blocks, copied whole with no size or row count: pre-print
// checks and build switches.
#pragma once

#include "model.h"

namespace model {

constexpr QxCheckBeforePrinting checkBeforePrinting = {
    13, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1},
};
static_assert(checkBeforePrinting.checkCount ==
              sizeof checkBeforePrinting.checkValues / sizeof checkBeforePrinting.checkValues[0]);

constexpr QxCompileSw compileSw = {
    {4, 1, 0, 1, 0, 0, 0, 0, 0},
};

} // namespace model
