/* Two models' headers in one file, held to no warnings: each model's sizes
 * and export list under its own prefix, the unprefixed names gone (a file
 * about two models cannot mean one by them), and each header's N and C
 * agreeing with its own module and not the other's. Run with QX_TBL07.dll
 * and QX_MINI3.dll, in that order. Compiled as C and, through
 * both_models.cpp, as C++. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "qx_tbl07.h"
#include "qx_mini3.h"

#if defined(QX_MODEL) || defined(QX_MODEL_EXPORTS) || defined(QX_MODEL_EXPORT_COUNT) || \
    defined(QX_STATUS_INFO_SIZE) || defined(QX_INK_CART_ROWS) || defined(QX_PRINTER_BMP_SIZE)
#error "an unprefixed model name stands beside two models' headers"
#endif

#if QX_TBL07_EXPORT_COUNT != QX_FAMILY_EXPORT_COUNT || QX_MINI3_EXPORT_COUNT != QX_FAMILY_EXPORT_COUNT
#error "a model's export count is not the family's"
#endif

/* The two headers' macros are expanded at compile time into one table of sizes and one export list
   per model. main first holds each list against the family's, then requires the two models' sizes
   to differ somewhere, then loads each DLL and asks its getters for the size and row count its own
   header states. Failures add to one static counter instead of ending the run, so one run reports
   as many mismatches as it can reach, and the exit code comes from that counter. */
struct QxBothTable {
    const char *getter;
    unsigned long size;
    long rows;
    unsigned long record;
};

/* T is applied once per table, with M handed through as the prefix to paste. With QX_TBL07 the
   first row becomes {"GetCartColorCode", QX_TBL07_CART_COLOR_CODE_SIZE,
   QX_TBL07_CART_COLOR_CODE_ROWS, sizeof(QxCartColorCode)}, so a header lacking either macro fails
   to compile here. */
#define QX_BOTH_TABLES(M, T)                                         \
    T(M, GetCartColorCode, CART_COLOR_CODE, QxCartColorCode)         \
    T(M, GetInkStatusInfo, INK_STATUS_INFO, QxInkStatusInfo)         \
    T(M, GetColorNotifyTable, COLOR_NOTIFY, QxColorNotify)           \
    T(M, GetCsicCheck, CSIC_CHECK, QxCsicCheck)                      \
    T(M, GetInkCartTable, INK_CART, QxCartridge)                     \
    T(M, GetInkCsicCartTable, INK_CSIC_CART, QxCartridge)            \
    T(M, GetInkIOCartSxTable, INK_IO_CART_SX, QxCartridge)           \
    T(M, GetInkIOCartTable, INK_IO_CART, QxCartridge)                \
    T(M, GetInkConditionIDTable, INK_CONDITION, QxInkCondition)      \
    T(M, GetInkErrReportIDTable, INK_ERR_REPORT, QxInkReport)        \
    T(M, GetInkWrnReportIDTable, INK_WRN_REPORT, QxInkReport)        \
    T(M, GetStatusCode, STATUS_CODE, QxStatusCode)                   \
    T(M, GetStatusInfo, STATUS_INFO, QxStatusInfo)                   \
    T(M, GetMonitorSettingInfo, MONITOR_SETTING, QxMonitorSetting)   \
    T(M, GetPrinterBmpTable, PRINTER_BMP, QxPrinterBmp)
