/*
 * The public header as a host's compiler sees it, checked from C (C89 and
 * later) and from C++: record layouts against the documented figures
 * written out here, the N/C constants and the export list against the
 * contract table (harness/contract.h) and the module, and the function
 * pointer types holding and calling the real exports.
 *
 * Included by exactly one source of each test program; plain C89 so that
 * the same checks run in every language mode the header claims.
 */
#ifndef TABLES_HEADER_CHECKS_H
#define TABLES_HEADER_CHECKS_H

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include QX_MODEL_HEADER

#include "contract.h"

/* Counts the outcome of checks that all go through qx_check, and turns the two totals into a
   summary line and an exit status. The expected layouts and the export list are X-macro lists,
   expanded with a macro that emits one block of checks per entry. qx_run_header_checks loads the
   module and then runs layouts, sizes, exports, calls and model values in turn; a failed check is
   counted and the run goes on. The counters are static, so they belong to the one source that
   includes this code. */
static int qx_passed = 0;
static int qx_failed = 0;

/* Returns 1 or 0 so that a caller can skip work that depends on the condition, such as a call
   through a pointer that did not resolve. The format arguments are evaluated by the caller even
   when the check passes, so they must be valid in both cases: an array index or a dereference in
   them is not protected by the condition. Types must match the format exactly, which is why
   callers cast size_t and uint32_t values to unsigned long for %lu. */
static int qx_check(int condition, const char *format, ...) {
    va_list args;
    if (condition) {
        ++qx_passed;
        return 1;
    }
    ++qx_failed;
    fprintf(stderr, "Test failed: ");
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    return 0;
}

/* -------------------------------------------------------------------------
 * Layouts, from the record tables: field offset and width in bytes, and
 * whether the field is signed (1), unsigned (0) or of no stated sign (-1).
 * Arrays give the element count and width.
 * ---------------------------------------------------------------------- */
#define QX_EXPECTED_RECORDS(R)            \
    R(QxCartColorCode, 2)                 \
    R(QxInkStatusInfo, 12)                \
    R(QxColorNotify, 16)                  \
    R(QxCsicCheck, 12)                    \
    R(QxCartridge, 16)                    \
    R(QxInkCondition, 20)                 \
    R(QxInkReport, 32)                    \
    R(QxStatusCode, 32)                   \
    R(QxStatusInfo, 52)                   \
    R(QxMonitorSetting, 8)                \
    R(QxPrinterBmp, 20)                   \
    R(QxCheckBeforePrinting, 56)          \
    R(QxCompileSw, 36)

/* The columns are record, field, offset, width and sign. Array members are left out because they
   need an element count; the gap in QxStatusCode between reserved1 at 12 and statusCode at 24 is
   padding-free only together with detail in the array list. filler0 carries -1, so its offset and
   width are checked but not its sign. */
