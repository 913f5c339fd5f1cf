// The 28 exports as a host expects them: ordinal, name, calling shape and,
// for the table getters, N and C. Written out from the module's contract,
// not taken from the module's own export list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxprotocol {

enum class Shape { Scalar, BitField, Sized, Fixed };

struct ExportCase {
    int ordinal;
    const char *name;
    Shape shape;
    uint32_t size; // N of a sized table, the block size of a fixed copy
    int32_t rows;  // C of a sized table
};

inline constexpr ExportCase allExports[] = {
    {1, "GETW3RDPARTY", Shape::BitField, 0, 0},
    {2, "GETWRCMASK", Shape::BitField, 0, 0},
    {3, "GETWREFILLED", Shape::BitField, 0, 0},
    {4, "GetCartColorCode", Shape::Sized, 8, 4},
    {5, "GetCheckBeforePrintingTable", Shape::Fixed, 56, 0},
    {6, "GetColorNotifyTable", Shape::Sized, 80, 5},
    {7, "GetCompileSw", Shape::Fixed, 36, 0},
    {8, "GetCountryID", Shape::Scalar, 0, 0},
    {9, "GetCsicCheck", Shape::Sized, 60, 5},
    {10, "GetInkCartTable", Shape::Sized, 80, 5},
    {11, "GetInkConditionIDTable", Shape::Sized, 100, 5},
    {12, "GetInkCount", Shape::Scalar, 0, 0},
    {13, "GetInkCountMax", Shape::Scalar, 0, 0},
    {14, "GetInkCountRemain", Shape::Scalar, 0, 0},
    {15, "GetInkCsicCartTable", Shape::Sized, 80, 5},
    {16, "GetInkErrReportIDTable", Shape::Sized, 672, 21},
    {17, "GetInkGrayOut", Shape::Scalar, 0, 0},
    {18, "GetInkIOCartSxTable", Shape::Sized, 80, 5},
    {19, "GetInkIOCartTable", Shape::Sized, 48, 3},
    {20, "GetInkStatusInfo", Shape::Sized, 60, 5},
    {21, "GetInkWrnReportIDTable", Shape::Sized, 288, 9},
    {22, "GetMonitorSettingInfo", Shape::Sized, 64, 8},
    {23, "GetPaperPathInfoTypeID", Shape::Scalar, 0, 0},
    {24, "GetPrinterBmpTable", Shape::Sized, 80, 4},
    {25, "GetPrinterTypeID", Shape::Scalar, 0, 0},
    {26, "GetStatusCode", Shape::Sized, 928, 29},
    {27, "GetStatusInfo", Shape::Sized, 1768, 34},
    {28, "RCALLCOLOR", Shape::Scalar, 0, 0},
};
inline constexpr size_t exportCount = sizeof allExports / sizeof allExports[0];
static_assert(exportCount == 28);

// The largest table or block any export copies.
inline constexpr uint32_t largestCopy = 1768;

// Bit-field helper arguments that exercise every nibble.
inline constexpr uint32_t bitFieldArguments[] = {
    0x00000000u, 0xFFFFFFFFu, 0x00000F00u, 0xFFFFF0FFu, 0x0000000Fu,
    0xFFFFFFF0u, 0x12345678u, 0xA5A5A5A5u, 0x00000508u, 0x80000001u,
};

using ScalarFn = int(__cdecl *)();
using BitFieldFn = int(__cdecl *)(uint32_t);
using SizedFn = int(__cdecl *)(void *, uint32_t *, int32_t *);
using FixedFn = int(__cdecl *)(void *);

} // namespace qxprotocol
