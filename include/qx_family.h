/*
 * qx_family.h - what every model data module of the family hands
 * a host: the record structs, the two fixed blocks, the calling shapes and
 * their pointer types, the 28 export names with their ordinals, and the
 * prototypes. It stands alone: a host that loads modules at run time needs
 * nothing else. A model's public header (qx_tbl07.h for QX_TBL07) adds
 * that model's table sizes and export list under names prefixed with the
 * model's (QX_TBL07_STATUS_INFO_SIZE, QX_TBL07_EXPORTS), so any number of
 * models' headers can stand in one file.
 *
 * Valid C (C89 and later) and C++. Every record is a little-endian image of
 * exactly the bytes a table getter copies out; filler is a named field and
 * every size and offset is asserted below, so a compiler that lays a record
 * out differently fails to build instead of misreading the tables.
 */
#ifndef QX_FAMILY_H
#define QX_FAMILY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The four calling shapes. Every export uses the C calling convention
 * (the caller removes the arguments) and returns a 32-bit int. */
#if defined(_MSC_VER) || defined(__MINGW32__) || defined(__CYGWIN__)
#define QX_CDECL __cdecl
#else
#define QX_CDECL
#endif

typedef int (QX_CDECL *QxScalarGetter)(void);
typedef int (QX_CDECL *QxBitFieldHelper)(uint32_t value);
/* A null buffer asks for the size: N goes to *bufferSize, C to *rowCount.
 * Otherwise *bufferSize must be exactly N; the table is copied, C stored,
 * and 1 returned. Any other declared size returns 0 and writes nothing. */
typedef int (QX_CDECL *QxSizedTableGetter)(void *buffer, uint32_t *bufferSize,
                                           int32_t *rowCount);
/* Copies a fixed block (QX_CHECK_BEFORE_PRINTING_SIZE or QX_COMPILE_SW_SIZE
 * bytes) and returns 1; a null buffer returns 0 with nothing written. */
typedef int (QX_CDECL *QxFixedCopyGetter)(void *buffer);

/* What GetProcAddress returns (FARPROC) converts to a shape's pointer type
 * only through a generic function pointer type: a direct cast warns under
 * -Wcast-function-type, which exempts void (*)(void). The one cast:
 *
 *   C:   QxSizedTableGetter get =
 *            (QxSizedTableGetter)(QxProc)GetProcAddress(module, "GetStatusInfo");
 *   C++: QxSizedTableGetter get = reinterpret_cast<QxSizedTableGetter>(
 *            reinterpret_cast<QxProc>(GetProcAddress(module, "GetStatusInfo")));
 */
typedef void (*QxProc)(void);

/* ------------------------------------------------------------------------
 * Records. QX_<TABLE>_RECORD is the record size; the model's header gives
 * <MODEL>_<TABLE>_SIZE, N, and <MODEL>_<TABLE>_ROWS, C (terminator
 * included where the table has one). N is always C records.
 *
 * A field holding a quantity shared between tables is named after it
 * (inkPosition, colorCode, colorOrder, inkId, statusCode, pictureClass).
 * The lettered and numbered names (key0..key5, kindA, codeA.., flagA..,
 * numberA.., valueA..) are neutral on purpose: they hold values whose use
 * lies with the host, and the module gives them no meaning beyond the
 * values themselves. reserved1 and reserved2 are 0 in every row.
 * ------------------------------------------------------------------------ */

/* GetCartColorCode: one pair per ink, no terminator. */
typedef struct QxCartColorCode {
    uint8_t colorCode;  /* 1 BK, 3 C, 4 M, 5 Y, ... */
    uint8_t colorOrder; /* 0 to 3 in the order BK, C, M, Y */
} QxCartColorCode;
#define QX_CART_COLOR_CODE_RECORD 2

/* GetInkStatusInfo: label is UTF-16LE, NUL-filled. */
typedef struct QxInkStatusInfo {
    int32_t colorCode;
    uint16_t label[4];
} QxInkStatusInfo;
#define QX_INK_STATUS_INFO_RECORD 12

/* GetColorNotifyTable. */
typedef struct QxColorNotify {
    int32_t inkPosition;
    int32_t colorOrder;
    uint8_t colorCode;
    uint8_t filler0; /* always 0 */
    int16_t pairedColorOrder;
    int32_t colorRank; /* colorOrder + 1; 0 in the terminator row */
} QxColorNotify;
#define QX_COLOR_NOTIFY_RECORD 16