#define QX_EXPECTED_FIELDS(F)                     \
    F(QxCartColorCode, colorCode, 0, 1, 0)        \
    F(QxCartColorCode, colorOrder, 1, 1, 0)       \
    F(QxInkStatusInfo, colorCode, 0, 4, 1)        \
    F(QxColorNotify, inkPosition, 0, 4, 1)        \
    F(QxColorNotify, colorOrder, 4, 4, 1)         \
    F(QxColorNotify, colorCode, 8, 1, 0)          \
    F(QxColorNotify, filler0, 9, 1, -1)           \
    F(QxColorNotify, pairedColorOrder, 10, 2, 1)  \
    F(QxColorNotify, colorRank, 12, 4, 1)         \
    F(QxCsicCheck, inkBit, 0, 4, 1)               \
    F(QxCsicCheck, inkPosition, 4, 4, 1)          \
    F(QxCsicCheck, checkIndex, 8, 4, 1)           \
    F(QxCartridge, cartridgeId, 0, 4, 1)          \
    F(QxCartridge, colorIndex, 4, 4, 1)           \
    F(QxCartridge, colorCode, 8, 4, 1)            \
    F(QxCartridge, inkPosition, 12, 4, 1)         \
    F(QxInkCondition, inkId, 0, 4, 1)             \
    F(QxInkCondition, codeA, 4, 4, 1)             \
    F(QxInkCondition, codeB, 8, 4, 1)             \
    F(QxInkCondition, codeC, 12, 4, 1)            \
    F(QxInkCondition, inkCode, 16, 4, 1)          \
    F(QxInkReport, conditionMask, 0, 8, 0)        \
    F(QxInkReport, inkId, 8, 4, 1)                \
    F(QxInkReport, reportCode, 12, 4, 1)          \
    F(QxInkReport, flagA, 16, 4, 1)               \
    F(QxInkReport, flagB, 20, 4, 1)               \
    F(QxInkReport, flagC, 24, 4, 1)               \
    F(QxInkReport, reserved1, 28, 4, 1)           \
    F(QxStatusCode, key0, 0, 2, 1)                \
    F(QxStatusCode, key1, 2, 2, 1)                \
    F(QxStatusCode, key2, 4, 2, 1)                \
    F(QxStatusCode, key3, 6, 2, 1)                \
    F(QxStatusCode, key4, 8, 2, 1)                \
    F(QxStatusCode, key5, 10, 2, 1)               \
    F(QxStatusCode, reserved1, 12, 4, 1)          \
    F(QxStatusCode, statusCode, 24, 4, 1)         \
    F(QxStatusCode, reserved2, 28, 4, 1)          \
    F(QxStatusInfo, group, 0, 4, 1)               \
    F(QxStatusInfo, statusCode, 4, 4, 1)          \
    F(QxStatusInfo, kindA, 8, 4, 1)               \
    F(QxStatusInfo, kindB, 12, 4, 1)              \
    F(QxStatusInfo, numberA, 16, 4, 1)            \
    F(QxStatusInfo, numberB, 20, 4, 1)            \
    F(QxStatusInfo, pictureClass, 24, 4, 1)       \
    F(QxStatusInfo, valueA, 28, 4, 1)             \
    F(QxStatusInfo, valueB, 32, 4, 1)             \
    F(QxStatusInfo, reserved1, 36, 4, 1)          \
    F(QxStatusInfo, reserved2, 40, 4, 1)          \
    F(QxStatusInfo, numberC, 44, 4, 1)            \
    F(QxStatusInfo, numberD, 48, 4, 1)            \
    F(QxMonitorSetting, settingId, 0, 4, 1)       \
    F(QxMonitorSetting, settingValue, 4, 4, 1)    \
    F(QxPrinterBmp, pictureClass, 0, 4, 1)        \
    F(QxPrinterBmp, bitmapId, 4, 4, 1)            \
    F(QxPrinterBmp, pictureValue, 8, 4, 1)        \
    F(QxPrinterBmp, reserved1, 12, 4, 1)          \
    F(QxPrinterBmp, reserved2, 16, 4, 1)          \
    F(QxCheckBeforePrinting, checkCount, 0, 4, 1)

/* The columns are record, field, offset, element count, element width and sign. The figures have
   to agree with the record sizes above: checkValues starts at 4 and takes 13 * 4 bytes, which ends
   at the 56 of its record, and detail covers 16 to 23, just before statusCode. */
#define QX_EXPECTED_ARRAYS(A)                             \
    A(QxInkStatusInfo, label, 4, 4, 2, -1)                \
    A(QxStatusCode, detail, 16, 8, 1, 0)                  \
    A(QxCheckBeforePrinting, checkValues, 4, 13, 4, 1)    \
    A(QxCompileSw, switchValues, 0, 9, 4, 1)

/* 1 if the lvalue holds -1 as -1, 0 if it wraps to its largest value. */
#define QX_HOLDS_NEGATIVE(lvalue) ((lvalue) = 0, (lvalue)--, (lvalue) > 0 ? 0 : 1)

/* The semicolon is part of the macro because the list places its entries side by side with nothing
   between them. The size is given as a plain int to suit %d, while sizeof is cast since C89 has no
   format for size_t. */
#define QX_CHECK_RECORD(type, size)                                                  \
    qx_check(sizeof(type) == (size), #type ": %lu bytes, expected %d",             \
             (unsigned long)sizeof(type), (size));

/* The block gives every entry its own record variable, so one function can hold the whole list.
   The sign is found by running the field itself, which works for a type of any width: a signed
   16-bit field goes from 0 to -1 and yields 1, while an unsigned byte goes from 0 to 255 and
   yields 0. This changes only the local record. An expected sign of -1 makes the second check pass
   whatever the probe found. */
