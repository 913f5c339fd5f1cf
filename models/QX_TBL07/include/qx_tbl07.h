/*
 * qx_tbl07.h - what a host needs to read the QX_TBL07 model data module:
 * the size and row count of every table and the export list of this model,
 * all named QX_TBL07_*, with everything the family shares (records,
 * calling shapes, the 28 names, prototypes) from qx_family.h, which it
 * includes. Other models' headers may stand beside it in one file.
 *
 * Valid C (C89 and later) and C++.
 */
#ifndef QX_TBL07_H
#define QX_TBL07_H

#include "qx_family.h"

/* ------------------------------------------------------------------------
 * Sizes. QX_TBL07_<TABLE>_SIZE is N, QX_TBL07_<TABLE>_ROWS is C (terminator
 * included where the table has one) of the table's getter.
 * ------------------------------------------------------------------------ */
#define QX_TBL07_CART_COLOR_CODE_ROWS 4
#define QX_TBL07_CART_COLOR_CODE_SIZE 8
#define QX_TBL07_INK_STATUS_INFO_ROWS 5
#define QX_TBL07_INK_STATUS_INFO_SIZE 60
#define QX_TBL07_COLOR_NOTIFY_ROWS 5
#define QX_TBL07_COLOR_NOTIFY_SIZE 80
#define QX_TBL07_CSIC_CHECK_ROWS 5
#define QX_TBL07_CSIC_CHECK_SIZE 60
#define QX_TBL07_INK_CART_ROWS 5
#define QX_TBL07_INK_CART_SIZE 80
#define QX_TBL07_INK_CSIC_CART_ROWS QX_TBL07_INK_CART_ROWS
#define QX_TBL07_INK_CSIC_CART_SIZE QX_TBL07_INK_CART_SIZE
#define QX_TBL07_INK_IO_CART_SX_ROWS QX_TBL07_INK_CART_ROWS
#define QX_TBL07_INK_IO_CART_SX_SIZE QX_TBL07_INK_CART_SIZE
#define QX_TBL07_INK_IO_CART_ROWS 3
#define QX_TBL07_INK_IO_CART_SIZE 48
#define QX_TBL07_INK_CONDITION_ROWS 5
#define QX_TBL07_INK_CONDITION_SIZE 100
#define QX_TBL07_INK_ERR_REPORT_ROWS 21
#define QX_TBL07_INK_ERR_REPORT_SIZE 672
#define QX_TBL07_INK_WRN_REPORT_ROWS 9
#define QX_TBL07_INK_WRN_REPORT_SIZE 288
#define QX_TBL07_STATUS_CODE_ROWS 29
#define QX_TBL07_STATUS_CODE_SIZE 928
#define QX_TBL07_STATUS_INFO_ROWS 34
#define QX_TBL07_STATUS_INFO_SIZE 1768
#define QX_TBL07_MONITOR_SETTING_ROWS 8
#define QX_TBL07_MONITOR_SETTING_SIZE 64
#define QX_TBL07_PRINTER_BMP_ROWS 4
#define QX_TBL07_PRINTER_BMP_SIZE 80

/* ------------------------------------------------------------------------
 * Exports. One line each: ordinal, name, the entry point it shares, shape.
 * Ordinals number the names in ascending byte order of their text. The
 * module's export definitions are generated from this list; which names
 * share an entry point is the model's, the rest is the family's
 * (QX_FAMILY_EXPORTS).
 * ------------------------------------------------------------------------ */
#define QX_TBL07_EXPORT_COUNT QX_FAMILY_EXPORT_COUNT
#define QX_TBL07_EXPORTS(X)                                               \
    X(1,  GETW3RDPARTY,                GETW3RDPARTY,                BITFIELD)  \
    X(2,  GETWRCMASK,                  GETWRCMASK,                  BITFIELD)  \
    X(3,  GETWREFILLED,                GETWRCMASK,                  BITFIELD)  \
    X(4,  GetCartColorCode,            GetCartColorCode,            SIZED)     \
    X(5,  GetCheckBeforePrintingTable, GetCheckBeforePrintingTable, FIXED)     \
    X(6,  GetColorNotifyTable,         GetColorNotifyTable,         SIZED)     \
    X(7,  GetCompileSw,                GetCompileSw,                FIXED)     \
    X(8,  GetCountryID,                GetCountryID,                SCALAR)    \
    X(9,  GetCsicCheck,                GetCsicCheck,                SIZED)     \
    X(10, GetInkCartTable,             GetInkCartTable,             SIZED)     \
    X(11, GetInkConditionIDTable,      GetInkConditionIDTable,      SIZED)     \
    X(12, GetInkCount,                 GetInkCount,                 SCALAR)    \
    X(13, GetInkCountMax,              GetInkCount,                 SCALAR)    \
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
#define QX_MODEL QX_TBL07
#endif
#include "qx_family.h"

#endif /* QX_TBL07_H */