/* GetCsicCheck. */
typedef struct QxCsicCheck {
    int32_t inkBit;
    int32_t inkPosition;
    int32_t checkIndex;
} QxCsicCheck;
#define QX_CSIC_CHECK_RECORD 12

/* GetInkCartTable, GetInkCsicCartTable, GetInkIOCartSxTable,
 * GetInkIOCartTable. A row naming no ink holds 17, 0, -1. */
typedef struct QxCartridge {
    int32_t cartridgeId;
    int32_t colorIndex;
    int32_t colorCode;
    int32_t inkPosition;
} QxCartridge;
#define QX_CARTRIDGE_RECORD 16

/* GetInkConditionIDTable. */
typedef struct QxInkCondition {
    int32_t inkId;
    int32_t codeA;
    int32_t codeB;
    int32_t codeC;
    int32_t inkCode;
} QxInkCondition;
#define QX_INK_CONDITION_RECORD 20

/* GetInkErrReportIDTable (a byte per ink) and GetInkWrnReportIDTable (a
 * nibble per ink). conditionMask is 8 bytes little-endian at offset 0. */
typedef struct QxInkReport {
    uint64_t conditionMask;
    int32_t inkId;
    int32_t reportCode;
    int32_t flagA;
    int32_t flagB;
    int32_t flagC;
    int32_t reserved1;
} QxInkReport;
#define QX_INK_REPORT_RECORD 32

/* GetStatusCode: no terminator; every row yields a statusCode. */
typedef struct QxStatusCode {
    int16_t key0;
    int16_t key1;
    int16_t key2;
    int16_t key3;
    int16_t key4;
    int16_t key5;
    int32_t reserved1;
    uint8_t detail[8];
    int32_t statusCode;
    int32_t reserved2;
} QxStatusCode;
#define QX_STATUS_CODE_RECORD 32

/* GetStatusInfo: keyed by statusCode; no terminator. */
typedef struct QxStatusInfo {
    int32_t group;
    int32_t statusCode;
    int32_t kindA;
    int32_t kindB;
    int32_t numberA;
    int32_t numberB;
    int32_t pictureClass; /* row of the printer picture table */
    int32_t valueA;       /* 65535 is a value, not -1 */
    int32_t valueB;
    int32_t reserved1;
    int32_t reserved2;
    int32_t numberC;
    int32_t numberD;
} QxStatusInfo;
#define QX_STATUS_INFO_RECORD 52

/* GetMonitorSettingInfo: all-zero terminator. */
typedef struct QxMonitorSetting {
    int32_t settingId;
    int32_t settingValue;
} QxMonitorSetting;
#define QX_MONITOR_SETTING_RECORD 8

/* GetPrinterBmpTable: terminator row is 0, 0, 1, 0, 0. */
typedef struct QxPrinterBmp {
    int32_t pictureClass;
    int32_t bitmapId; /* RT_BITMAP resource number */
    int32_t pictureValue;
    int32_t reserved1;
    int32_t reserved2;
} QxPrinterBmp;
#define QX_PRINTER_BMP_RECORD 20

/* GetCheckBeforePrintingTable: fixed block, a count and its values. */
typedef struct QxCheckBeforePrinting {
    int32_t checkCount;
    int32_t checkValues[13];
} QxCheckBeforePrinting;
#define QX_CHECK_BEFORE_PRINTING_SIZE 56

/* GetCompileSw: fixed block of nine values, no count. */
typedef struct QxCompileSw {
    int32_t switchValues[9];
} QxCompileSw;
#define QX_COMPILE_SW_SIZE 36