#define QX_CHECK_FIELD(type, field, offset, width, isSigned)                          \
    {                                                                                 \
        type record;                                                                  \
        int holdsNegative;                                                            \
        memset(&record, 0, sizeof record);                                            \
        holdsNegative = QX_HOLDS_NEGATIVE(record.field);                              \
        qx_check(offsetof(type, field) == (offset) && sizeof record.field == (width), \
                 #type "." #field ": offset %lu width %lu, expected %d and %d",       \
                 (unsigned long)offsetof(type, field),                                \
                 (unsigned long)sizeof record.field, (offset), (width));              \
        qx_check((isSigned) < 0 || holdsNegative == (isSigned),                       \
                 #type "." #field ": signed %d, expected %d", holdsNegative, (isSigned)); \
    }

/* The total and the element size are both compared because either alone can mislead: four elements
   of 2 bytes and two of 4 bytes both take 8. The sign is probed on element 0, which speaks for the
   rest since array elements share one type. */
#define QX_CHECK_ARRAY(type, field, offset, count, width, isSigned)                   \
    {                                                                                 \
        type record;                                                                  \
        int holdsNegative;                                                            \
        memset(&record, 0, sizeof record);                                            \
        holdsNegative = QX_HOLDS_NEGATIVE(record.field[0]);                           \
        qx_check(offsetof(type, field) == (offset) &&                                 \
                     sizeof record.field == (count) * (width) &&                      \
                     sizeof record.field[0] == (width),                               \
                 #type "." #field ": offset %lu, %lu bytes of %lu, expected %d, %d of %d", \
                 (unsigned long)offsetof(type, field), (unsigned long)sizeof record.field, \
                 (unsigned long)sizeof record.field[0], (offset), (count) * (width),  \
                 (width));                                                            \
        qx_check((isSigned) < 0 || holdsNegative == (isSigned),                       \
                 #type "." #field ": signed %d, expected %d", holdsNegative, (isSigned)); \
    }

/* Needs no module: these checks look only at the types that the header declares, as laid out by
   the compiler and packing options of this build. */
static void qx_check_layouts(void) {
    QX_EXPECTED_RECORDS(QX_CHECK_RECORD)
    QX_EXPECTED_FIELDS(QX_CHECK_FIELD)
    QX_EXPECTED_ARRAYS(QX_CHECK_ARRAY)
}

/* -------------------------------------------------------------------------
 * Each sized getter's constants in the header, against N, C and the
 * record size of the contract and against what the size query reports.
 * ---------------------------------------------------------------------- */
struct QxHeaderSizes {
    const char *getter;
    /* Used in failure messages only, to name the header constants that disagree. */
    const char *constants;
    /* Kept as long, the type to which the contract's figures and the module's answers are cast
       before they are compared. */
    long headerSize, headerRows, headerRecord;
};

/* One sized getter: its name, the prefix of its _SIZE and _ROWS constants,
 * and the constant of its record size. */
#define QX_HEADER_SIZES(getter, prefix, record) \
    {#getter, #prefix, prefix##_SIZE, prefix##_ROWS, record}

/* The record constant is given separately because it does not always follow the prefix: the four
   cartridge tables share one record, and so do the two ink reports. C89 wants constant expressions
   in a static initializer, so the header's constants must be usable as such. A getter missing from
   this list is not checked by qx_check_sizes. */
static const struct QxHeaderSizes qx_header_sizes[] = {
    QX_HEADER_SIZES(GetCartColorCode, QX_CART_COLOR_CODE, QX_CART_COLOR_CODE_RECORD),
    QX_HEADER_SIZES(GetColorNotifyTable, QX_COLOR_NOTIFY, QX_COLOR_NOTIFY_RECORD),
    QX_HEADER_SIZES(GetCsicCheck, QX_CSIC_CHECK, QX_CSIC_CHECK_RECORD),
    QX_HEADER_SIZES(GetInkCartTable, QX_INK_CART, QX_CARTRIDGE_RECORD),
    QX_HEADER_SIZES(GetInkConditionIDTable, QX_INK_CONDITION, QX_INK_CONDITION_RECORD),
    QX_HEADER_SIZES(GetInkCsicCartTable, QX_INK_CSIC_CART, QX_CARTRIDGE_RECORD),
    QX_HEADER_SIZES(GetInkErrReportIDTable, QX_INK_ERR_REPORT, QX_INK_REPORT_RECORD),
    QX_HEADER_SIZES(GetInkIOCartSxTable, QX_INK_IO_CART_SX, QX_CARTRIDGE_RECORD),
    QX_HEADER_SIZES(GetInkIOCartTable, QX_INK_IO_CART, QX_CARTRIDGE_RECORD),
    QX_HEADER_SIZES(GetInkStatusInfo, QX_INK_STATUS_INFO, QX_INK_STATUS_INFO_RECORD),
    QX_HEADER_SIZES(GetInkWrnReportIDTable, QX_INK_WRN_REPORT, QX_INK_REPORT_RECORD),
    QX_HEADER_SIZES(GetMonitorSettingInfo, QX_MONITOR_SETTING, QX_MONITOR_SETTING_RECORD),
    QX_HEADER_SIZES(GetPrinterBmpTable, QX_PRINTER_BMP, QX_PRINTER_BMP_RECORD),
    QX_HEADER_SIZES(GetStatusCode, QX_STATUS_CODE, QX_STATUS_CODE_RECORD),
    QX_HEADER_SIZES(GetStatusInfo, QX_STATUS_INFO, QX_STATUS_INFO_RECORD)};

/* GetProcAddress gives a FARPROC; going through void (*)(void) is the
 * documented way to say the cast between function types is meant. */
typedef void (*QxAnyFunction)(void);
/* Accepts a name or an ordinal wrapped in MAKEINTRESOURCEA, and gives NULL when the module has no
   such export. The type is not verified at run time, so it has to suit the export's shape. */
#define QX_RESOLVE(type, module, nameOrOrdinal) \
    ((type)(QxAnyFunction)GetProcAddress((module), (nameOrOrdinal)))

/* N and C of a contract entry; -1 for a name the contract lacks, which
 * no header constant or copy can match. */
static long qx_contract_size(const char *name) {
    const struct QxContractExport *c = qx_contract_find(name);
    return c != NULL ? (long)c->size : -1L;
}
static long qx_contract_rows(const char *name) {
    const struct QxContractExport *c = qx_contract_find(name);
    return c != NULL ? (long)c->rows : -1L;
}

static void qx_check_sizes(HMODULE module) {
    size_t i;
    for (i = 0; i < sizeof qx_header_sizes / sizeof qx_header_sizes[0]; ++i) {
        const struct QxHeaderSizes *e = &qx_header_sizes[i];
        const struct QxContractExport *c = qx_contract_find(e->getter);
        QxSizedTableGetter getter = QX_RESOLVE(QxSizedTableGetter, module, e->getter);
        uint32_t size = 0x55555555u;
        int32_t rows = 0x55555555;
        int result;
        if (c == NULL) {
            qx_check(0, "%s is not in the contract", e->getter);
            continue;
        }
        qx_check(e->headerSize == (long)c->size && e->headerRows == (long)c->rows &&
                     e->headerRecord == (long)c->record,
                 "%s: %s_* give %ld, %ld, %ld; expected %u, %d, %u", e->getter, e->constants,
                 e->headerSize, e->headerRows, e->headerRecord, c->size, c->rows, c->record);
        if (!qx_check(getter != NULL, "%s does not resolve", e->getter))
            continue;
        result = getter(NULL, &size, &rows);
        qx_check(result == 1 && (long)size == e->headerSize &&
                     (long)rows == e->headerRows,
                 "%s: size query gave %d, %lu and %ld, %s_* say %ld and %ld", e->getter,
                 result, (unsigned long)size, (long)rows, e->constants, e->headerSize,
                 e->headerRows);
    }
    qx_check(QX_CHECK_BEFORE_PRINTING_SIZE == qx_contract_size("GetCheckBeforePrintingTable") &&
                 QX_COMPILE_SW_SIZE == qx_contract_size("GetCompileSw"),
             "fixed blocks: %d and %d bytes, expected %ld and %ld", QX_CHECK_BEFORE_PRINTING_SIZE,
             QX_COMPILE_SW_SIZE, qx_contract_size("GetCheckBeforePrintingTable"),
             qx_contract_size("GetCompileSw"));
    qx_check(QX_MODEL_EXPORT_COUNT == (long)QX_CONTRACT_COUNT,
             "QX_MODEL_EXPORT_COUNT is %d, expected %lu", QX_MODEL_EXPORT_COUNT,
             (unsigned long)QX_CONTRACT_COUNT);
}

/* -------------------------------------------------------------------------
 * The export list: the header's X-macro against the contract, and every
 * entry resolved into the function pointer type of its shape.
 * ---------------------------------------------------------------------- */
struct QxExport {
    int ordinal;
    const char *name;
    /* The export whose address this one resolves to: its own name, or another export's when two
       names share an entry point. */
    const char *entry;
    enum QxShape shape;
};

static const char *const qx_shape_names[] = {"SCALAR", "BITFIELD", "SIZED", "FIXED"};

#define QX_HEADER_EXPORT(ordinal, name, entry, shape) {ordinal, #name, #entry, QX_SHAPE_##shape},
static const struct QxExport qx_header_exports[] = {QX_MODEL_EXPORTS(QX_HEADER_EXPORT)};
#undef QX_HEADER_EXPORT

/* The pointer type that holds an export of each shape. */
#define QX_SHAPE_TYPE_SCALAR QxScalarGetter
#define QX_SHAPE_TYPE_BITFIELD QxBitFieldHelper
#define QX_SHAPE_TYPE_SIZED QxSizedTableGetter
#define QX_SHAPE_TYPE_FIXED QxFixedCopyGetter

/* Each export resolved by name into its shape's type; the prototype's type
 * must also be assignable to it (inside sizeof: nothing is linked). */
#define QX_HOLD_EXPORT(ordinal, name, entry, shape)                                        \
    {                                                                                      \
        QX_SHAPE_TYPE_##shape byName = QX_RESOLVE(QX_SHAPE_TYPE_##shape, module, #name);   \
        QX_SHAPE_TYPE_##shape byOrdinal =                                                  \
            QX_RESOLVE(QX_SHAPE_TYPE_##shape, module, MAKEINTRESOURCEA(ordinal));          \
        QX_SHAPE_TYPE_##shape byEntry = QX_RESOLVE(QX_SHAPE_TYPE_##shape, module, #entry); \
        QX_SHAPE_TYPE_##shape prototype = NULL;                                            \
        (void)sizeof(prototype = &name);                                                   \
        (void)prototype;                                                                   \
        qx_check(byName != NULL && byName == byOrdinal && byName == byEntry,               \
                 #name ": by name, ordinal %d and entry " #entry " resolve differently",   \
                 ordinal);                                                                 \
        ++shapes.shape;                                                                    \
    }

static void qx_check_exports(HMODULE module) {
    struct {
        int SCALAR, BITFIELD, SIZED, FIXED;
    } shapes = {0, 0, 0, 0};
    int expectedShapes[4] = {0, 0, 0, 0};
    size_t i;
    const size_t count = QX_CONTRACT_COUNT;
    const size_t listed = sizeof qx_header_exports / sizeof qx_header_exports[0];
    qx_check(listed == count, "header lists %lu exports, expected %lu", (unsigned long)listed,
             (unsigned long)count);
    for (i = 0; i < count && i < listed; ++i) {
        const struct QxContractExport *e = &qx_contract[i];
        const struct QxExport *h = &qx_header_exports[i];
        qx_check(h->ordinal == e->ordinal && strcmp(h->name, e->name) == 0 &&
                     h->shape == e->shape,
                 "export %lu: header has %d %s (%s), expected %d %s (%s)", (unsigned long)i,
                 h->ordinal, h->name, qx_shape_names[h->shape], e->ordinal, e->name,
                 qx_shape_names[e->shape]);
    }
    /* A shared entry point is an export of the same shape that is its own. */
    for (i = 0; i < listed; ++i) {
        const struct QxContractExport *entry = qx_contract_find(qx_header_exports[i].entry);
        const char *itsEntry = entry != NULL ? qx_contract_entry(entry->name) : NULL;
        qx_check(entry != NULL && itsEntry != NULL && strcmp(itsEntry, entry->name) == 0 &&
                     entry->shape == qx_header_exports[i].shape,
                 "%s: its entry %s is no export of its shape with an entry point of its own",
                 qx_header_exports[i].name, qx_header_exports[i].entry);
    }
    for (i = 0; i < count; ++i)
        ++expectedShapes[qx_contract[i].shape];
    QX_MODEL_EXPORTS(QX_HOLD_EXPORT)
    qx_check(shapes.SCALAR == expectedShapes[QX_SHAPE_SCALAR] &&
                 shapes.BITFIELD == expectedShapes[QX_SHAPE_BITFIELD] &&
                 shapes.SIZED == expectedShapes[QX_SHAPE_SIZED] &&
                 shapes.FIXED == expectedShapes[QX_SHAPE_FIXED],
             "shapes: %d scalar, %d bit-field, %d sized, %d fixed; expected %d, %d, %d, %d",
             shapes.SCALAR, shapes.BITFIELD, shapes.SIZED, shapes.FIXED,
             expectedShapes[QX_SHAPE_SCALAR], expectedShapes[QX_SHAPE_BITFIELD],
             expectedShapes[QX_SHAPE_SIZED], expectedShapes[QX_SHAPE_FIXED]);
}

/* -------------------------------------------------------------------------
 * Calls through the typedefs, reading copied tables through the records.
 * ---------------------------------------------------------------------- */
static int qx_copy(HMODULE module, const char *name, void *buffer, uint32_t size) {
    /* Gives -1 for a name that the contract lacks, which makes the row comparison at the end fail. */
    const long rows = qx_contract_rows(name);
    QxSizedTableGetter getter = QX_RESOLVE(QxSizedTableGetter, module, name);
    /* The getter receives a pointer to the capacity and may write to it, so it works on a copy and
       size stays intact for the message. */
    uint32_t declared = size;
    int32_t copiedRows = 0x55555555;
    int result;
    if (!qx_check(getter != NULL, "%s does not resolve", name))
        return 0;
    /* Fills only the part that the getter may write. The spare record behind it keeps the filler
       that QX_COPY_RECORDS put there. */
    memset(buffer, 0xCD, size);
    result = getter(buffer, &declared, &copiedRows);
    /* The result also tells QX_COPY_RECORDS whether looking at the spare record is worthwhile;
       after a failed copy that second check is skipped. */
    return qx_check(result == 1 && (long)copiedRows == rows,
                    "%s: copy of %lu bytes gave %d and %ld rows, expected 1 and %ld", name,
                    (unsigned long)size, result, (long)copiedRows, (long)rows);
}

/* Every sized table copied into an array of its records as the header
 * sizes it, and the fixed blocks into their structs: each getter answers 1
 * with C rows, and the record array holds exactly what it copied. */
#define QX_COPY_RECORDS(getter, type, rows)                                       \
    {                                                                             \
        type records[(rows) + 1];                                                 \
        memset(records, 0xCD, sizeof records);                                    \
        if (qx_copy(module, #getter, records, (uint32_t)(sizeof(type) * (rows)))) \
            qx_check(((const unsigned char *)&records[rows])[0] == 0xCD,          \
                     #getter ": the copy ran past %d records", (int)(rows));      \
    }

static void qx_check_calls(HMODULE module) {
    QxFixedCopyGetter checks = QX_RESOLVE(QxFixedCopyGetter, module, "GetCheckBeforePrintingTable");
    QxFixedCopyGetter switches = QX_RESOLVE(QxFixedCopyGetter, module, "GetCompileSw");
    /* Two structs where one is needed: the getter has no size argument to limit it, so the second
       struct takes the place of a guard area behind the first. */
    QxCheckBeforePrinting checkBlock[2];
    QxCompileSw switchBlock[2];
    /* Each use declares an array one record longer than the table but passes the size without the
       spare one. With 5 rows of 12 bytes the buffer has 72 bytes, the getter is told 60, and byte
       60 must still be 0xCD afterwards. Only that first byte is looked at, so a write that begins
       further on would not be noticed. The row constants size an array, which in C89 means that
       they must be compile-time constants. */
    QX_COPY_RECORDS(GetCartColorCode, QxCartColorCode, QX_CART_COLOR_CODE_ROWS)
    QX_COPY_RECORDS(GetInkStatusInfo, QxInkStatusInfo, QX_INK_STATUS_INFO_ROWS)
    QX_COPY_RECORDS(GetColorNotifyTable, QxColorNotify, QX_COLOR_NOTIFY_ROWS)
    QX_COPY_RECORDS(GetCsicCheck, QxCsicCheck, QX_CSIC_CHECK_ROWS)
    QX_COPY_RECORDS(GetInkCartTable, QxCartridge, QX_INK_CART_ROWS)
    QX_COPY_RECORDS(GetInkCsicCartTable, QxCartridge, QX_INK_CSIC_CART_ROWS)
    QX_COPY_RECORDS(GetInkIOCartSxTable, QxCartridge, QX_INK_IO_CART_SX_ROWS)
    QX_COPY_RECORDS(GetInkIOCartTable, QxCartridge, QX_INK_IO_CART_ROWS)
    QX_COPY_RECORDS(GetInkConditionIDTable, QxInkCondition, QX_INK_CONDITION_ROWS)
    QX_COPY_RECORDS(GetInkErrReportIDTable, QxInkReport, QX_INK_ERR_REPORT_ROWS)
    QX_COPY_RECORDS(GetInkWrnReportIDTable, QxInkReport, QX_INK_WRN_REPORT_ROWS)
    QX_COPY_RECORDS(GetStatusCode, QxStatusCode, QX_STATUS_CODE_ROWS)
    QX_COPY_RECORDS(GetStatusInfo, QxStatusInfo, QX_STATUS_INFO_ROWS)
    QX_COPY_RECORDS(GetMonitorSettingInfo, QxMonitorSetting, QX_MONITOR_SETTING_ROWS)
    QX_COPY_RECORDS(GetPrinterBmpTable, QxPrinterBmp, QX_PRINTER_BMP_ROWS)
    if (qx_check(checks && switches, "fixed-copy getters do not resolve")) {
        memset(checkBlock, 0xCD, sizeof checkBlock);
        memset(switchBlock, 0xCD, sizeof switchBlock);
        /* The && fixes the order: the getter has returned before the guard byte is read. The byte
           is read as unsigned char because 0xCD in a signed char would be negative and never equal
           the int 0xCD. */
        qx_check(checks(checkBlock) == 1 && ((const unsigned char *)&checkBlock[1])[0] == 0xCD,
                 "GetCheckBeforePrintingTable: not 1, or wrote past its struct");
        qx_check(switches(switchBlock) == 1 && ((const unsigned char *)&switchBlock[1])[0] == 0xCD,
                 "GetCompileSw: not 1, or wrote past its struct");
    }
}

/* A model's own values read through the header's records and typedefs,
 * where its folder has them (expected/header_values.h, QX_TBL07's). */
#ifdef QX_HEADER_VALUES
#include QX_HEADER_VALUES
#else
/* Lets the runner call this function in either case. A header named by QX_HEADER_VALUES has to
   define it with the same signature, and it can use qx_check and the other helpers since it is
   included after them. */
static void qx_check_model_values(HMODULE module) { (void)module; }
#endif

/* Loads the module named by the first argument (a Unix path under Wine
 * becomes Z:\...), runs every check, prints "name: N passed, N failed". */
static int qx_run_header_checks(const char *name, int argc, char **argv) {
    char path[4096];
    size_t i, length;
    HMODULE module;
    if (argc < 2) {
        fprintf(stderr, "usage: %s PATH-TO-MODULE.dll\n", argv[0]);
        return 1;
    }
    length = strlen(argv[1]);
    if (length + 3 > sizeof path)
        return 1;
    i = 0;
    if (argv[1][0] == '/') {
        path[0] = 'Z';
        path[1] = ':';
        i = 2;
    }
    memcpy(path + i, argv[1], length + 1);
    for (; path[i] != '\0'; ++i)
        if (path[i] == '/')
            path[i] = '\\';
    module = LoadLibraryA(path);
    if (module == NULL) {
        fprintf(stderr, "cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
        return 1;
    }
    qx_check_layouts();
    qx_check_sizes(module);
    qx_check_exports(module);
    qx_check_calls(module);
    qx_check_model_values(module);
    printf("%s: %d passed, %d failed\n", name, qx_passed, qx_failed);
    fflush(stdout);
    return qx_failed == 0 ? 0 : 1;
}

#endif /* TABLES_HEADER_CHECKS_H */
