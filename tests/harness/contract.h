/*
 * The family's contract as every test expects it, written once: each of
 * the 28 exports with its ordinal, its calling shape and, for the table
 * getters, the record size; a fixed block's size. These are written out
 * from the family's documented interface, not taken from a module or a
 * header: the header tests check the header against this table.
 *
 * What is the model's own comes from the model's public header, the
 * promise its module must keep: N and C of each sized table (its
 * QX_<TABLE>_SIZE and _ROWS) and which exports share an entry point (the
 * third column of its export list). QX_MODEL_HEADER names that header.
 * Plain C89 so that the C header tests read the
 * same table as the C++ tests.
 */
#ifndef QX_TESTS_CONTRACT_H
#define QX_TESTS_CONTRACT_H

#include <string.h>

#ifndef QX_MODEL_HEADER
#error "QX_MODEL_HEADER must name the public header of the model under test"
#endif
#include QX_MODEL_HEADER

enum QxShape { QX_SHAPE_SCALAR, QX_SHAPE_BITFIELD, QX_SHAPE_SIZED, QX_SHAPE_FIXED };

struct QxContractExport {
    int ordinal;
    const char *name;
    enum QxShape shape;
    unsigned size;       /* N of a sized table (the model's), the block size of a fixed copy, else 0 */
    int rows;            /* C of a sized table (the model's), else 0 */
    unsigned record;     /* N / C of a sized table, else 0 */
};

static const struct QxContractExport qx_contract[] = {
    {1, "GETW3RDPARTY", QX_SHAPE_BITFIELD, 0, 0, 0},
    {2, "GETWRCMASK", QX_SHAPE_BITFIELD, 0, 0, 0},
    {3, "GETWREFILLED", QX_SHAPE_BITFIELD, 0, 0, 0},
    {4, "GetCartColorCode", QX_SHAPE_SIZED, QX_CART_COLOR_CODE_SIZE, QX_CART_COLOR_CODE_ROWS, 2},
    {5, "GetCheckBeforePrintingTable", QX_SHAPE_FIXED, 56, 0, 0},
    {6, "GetColorNotifyTable", QX_SHAPE_SIZED, QX_COLOR_NOTIFY_SIZE, QX_COLOR_NOTIFY_ROWS, 16},
    {7, "GetCompileSw", QX_SHAPE_FIXED, 36, 0, 0},
    {8, "GetCountryID", QX_SHAPE_SCALAR, 0, 0, 0},
    {9, "GetCsicCheck", QX_SHAPE_SIZED, QX_CSIC_CHECK_SIZE, QX_CSIC_CHECK_ROWS, 12},
    {10, "GetInkCartTable", QX_SHAPE_SIZED, QX_INK_CART_SIZE, QX_INK_CART_ROWS, 16},
    {11, "GetInkConditionIDTable", QX_SHAPE_SIZED, QX_INK_CONDITION_SIZE, QX_INK_CONDITION_ROWS, 20},
    {12, "GetInkCount", QX_SHAPE_SCALAR, 0, 0, 0},
    {13, "GetInkCountMax", QX_SHAPE_SCALAR, 0, 0, 0},
    {14, "GetInkCountRemain", QX_SHAPE_SCALAR, 0, 0, 0},
    {15, "GetInkCsicCartTable", QX_SHAPE_SIZED, QX_INK_CSIC_CART_SIZE, QX_INK_CSIC_CART_ROWS, 16},
    {16, "GetInkErrReportIDTable", QX_SHAPE_SIZED, QX_INK_ERR_REPORT_SIZE, QX_INK_ERR_REPORT_ROWS, 32},
    {17, "GetInkGrayOut", QX_SHAPE_SCALAR, 0, 0, 0},
    {18, "GetInkIOCartSxTable", QX_SHAPE_SIZED, QX_INK_IO_CART_SX_SIZE, QX_INK_IO_CART_SX_ROWS, 16},
    {19, "GetInkIOCartTable", QX_SHAPE_SIZED, QX_INK_IO_CART_SIZE, QX_INK_IO_CART_ROWS, 16},
    {20, "GetInkStatusInfo", QX_SHAPE_SIZED, QX_INK_STATUS_INFO_SIZE, QX_INK_STATUS_INFO_ROWS, 12},
    {21, "GetInkWrnReportIDTable", QX_SHAPE_SIZED, QX_INK_WRN_REPORT_SIZE, QX_INK_WRN_REPORT_ROWS, 32},
    {22, "GetMonitorSettingInfo", QX_SHAPE_SIZED, QX_MONITOR_SETTING_SIZE, QX_MONITOR_SETTING_ROWS, 8},
    {23, "GetPaperPathInfoTypeID", QX_SHAPE_SCALAR, 0, 0, 0},
    {24, "GetPrinterBmpTable", QX_SHAPE_SIZED, QX_PRINTER_BMP_SIZE, QX_PRINTER_BMP_ROWS, 20},
    {25, "GetPrinterTypeID", QX_SHAPE_SCALAR, 0, 0, 0},
    {26, "GetStatusCode", QX_SHAPE_SIZED, QX_STATUS_CODE_SIZE, QX_STATUS_CODE_ROWS, 32},
    {27, "GetStatusInfo", QX_SHAPE_SIZED, QX_STATUS_INFO_SIZE, QX_STATUS_INFO_ROWS, 52},
    {28, "RCALLCOLOR", QX_SHAPE_SCALAR, 0, 0, 0}};

#define QX_CONTRACT_COUNT (sizeof qx_contract / sizeof qx_contract[0])

/* The model's export list as its header declares it: name and entry. */
struct QxModelEntry {
    const char *name;
    const char *entry;
};
#define QX_MODEL_ENTRY_ROW(ordinal, name, entry, shape) {#name, #entry},
static const struct QxModelEntry qx_model_entries[] = {QX_MODEL_EXPORTS(QX_MODEL_ENTRY_ROW)};
#undef QX_MODEL_ENTRY_ROW

/* Static in C, where only the header tests include this and use it; inline
 * in C++, where not every test does. */
#ifdef __cplusplus
#define QX_CONTRACT_FUNCTION inline
#else
#define QX_CONTRACT_FUNCTION static
#endif

/* The export of that name, or null. */
QX_CONTRACT_FUNCTION const struct QxContractExport *qx_contract_find(const char *name) {
    size_t i;
    for (i = 0; i < QX_CONTRACT_COUNT; ++i)
        if (strcmp(qx_contract[i].name, name) == 0)
            return &qx_contract[i];
    return 0;
}

/* The export whose entry point the model says this one shares (its own
 * name if none); null for a name the model's list lacks. */
QX_CONTRACT_FUNCTION const char *qx_contract_entry(const char *name) {
    size_t i;
    for (i = 0; i < sizeof qx_model_entries / sizeof qx_model_entries[0]; ++i)
        if (strcmp(qx_model_entries[i].name, name) == 0)
            return qx_model_entries[i].entry;
    return 0;
}

#endif /* QX_TESTS_CONTRACT_H */
