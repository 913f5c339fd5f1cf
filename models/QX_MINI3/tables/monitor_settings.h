#pragma once

#include "model.h"

namespace model {

constexpr QxMonitorSetting monitorSettings[] = {
    // settingId settingValue
    {1001, 12},  // 0
    {1004, 601}, // 1 bitmap 601
    {1005, 13},  // 2
    {0, 0},      // 3 terminator
};

} // namespace model
