/*
 * The module's contract as every test expects it, written once: each of
 * the 28 exports with its ordinal, the export whose entry point it shares,
 * its calling shape and, for the table getters, N, C and the record size.
 *
 * Written out from the module's documented interface, not taken from the
 * module's export list, its tables or the public header: the header tests
 * check the header against this table. Plain C89 so that the C header
 * tests read the same table as the C++ tests.
 */
#ifndef QX_TESTS_CONTRACT_H
#define QX_TESTS_CONTRACT_H

#include <string.h>

enum QxShape { QX_SHAPE_SCALAR, QX_SHAPE_BITFIELD, QX_SHAPE_SIZED, QX_SHAPE_FIXED };

struct QxContractExport {
    int ordinal;
    const char *name;
    const char *entry;   /* the export whose address it shares; its own name if none */
    enum QxShape shape;
    unsigned size;       /* N of a sized table, the block size of a fixed copy, else 0 */
    int rows;            /* C of a sized table, else 0 */
    unsigned record;     /* N / C of a sized table, else 0 */
};

static const struct QxContractExport qx_contract[] = {
    {1, "GETW3RDPARTY", "GETW3RDPARTY", QX_SHAPE_BITFIELD, 0, 0, 0},
    {2, "GETWRCMASK", "GETWRCMASK", QX_SHAPE_BITFIELD, 0, 0, 0},
    {3, "GETWREFILLED", "GETWRCMASK", QX_SHAPE_BITFIELD, 0, 0, 0},
    {4, "GetCartColorCode", "GetCartColorCode", QX_SHAPE_SIZED, 8, 4, 2},
    {5, "GetCheckBeforePrintingTable", "GetCheckBeforePrintingTable", QX_SHAPE_FIXED, 56, 0, 0},
    {6, "GetColorNotifyTable", "GetColorNotifyTable", QX_SHAPE_SIZED, 80, 5, 16},
    {7, "GetCompileSw", "GetCompileSw", QX_SHAPE_FIXED, 36, 0, 0},
    {8, "GetCountryID", "GetCountryID", QX_SHAPE_SCALAR, 0, 0, 0},
    {9, "GetCsicCheck", "GetCsicCheck", QX_SHAPE_SIZED, 60, 5, 12},
    {10, "GetInkCartTable", "GetInkCartTable", QX_SHAPE_SIZED, 80, 5, 16},
    {11, "GetInkConditionIDTable", "GetInkConditionIDTable", QX_SHAPE_SIZED, 100, 5, 20},
    {12, "GetInkCount", "GetInkCount", QX_SHAPE_SCALAR, 0, 0, 0},
    {13, "GetInkCountMax", "GetInkCount", QX_SHAPE_SCALAR, 0, 0, 0},
    {14, "GetInkCountRemain", "GetInkCount", QX_SHAPE_SCALAR, 0, 0, 0},
    {15, "GetInkCsicCartTable", "GetInkCsicCartTable", QX_SHAPE_SIZED, 80, 5, 16},
    {16, "GetInkErrReportIDTable", "GetInkErrReportIDTable", QX_SHAPE_SIZED, 672, 21, 32},
    {17, "GetInkGrayOut", "GetInkGrayOut", QX_SHAPE_SCALAR, 0, 0, 0},
    {18, "GetInkIOCartSxTable", "GetInkIOCartSxTable", QX_SHAPE_SIZED, 80, 5, 16},
    {19, "GetInkIOCartTable", "GetInkIOCartTable", QX_SHAPE_SIZED, 48, 3, 16},
    {20, "GetInkStatusInfo", "GetInkStatusInfo", QX_SHAPE_SIZED, 60, 5, 12},
    {21, "GetInkWrnReportIDTable", "GetInkWrnReportIDTable", QX_SHAPE_SIZED, 288, 9, 32},
    {22, "GetMonitorSettingInfo", "GetMonitorSettingInfo", QX_SHAPE_SIZED, 64, 8, 8},
    {23, "GetPaperPathInfoTypeID", "GetPaperPathInfoTypeID", QX_SHAPE_SCALAR, 0, 0, 0},
    {24, "GetPrinterBmpTable", "GetPrinterBmpTable", QX_SHAPE_SIZED, 80, 4, 20},
    {25, "GetPrinterTypeID", "GetPrinterTypeID", QX_SHAPE_SCALAR, 0, 0, 0},
    {26, "GetStatusCode", "GetStatusCode", QX_SHAPE_SIZED, 928, 29, 32},
    {27, "GetStatusInfo", "GetStatusInfo", QX_SHAPE_SIZED, 1768, 34, 52},
    {28, "RCALLCOLOR", "RCALLCOLOR", QX_SHAPE_SCALAR, 0, 0, 0}};

#define QX_CONTRACT_COUNT (sizeof qx_contract / sizeof qx_contract[0])

/* The export of that name, or null. Static in C, where only the header
 * tests include this and use it; inline in C++, where not every test does. */
#ifdef __cplusplus
inline
#else
static
#endif
    const struct QxContractExport *
    qx_contract_find(const char *name) {
    size_t i;
    for (i = 0; i < QX_CONTRACT_COUNT; ++i)
        if (strcmp(qx_contract[i].name, name) == 0)
            return &qx_contract[i];
    return 0;
}

#endif /* QX_TESTS_CONTRACT_H */