#define QX_BOTH_TABLE(M, getter, stem, record) \
    {#getter, M##_##stem##_SIZE, M##_##stem##_ROWS, (unsigned long)sizeof(record)},

/* Both arrays expand the same list, so index i means the same getter in each. The size comparison
   in main and the row count taken from the first array alone rely on this. */
static const struct QxBothTable qx_tbl07_tables[] = {QX_BOTH_TABLES(QX_TBL07, QX_BOTH_TABLE)};
static const struct QxBothTable qx_mini3_tables[] = {QX_BOTH_TABLES(QX_MINI3, QX_BOTH_TABLE)};
#define QX_BOTH_TABLE_ROWS (sizeof qx_tbl07_tables / sizeof qx_tbl07_tables[0])

struct QxBothExport {
    int ordinal;
    const char *name;
    const char *shape;
};
/* Two adapters are needed because the shape is the third argument in the family's list but the
   fourth in a model's; each drops the argument it has no use for. */
#define QX_BOTH_FAMILY(ordinal, name, shape, type) {ordinal, #name, #shape},
#define QX_BOTH_MODEL(ordinal, name, entry, shape) {ordinal, #name, #shape},
static const struct QxBothExport qx_family_list[] = {QX_FAMILY_EXPORTS(QX_BOTH_FAMILY)};
static const struct QxBothExport qx_tbl07_list[] = {QX_TBL07_EXPORTS(QX_BOTH_MODEL)};
static const struct QxBothExport qx_mini3_list[] = {QX_MINI3_EXPORTS(QX_BOTH_MODEL)};

static int failures = 0;

static void check(int condition, const char *model, const char *what, const char *name) {
    if (!condition) {
        ++failures;
        fprintf(stderr, "both_models: %s: %s: %s\n", model, name, what);
    }
}

/* Rows are compared by position, so a reordered list fails even if it holds the same names. */
static void check_list(const char *model, const struct QxBothExport *list, size_t rows) {
    size_t i;
    check(rows == QX_FAMILY_EXPORT_COUNT, model, "not the family's count of exports", "export list");
    /* Stopping at the smaller of the two counts lets a list of the wrong length, already reported
       above, still have its common rows compared. */
    for (i = 0; i < rows && i < QX_FAMILY_EXPORT_COUNT; ++i)
        check(list[i].ordinal == qx_family_list[i].ordinal &&
                  strcmp(list[i].name, qx_family_list[i].name) == 0 &&
                  strcmp(list[i].shape, qx_family_list[i].shape) == 0,
              model, "not the family's ordinal, name and shape", list[i].name);
}

/* The tables passed must be those of the model at path, since its sizes are what the module's
   answers are compared with. */
static void check_module(const char *model, const char *path, const struct QxBothTable *tables) {
    HMODULE module = LoadLibraryA(path);
    size_t i;
    if (module == NULL) {
        check(0, model, "does not load", path);
        return;
    }
    for (i = 0; i < QX_BOTH_TABLE_ROWS; ++i) {
        QxSizedTableGetter get =
            (QxSizedTableGetter)(QxProc)GetProcAddress(module, tables[i].getter);
        uint32_t size = 0;
        /* With 0 and -1 as starting values, a getter that returns 1 but writes neither cannot
           match a header row that passes the next check. */
        int32_t rows = -1;
        /* This concerns the header alone, so it runs even when the export is missing: 10 rows of
           16 bytes, say, need an N of 160. */
        check(tables[i].size == tables[i].record * (unsigned long)tables[i].rows, model,
              "the header's N is not C records", tables[i].getter);
        if (get == NULL) {
            check(0, model, "not exported", tables[i].getter);
            continue;
        }
        /* The null buffer makes this a size query, with no table copied. */
        check(get(NULL, &size, &rows) == 1 && size == tables[i].size && rows == tables[i].rows,
              model, "the module's N and C are not its header's", tables[i].getter);
    }
    FreeLibrary(module);
}

int main(int argc, char **argv) {
    size_t i;
    int differs = 0;
    if (argc != 3) {
        fprintf(stderr, "usage: %s QX_TBL07.dll QX_MINI3.dll\n", argv[0]);
        /* Wrong usage exits with 2, apart from the 1 of a failed check. */
        return 2;
    }
    check_list("QX_TBL07", qx_tbl07_list, sizeof qx_tbl07_list / sizeof qx_tbl07_list[0]);
    check_list("QX_MINI3", qx_mini3_list, sizeof qx_mini3_list / sizeof qx_mini3_list[0]);
    /* The two models differ in their sizes: one prefix standing for both
     * would pass every check above. */
    for (i = 0; i < QX_BOTH_TABLE_ROWS; ++i)
        differs |= qx_tbl07_tables[i].size != qx_mini3_tables[i].size;
    /* One differing table is enough, since differs keeps any 1 it has picked up. */
    check(differs, "QX_TBL07, QX_MINI3", "every table of one size in both headers", "sizes");
    check_module("QX_TBL07", argv[1], qx_tbl07_tables);
    check_module("QX_MINI3", argv[2], qx_mini3_tables);
    printf("both_models: %s\n", failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
