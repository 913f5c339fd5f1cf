// Where a model folder states each table and fixed block, one line each:
// the getter, the header of the folder's tables/ that defines it, its array
// (a block's variable) there, and the stem of its size names (a table's
// QX_<STEM>_SIZE and QX_<STEM>_ROWS in the model's header, a block's
// QX_<STEM>_SIZE in qx_family.h). In the order a folder states them: each
// header's in its getters' source, the size names in the model's header.
// The frame's checks and getters are made from these lists, and the
// inspector hands them to the importer, which writes a folder by them.
#pragma once

#define QX_MODEL_TABLES(X)                                                          \
    X(GetCartColorCode,       ink_colors,       cartColorCodes,  CART_COLOR_CODE)  \
    X(GetInkStatusInfo,       ink_colors,       inkStatusInfo,   INK_STATUS_INFO)  \
    X(GetColorNotifyTable,    ink_colors,       colorNotify,     COLOR_NOTIFY)     \
    X(GetCsicCheck,           ink_colors,       csicCheck,       CSIC_CHECK)       \
    X(GetInkCartTable,        cartridges,       inkCart,         INK_CART)         \
    X(GetInkCsicCartTable,    cartridges,       inkCsicCart,     INK_CSIC_CART)    \
    X(GetInkIOCartSxTable,    cartridges,       inkIOCartSx,     INK_IO_CART_SX)   \
    X(GetInkIOCartTable,      cartridges,       inkIOCart,       INK_IO_CART)      \
    X(GetInkConditionIDTable, ink_reports,      inkCondition,    INK_CONDITION)    \
    X(GetInkErrReportIDTable, ink_reports,      inkErrReport,    INK_ERR_REPORT)   \
    X(GetInkWrnReportIDTable, ink_reports,      inkWrnReport,    INK_WRN_REPORT)   \
    X(GetStatusCode,          status_road,      statusCodes,     STATUS_CODE)      \
    X(GetStatusInfo,          status_road,      statusInfo,      STATUS_INFO)      \
    X(GetPrinterBmpTable,     status_road,      printerBitmaps,  PRINTER_BMP)      \
    X(GetMonitorSettingInfo,  monitor_settings, monitorSettings, MONITOR_SETTING)

#define QX_MODEL_BLOCKS(X)                                                                      \
    X(GetCheckBeforePrintingTable, fixed_blocks, checkBeforePrinting, CHECK_BEFORE_PRINTING)   \
    X(GetCompileSw,                fixed_blocks, compileSw,           COMPILE_SW)