/* ------------------------------------------------------------------------
 * Layout checks.
 * ------------------------------------------------------------------------ */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define QX_ASSERT_LAYOUT(cond, tag) static_assert(cond, #tag)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define QX_ASSERT_LAYOUT(cond, tag) _Static_assert(cond, #tag)
#else
#define QX_ASSERT_LAYOUT(cond, tag) typedef char qx_layout_##tag[(cond) ? 1 : -1]
#endif
#define QX_ASSERT_FIELD(type, field, off) \
    QX_ASSERT_LAYOUT(offsetof(type, field) == (off), type##_##field)
#define QX_ASSERT_SIZE(type, size) QX_ASSERT_LAYOUT(sizeof(type) == (size), type##_size)

QX_ASSERT_SIZE(QxCartColorCode, QX_CART_COLOR_CODE_RECORD);
QX_ASSERT_FIELD(QxCartColorCode, colorCode, 0);
QX_ASSERT_FIELD(QxCartColorCode, colorOrder, 1);

QX_ASSERT_SIZE(QxInkStatusInfo, QX_INK_STATUS_INFO_RECORD);
QX_ASSERT_FIELD(QxInkStatusInfo, colorCode, 0);
QX_ASSERT_FIELD(QxInkStatusInfo, label, 4);

QX_ASSERT_SIZE(QxColorNotify, QX_COLOR_NOTIFY_RECORD);
QX_ASSERT_FIELD(QxColorNotify, inkPosition, 0);
QX_ASSERT_FIELD(QxColorNotify, colorOrder, 4);
QX_ASSERT_FIELD(QxColorNotify, colorCode, 8);
QX_ASSERT_FIELD(QxColorNotify, filler0, 9);
QX_ASSERT_FIELD(QxColorNotify, pairedColorOrder, 10);
QX_ASSERT_FIELD(QxColorNotify, colorRank, 12);

QX_ASSERT_SIZE(QxCsicCheck, QX_CSIC_CHECK_RECORD);
QX_ASSERT_FIELD(QxCsicCheck, inkBit, 0);
QX_ASSERT_FIELD(QxCsicCheck, inkPosition, 4);
QX_ASSERT_FIELD(QxCsicCheck, checkIndex, 8);

QX_ASSERT_SIZE(QxCartridge, QX_CARTRIDGE_RECORD);
QX_ASSERT_FIELD(QxCartridge, cartridgeId, 0);
QX_ASSERT_FIELD(QxCartridge, colorIndex, 4);
QX_ASSERT_FIELD(QxCartridge, colorCode, 8);
QX_ASSERT_FIELD(QxCartridge, inkPosition, 12);

QX_ASSERT_SIZE(QxInkCondition, QX_INK_CONDITION_RECORD);
QX_ASSERT_FIELD(QxInkCondition, inkId, 0);
QX_ASSERT_FIELD(QxInkCondition, codeA, 4);
QX_ASSERT_FIELD(QxInkCondition, codeB, 8);
QX_ASSERT_FIELD(QxInkCondition, codeC, 12);
QX_ASSERT_FIELD(QxInkCondition, inkCode, 16);

QX_ASSERT_SIZE(QxInkReport, QX_INK_REPORT_RECORD);
QX_ASSERT_FIELD(QxInkReport, conditionMask, 0);
QX_ASSERT_FIELD(QxInkReport, inkId, 8);
QX_ASSERT_FIELD(QxInkReport, reportCode, 12);
QX_ASSERT_FIELD(QxInkReport, flagA, 16);
QX_ASSERT_FIELD(QxInkReport, flagB, 20);
QX_ASSERT_FIELD(QxInkReport, flagC, 24);
QX_ASSERT_FIELD(QxInkReport, reserved1, 28);

QX_ASSERT_SIZE(QxStatusCode, QX_STATUS_CODE_RECORD);
QX_ASSERT_FIELD(QxStatusCode, key0, 0);
QX_ASSERT_FIELD(QxStatusCode, key1, 2);
QX_ASSERT_FIELD(QxStatusCode, key2, 4);
QX_ASSERT_FIELD(QxStatusCode, key3, 6);
QX_ASSERT_FIELD(QxStatusCode, key4, 8);
QX_ASSERT_FIELD(QxStatusCode, key5, 10);
QX_ASSERT_FIELD(QxStatusCode, reserved1, 12);
QX_ASSERT_FIELD(QxStatusCode, detail, 16);
QX_ASSERT_FIELD(QxStatusCode, statusCode, 24);
QX_ASSERT_FIELD(QxStatusCode, reserved2, 28);

QX_ASSERT_SIZE(QxStatusInfo, QX_STATUS_INFO_RECORD);
QX_ASSERT_FIELD(QxStatusInfo, group, 0);
QX_ASSERT_FIELD(QxStatusInfo, statusCode, 4);
QX_ASSERT_FIELD(QxStatusInfo, kindA, 8);
QX_ASSERT_FIELD(QxStatusInfo, kindB, 12);
QX_ASSERT_FIELD(QxStatusInfo, numberA, 16);
QX_ASSERT_FIELD(QxStatusInfo, numberB, 20);
QX_ASSERT_FIELD(QxStatusInfo, pictureClass, 24);
QX_ASSERT_FIELD(QxStatusInfo, valueA, 28);
QX_ASSERT_FIELD(QxStatusInfo, valueB, 32);
QX_ASSERT_FIELD(QxStatusInfo, reserved1, 36);
QX_ASSERT_FIELD(QxStatusInfo, reserved2, 40);
QX_ASSERT_FIELD(QxStatusInfo, numberC, 44);
QX_ASSERT_FIELD(QxStatusInfo, numberD, 48);

QX_ASSERT_SIZE(QxMonitorSetting, QX_MONITOR_SETTING_RECORD);
QX_ASSERT_FIELD(QxMonitorSetting, settingId, 0);
QX_ASSERT_FIELD(QxMonitorSetting, settingValue, 4);

QX_ASSERT_SIZE(QxPrinterBmp, QX_PRINTER_BMP_RECORD);
QX_ASSERT_FIELD(QxPrinterBmp, pictureClass, 0);
QX_ASSERT_FIELD(QxPrinterBmp, bitmapId, 4);
QX_ASSERT_FIELD(QxPrinterBmp, pictureValue, 8);
QX_ASSERT_FIELD(QxPrinterBmp, reserved1, 12);
QX_ASSERT_FIELD(QxPrinterBmp, reserved2, 16);

QX_ASSERT_SIZE(QxCheckBeforePrinting, QX_CHECK_BEFORE_PRINTING_SIZE);
QX_ASSERT_FIELD(QxCheckBeforePrinting, checkCount, 0);
QX_ASSERT_FIELD(QxCheckBeforePrinting, checkValues, 4);

QX_ASSERT_SIZE(QxCompileSw, QX_COMPILE_SW_SIZE);
QX_ASSERT_FIELD(QxCompileSw, switchValues, 0);

/* ------------------------------------------------------------------------
 * Exports. The 28 names every model exports, one line each: ordinal, name,
 * shape, and the type it hands over: the record of a SIZED table, the
 * block of a FIXED one, int for the rest (their return value). Ordinals
 * number the names in ascending byte order of their text. Which names
 * share an entry point is the model's: see its own export list.
 * ------------------------------------------------------------------------ */
#define QX_FAMILY_EXPORT_COUNT 28
#define QX_FAMILY_EXPORTS(X)                                               \
    X(1,  GETW3RDPARTY,                BITFIELD, int)                      \
    X(2,  GETWRCMASK,                  BITFIELD, int)                      \
    X(3,  GETWREFILLED,                BITFIELD, int)                      \
    X(4,  GetCartColorCode,            SIZED,    QxCartColorCode)          \
    X(5,  GetCheckBeforePrintingTable, FIXED,    QxCheckBeforePrinting)    \
    X(6,  GetColorNotifyTable,         SIZED,    QxColorNotify)            \
    X(7,  GetCompileSw,                FIXED,    QxCompileSw)              \
    X(8,  GetCountryID,                SCALAR,   int)                      \
    X(9,  GetCsicCheck,                SIZED,    QxCsicCheck)              \
    X(10, GetInkCartTable,             SIZED,    QxCartridge)              \
    X(11, GetInkConditionIDTable,      SIZED,    QxInkCondition)           \
    X(12, GetInkCount,                 SCALAR,   int)                      \
    X(13, GetInkCountMax,              SCALAR,   int)                      \
    X(14, GetInkCountRemain,           SCALAR,   int)                      \
    X(15, GetInkCsicCartTable,         SIZED,    QxCartridge)              \
    X(16, GetInkErrReportIDTable,      SIZED,    QxInkReport)              \
    X(17, GetInkGrayOut,               SCALAR,   int)                      \
    X(18, GetInkIOCartSxTable,         SIZED,    QxCartridge)              \
    X(19, GetInkIOCartTable,           SIZED,    QxCartridge)              \
    X(20, GetInkStatusInfo,            SIZED,    QxInkStatusInfo)          \
    X(21, GetInkWrnReportIDTable,      SIZED,    QxInkReport)              \
    X(22, GetMonitorSettingInfo,       SIZED,    QxMonitorSetting)         \
    X(23, GetPaperPathInfoTypeID,      SCALAR,   int)                      \
    X(24, GetPrinterBmpTable,          SIZED,    QxPrinterBmp)             \
    X(25, GetPrinterTypeID,            SCALAR,   int)                      \
    X(26, GetStatusCode,               SIZED,    QxStatusCode)             \
    X(27, GetStatusInfo,               SIZED,    QxStatusInfo)             \
    X(28, RCALLCOLOR,                  SCALAR,   int)

/* The pointer type of each shape, by the shape's name in the lists. */
#define QX_SHAPE_POINTER_SCALAR QxScalarGetter
#define QX_SHAPE_POINTER_BITFIELD QxBitFieldHelper
#define QX_SHAPE_POINTER_SIZED QxSizedTableGetter
#define QX_SHAPE_POINTER_FIXED QxFixedCopyGetter

/* ------------------------------------------------------------------------
 * Prototypes, for a host that links against an import library instead of
 * resolving exports at run time. A host whose own identifiers take the
 * export names defines QX_NO_PROTOTYPES.
 * ------------------------------------------------------------------------ */
#ifndef QX_NO_PROTOTYPES
#define QX_DECLARE_SCALAR(name) int QX_CDECL name(void);
#define QX_DECLARE_BITFIELD(name) int QX_CDECL name(uint32_t value);
#define QX_DECLARE_SIZED(name) \
    int QX_CDECL name(void *buffer, uint32_t *bufferSize, int32_t *rowCount);
#define QX_DECLARE_FIXED(name) int QX_CDECL name(void *buffer);
#define QX_DECLARE_EXPORT(ordinal, name, shape, type) QX_DECLARE_##shape(name)
QX_FAMILY_EXPORTS(QX_DECLARE_EXPORT)
#undef QX_DECLARE_EXPORT
#endif

#ifdef __cplusplus
}
#endif

#endif /* QX_FAMILY_H */

/* ------------------------------------------------------------------------
 * Unprefixed names. Code about one model at a time (the module's build,
 * its tests) reads QX_<TABLE>_SIZE, QX_<TABLE>_ROWS, QX_MODEL_EXPORTS and
 * QX_MODEL_EXPORT_COUNT: a model's header sets QX_MODEL to its prefix and
 * includes this again. A second model's header in the same file sets
 * QX_MODELS_SHARED instead, and the unprefixed names go: used there they
 * fail to compile rather than name one of the two. Outside the include
 * guard on purpose.
 * ------------------------------------------------------------------------ */
#if defined(QX_MODELS_SHARED) && defined(QX_MODEL)
#undef QX_MODEL
#undef QX_CART_COLOR_CODE_ROWS
#undef QX_CART_COLOR_CODE_SIZE
#undef QX_INK_STATUS_INFO_ROWS
#undef QX_INK_STATUS_INFO_SIZE
#undef QX_COLOR_NOTIFY_ROWS
#undef QX_COLOR_NOTIFY_SIZE
#undef QX_CSIC_CHECK_ROWS
#undef QX_CSIC_CHECK_SIZE
#undef QX_INK_CART_ROWS
#undef QX_INK_CART_SIZE
#undef QX_INK_CSIC_CART_ROWS
#undef QX_INK_CSIC_CART_SIZE
#undef QX_INK_IO_CART_SX_ROWS
#undef QX_INK_IO_CART_SX_SIZE
#undef QX_INK_IO_CART_ROWS
#undef QX_INK_IO_CART_SIZE
#undef QX_INK_CONDITION_ROWS
#undef QX_INK_CONDITION_SIZE
#undef QX_INK_ERR_REPORT_ROWS
#undef QX_INK_ERR_REPORT_SIZE
#undef QX_INK_WRN_REPORT_ROWS
#undef QX_INK_WRN_REPORT_SIZE
#undef QX_STATUS_CODE_ROWS
#undef QX_STATUS_CODE_SIZE
#undef QX_STATUS_INFO_ROWS
#undef QX_STATUS_INFO_SIZE
#undef QX_MONITOR_SETTING_ROWS
#undef QX_MONITOR_SETTING_SIZE
#undef QX_PRINTER_BMP_ROWS
#undef QX_PRINTER_BMP_SIZE
#undef QX_MODEL_EXPORTS
#undef QX_MODEL_EXPORT_COUNT
#elif defined(QX_MODEL) && !defined(QX_MODEL_EXPORTS)
#define QX_MODEL_NAME_PASTE(model, name) model##_##name
#define QX_MODEL_NAMED(model, name) QX_MODEL_NAME_PASTE(model, name)
#define QX_CART_COLOR_CODE_ROWS QX_MODEL_NAMED(QX_MODEL, CART_COLOR_CODE_ROWS)
#define QX_CART_COLOR_CODE_SIZE QX_MODEL_NAMED(QX_MODEL, CART_COLOR_CODE_SIZE)
#define QX_INK_STATUS_INFO_ROWS QX_MODEL_NAMED(QX_MODEL, INK_STATUS_INFO_ROWS)
#define QX_INK_STATUS_INFO_SIZE QX_MODEL_NAMED(QX_MODEL, INK_STATUS_INFO_SIZE)
#define QX_COLOR_NOTIFY_ROWS QX_MODEL_NAMED(QX_MODEL, COLOR_NOTIFY_ROWS)
#define QX_COLOR_NOTIFY_SIZE QX_MODEL_NAMED(QX_MODEL, COLOR_NOTIFY_SIZE)
#define QX_CSIC_CHECK_ROWS QX_MODEL_NAMED(QX_MODEL, CSIC_CHECK_ROWS)
#define QX_CSIC_CHECK_SIZE QX_MODEL_NAMED(QX_MODEL, CSIC_CHECK_SIZE)
#define QX_INK_CART_ROWS QX_MODEL_NAMED(QX_MODEL, INK_CART_ROWS)
#define QX_INK_CART_SIZE QX_MODEL_NAMED(QX_MODEL, INK_CART_SIZE)
#define QX_INK_CSIC_CART_ROWS QX_MODEL_NAMED(QX_MODEL, INK_CSIC_CART_ROWS)
#define QX_INK_CSIC_CART_SIZE QX_MODEL_NAMED(QX_MODEL, INK_CSIC_CART_SIZE)
#define QX_INK_IO_CART_SX_ROWS QX_MODEL_NAMED(QX_MODEL, INK_IO_CART_SX_ROWS)
#define QX_INK_IO_CART_SX_SIZE QX_MODEL_NAMED(QX_MODEL, INK_IO_CART_SX_SIZE)
#define QX_INK_IO_CART_ROWS QX_MODEL_NAMED(QX_MODEL, INK_IO_CART_ROWS)
#define QX_INK_IO_CART_SIZE QX_MODEL_NAMED(QX_MODEL, INK_IO_CART_SIZE)
#define QX_INK_CONDITION_ROWS QX_MODEL_NAMED(QX_MODEL, INK_CONDITION_ROWS)
#define QX_INK_CONDITION_SIZE QX_MODEL_NAMED(QX_MODEL, INK_CONDITION_SIZE)
#define QX_INK_ERR_REPORT_ROWS QX_MODEL_NAMED(QX_MODEL, INK_ERR_REPORT_ROWS)
#define QX_INK_ERR_REPORT_SIZE QX_MODEL_NAMED(QX_MODEL, INK_ERR_REPORT_SIZE)
#define QX_INK_WRN_REPORT_ROWS QX_MODEL_NAMED(QX_MODEL, INK_WRN_REPORT_ROWS)
#define QX_INK_WRN_REPORT_SIZE QX_MODEL_NAMED(QX_MODEL, INK_WRN_REPORT_SIZE)
#define QX_STATUS_CODE_ROWS QX_MODEL_NAMED(QX_MODEL, STATUS_CODE_ROWS)
#define QX_STATUS_CODE_SIZE QX_MODEL_NAMED(QX_MODEL, STATUS_CODE_SIZE)
#define QX_STATUS_INFO_ROWS QX_MODEL_NAMED(QX_MODEL, STATUS_INFO_ROWS)
#define QX_STATUS_INFO_SIZE QX_MODEL_NAMED(QX_MODEL, STATUS_INFO_SIZE)
#define QX_MONITOR_SETTING_ROWS QX_MODEL_NAMED(QX_MODEL, MONITOR_SETTING_ROWS)
#define QX_MONITOR_SETTING_SIZE QX_MODEL_NAMED(QX_MODEL, MONITOR_SETTING_SIZE)
#define QX_PRINTER_BMP_ROWS QX_MODEL_NAMED(QX_MODEL, PRINTER_BMP_ROWS)
#define QX_PRINTER_BMP_SIZE QX_MODEL_NAMED(QX_MODEL, PRINTER_BMP_SIZE)
#define QX_MODEL_EXPORTS QX_MODEL_NAMED(QX_MODEL, EXPORTS)
#define QX_MODEL_EXPORT_COUNT QX_FAMILY_EXPORT_COUNT
#endif
