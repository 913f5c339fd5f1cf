// Monitor settings: pairs of a setting number and its value, the one table
// of the module that names a resource other than the printer pictures.
#pragma once

#include "model.h"

namespace model {

// Not in settingId order: 1008 and 1010 stand before 1005.
constexpr QxMonitorSetting monitorSettings[] = {
    // settingId settingValue
    {1001, 12},
    {1002, 11},
    {1003, 9},
    {1004, 501}, // bitmap 501, a notification-area picture
    {1008, 15},
    {1010, 16},
    {1005, 13},
    {0, 0}, // terminator
};

} // namespace model
