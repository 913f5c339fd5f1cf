// The family's 28 exports: ordinal, name and calling shape. Every model's
// export list must give exactly these; which names share an entry point is
// the model's own.
#pragma once

// X receives the ordinal, the name and the shape, and must supply its own separator, since the
// rows have none between them. model_checks.cpp expands the list into an array and compares it
// with the model's export list index by index, so the order of rows matters as much as their
// content. Each shape must be an enumerator of Shape there. Ordinals run from 1 without gaps, with
// the names in byte order, capitals before small letters.
#define QX_FAMILY_EXPORTS(X)                       \
    X(1, GETW3RDPARTY, BITFIELD)                   \
    X(2, GETWRCMASK, BITFIELD)                     \
    X(3, GETWREFILLED, BITFIELD)                   \
    X(4, GetCartColorCode, SIZED)                  \
    X(5, GetCheckBeforePrintingTable, FIXED)       \
    X(6, GetColorNotifyTable, SIZED)               \
    X(7, GetCompileSw, FIXED)                      \
    X(8, GetCountryID, SCALAR)                     \
    X(9, GetCsicCheck, SIZED)                      \
    X(10, GetInkCartTable, SIZED)                  \
    X(11, GetInkConditionIDTable, SIZED)           \
    X(12, GetInkCount, SCALAR)                     \
    X(13, GetInkCountMax, SCALAR)                  \
    X(14, GetInkCountRemain, SCALAR)               \
    X(15, GetInkCsicCartTable, SIZED)              \
    X(16, GetInkErrReportIDTable, SIZED)           \
    X(17, GetInkGrayOut, SCALAR)                   \
    X(18, GetInkIOCartSxTable, SIZED)              \
    X(19, GetInkIOCartTable, SIZED)                \
    X(20, GetInkStatusInfo, SIZED)                 \
    X(21, GetInkWrnReportIDTable, SIZED)           \
    X(22, GetMonitorSettingInfo, SIZED)            \
    X(23, GetPaperPathInfoTypeID, SCALAR)          \
    X(24, GetPrinterBmpTable, SIZED)               \
    X(25, GetPrinterTypeID, SCALAR)                \
    X(26, GetStatusCode, SIZED)                    \
    X(27, GetStatusInfo, SIZED)                    \
    X(28, RCALLCOLOR, SCALAR)
