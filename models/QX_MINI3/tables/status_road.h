// A short status road: six status code rows yield five codes, each keying
// a status information row, whose two picture classes name printer
// pictures 610 and 611.
#pragma once

#include "model.h"

namespace model {

constexpr QxStatusCode statusCodes[] = {
    // key0 key1 key2 key3 key4 key5 reserved1 detail[8] statusCode reserved2
    {0, -1, -1, -2, -2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 21, 0},                         // 0
    {0, 0, -2, -2, -2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 14, 0},                          // 1
    {0, 5, -2, -2, -2, -1, 0, {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02}, 60, 0},  // 2
    {0, 5, -2, -2, -2, -1, 0, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, 2, 0},   // 3
    {4, -2, -2, -2, -2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},                          // 4
    {-2, -2, -2, -2, -2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 21, 0},                        // 5
};

constexpr QxStatusInfo statusInfo[] = {
    // group statusCode kindA kindB numberA numberB pictureClass valueA valueB reserved1 reserved2 numberC numberD
    {1, 14, 12, 12, 3506, 3006, 2, 0, 3, 0, 0, 1612, 0},        // 0
    {1, 60, 10, 12, 3536, 3032, 2, 0, 1, 0, 0, 1612, 0},        // 1
    {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 0, 0, 1612, 0},         // 2
    {1, 1, 1, 1, 3504, 3004, 1, 65535, 0, 0, 0, 1600, 0},       // 3
    {1, 21, 11, 11, 3528, 2002, 1, 65535, 0, 0, 0, 1601, 0},    // 4
};

constexpr QxPrinterBmp printerBitmaps[] = {
    // pictureClass bitmapId pictureValue reserved1 reserved2
    {1, 610, 1, 0, 0}, // 0
    {2, 611, 1, 0, 0}, // 1
    {0, 0, 1, 0, 0},   // 2 terminator
};

} // namespace model
