/*
 * qx_mini3.h - what a host needs to read the QX_MINI3 model data module:
 * the size and row count of every table and the export list of this model,
 * all named QX_MINI3_*, with everything the family shares from
 * qx_family.h, which it includes.
 */
#ifndef QX_MINI3_H
#define QX_MINI3_H

#include "qx_family.h"

/* Sizes: QX_MINI3_<TABLE>_SIZE is N, QX_MINI3_<TABLE>_ROWS is C. */
#define QX_MINI3_CART_COLOR_CODE_ROWS 3
#define QX_MINI3_CART_COLOR_CODE_SIZE 6
#define QX_MINI3_INK_STATUS_INFO_ROWS 4
#define QX_MINI3_INK_STATUS_INFO_SIZE 48
#define QX_MINI3_COLOR_NOTIFY_ROWS 4
#define QX_MINI3_COLOR_NOTIFY_SIZE 64
#define QX_MINI3_CSIC_CHECK_ROWS 4
#define QX_MINI3_CSIC_CHECK_SIZE 48
#define QX_MINI3_INK_CART_ROWS 4
#define QX_MINI3_INK_CART_SIZE 64
#define QX_MINI3_INK_CSIC_CART_ROWS QX_MINI3_INK_CART_ROWS
#define QX_MINI3_INK_CSIC_CART_SIZE QX_MINI3_INK_CART_SIZE
#define QX_MINI3_INK_IO_CART_SX_ROWS QX_MINI3_INK_CART_ROWS
#define QX_MINI3_INK_IO_CART_SX_SIZE QX_MINI3_INK_CART_SIZE
#define QX_MINI3_INK_IO_CART_ROWS 2
#define QX_MINI3_INK_IO_CART_SIZE 32
#define QX_MINI3_INK_CONDITION_ROWS 4
#define QX_MINI3_INK_CONDITION_SIZE 80
#define QX_MINI3_INK_ERR_REPORT_ROWS 7
#define QX_MINI3_INK_ERR_REPORT_SIZE 224
#define QX_MINI3_INK_WRN_REPORT_ROWS 4
#define QX_MINI3_INK_WRN_REPORT_SIZE 128
#define QX_MINI3_STATUS_CODE_ROWS 6
#define QX_MINI3_STATUS_CODE_SIZE 192
#define QX_MINI3_STATUS_INFO_ROWS 5
#define QX_MINI3_STATUS_INFO_SIZE 260
#define QX_MINI3_MONITOR_SETTING_ROWS 4
#define QX_MINI3_MONITOR_SETTING_SIZE 32
#define QX_MINI3_PRINTER_BMP_ROWS 3
#define QX_MINI3_PRINTER_BMP_SIZE 60

/* Exports: ordinal, name, the export whose entry point it shares, shape.
 * GetInkCountMax and GETWREFILLED have entry points of their own here. */
#define QX_MINI3_EXPORT_COUNT QX_FAMILY_EXPORT_COUNT
#define QX_MINI3_EXPORTS(X)                                               \
    X(1,  GETW3RDPARTY,                GETW3RDPARTY,                BITFIELD)  \
    X(2,  GETWRCMASK,                  GETWRCMASK,                  BITFIELD)  \
    X(3,  GETWREFILLED,                GETWREFILLED,                BITFIELD)  \
    X(4,  GetCartColorCode,            GetCartColorCode,            SIZED)     \
    X(5,  GetCheckBeforePrintingTable, GetCheckBeforePrintingTable, FIXED)     \
    X(6,  GetColorNotifyTable,         GetColorNotifyTable,         SIZED)     \
    X(7,  GetCompileSw,                GetCompileSw,                FIXED)     \
    X(8,  GetCountryID,                GetCountryID,                SCALAR)    \
    X(9,  GetCsicCheck,                GetCsicCheck,                SIZED)     \
    X(10, GetInkCartTable,             GetInkCartTable,             SIZED)     \
    X(11, GetInkConditionIDTable,      GetInkConditionIDTable,      SIZED)     \
    X(12, GetInkCount,                 GetInkCount,                 SCALAR)    \
    X(13, GetInkCountMax,              GetInkCountMax,              SCALAR)    \
    X(14, GetInkCountRemain,           GetInkCount,                 SCALAR)    \
    X(15, GetInkCsicCartTable,         GetInkCsicCartTable,         SIZED)     \
    X(16, GetInkErrReportIDTable,      GetInkErrReportIDTable,      SIZED)     \
    X(17, GetInkGrayOut,               GetInkGrayOut,               SCALAR)    \
    X(18, GetInkIOCartSxTable,         GetInkIOCartSxTable,         SIZED)     \
    X(19, GetInkIOCartTable,           GetInkIOCartTable,           SIZED)     \
    X(20, GetInkStatusInfo,            GetInkStatusInfo,            SIZED)     \
    X(21, GetInkWrnReportIDTable,      GetInkWrnReportIDTable,      SIZED)     \
    X(22, GetMonitorSettingInfo,       GetMonitorSettingInfo,       SIZED)     \
    X(23, GetPaperPathInfoTypeID,      GetPaperPathInfoTypeID,      SCALAR)    \
    X(24, GetPrinterBmpTable,          GetPrinterBmpTable,          SIZED)     \
    X(25, GetPrinterTypeID,            GetPrinterTypeID,            SCALAR)    \
    X(26, GetStatusCode,               GetStatusCode,               SIZED)     \
    X(27, GetStatusInfo,               GetStatusInfo,               SIZED)     \
    X(28, RCALLCOLOR,                  RCALLCOLOR,                  SCALAR)

/* The unprefixed names are this model's unless another model's header is
 * in the same file (see qx_family.h). */
#if defined(QX_MODEL) || defined(QX_MODELS_SHARED)
#define QX_MODELS_SHARED
#else
#define QX_MODEL QX_MINI3
#endif
#include "qx_family.h"

#endif /* QX_MINI3_H */
