// The family's compile-time checks of a model: its tables against the
// sizes its header promises a host, its export list against the family's,
// its scalar and bit-field entries against that list, and the references
// between tables that a host follows. A model that breaks one does not
// build; the message names what is broken. Nothing here emits code.
#include "model.h"
#include "model_tables.h"

#include "cartridges.h"
#include "fixed_blocks.h"
#include "ink_colors.h"
#include "ink_reports.h"
#include "model_constants.h"
#include "monitor_settings.h"
#include "status_road.h"

namespace {

#define QX_CHECK_TABLE(getter, header, rows, stem)                                   \
    static_assert(sizeof(model::rows) == (QX_##stem##_SIZE), #getter ": table size");    \
    static_assert(qx::rows_of(model::rows) == (QX_##stem##_ROWS), #getter ": row count");
QX_MODEL_TABLES(QX_CHECK_TABLE)
#define QX_CHECK_BLOCK(getter, header, variable, stem) \
    static_assert(sizeof model::variable == QX_##stem##_SIZE);
QX_MODEL_BLOCKS(QX_CHECK_BLOCK)

// ---- The export list -------------------------------------------------------

enum Shape { SCALAR, BITFIELD, SIZED, FIXED };

struct Export {
    int ordinal;
    const char *name;
    const char *entry;
    Shape shape;
};

constexpr bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

#define QX_FAMILY_ROW(ordinal, name, shape, type) {ordinal, #name, #name, shape},
constexpr Export family[] = {QX_FAMILY_EXPORTS(QX_FAMILY_ROW)};
#define QX_MODEL_ROW(ordinal, name, entry, shape) {ordinal, #name, #entry, shape},
constexpr Export declared[] = {QX_MODEL_EXPORTS(QX_MODEL_ROW)};

static_assert(qx::rows_of(declared) == qx::rows_of(family) &&
                  qx::rows_of(declared) == QX_MODEL_EXPORT_COUNT,
              "export list: the family has 28 exports");

constexpr bool familyExports() {
    for (size_t i = 0; i < qx::rows_of(family); ++i)
        if (declared[i].ordinal != family[i].ordinal || !same(declared[i].name, family[i].name) ||
            declared[i].shape != family[i].shape)
            return false;
    return true;
}
static_assert(familyExports(), "export list: not the family's ordinals, names and shapes in order");

constexpr const Export *declaredExport(const char *name) {
    for (const Export &e : declared)
        if (same(e.name, name))
            return &e;
    return nullptr;
}

constexpr bool isEntry(const Export &e) { return same(e.entry, e.name); }

// A shared entry point is an export of the same shape that is its own
// entry; the table getters are the frame's, one entry point each.
constexpr bool entriesWellFormed() {
    for (const Export &e : declared) {
        const Export *entry = declaredExport(e.entry);
        if (entry == nullptr || !isEntry(*entry) || entry->shape != e.shape)
            return false;
        if ((e.shape == SIZED || e.shape == FIXED) && !isEntry(e))
            return false;
    }
    return true;
}
static_assert(entriesWellFormed(),
              "export list: an entry point must be an export of the same shape naming itself, "
              "and every table getter its own");

// The model's scalar and bit-field lists name exactly the entry points of
// their shape, once each.
template <size_t Count>
constexpr bool namesEntriesOf(const char *const (&names)[Count], Shape shape) {
    size_t entries = 0;
    for (const Export &e : declared)
        if (e.shape == shape && isEntry(e))
            ++entries;
    if (entries != Count)
        return false;
    for (size_t i = 0; i < Count; ++i) {
        const Export *e = declaredExport(names[i]);
        if (e == nullptr || e->shape != shape || !isEntry(*e))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (same(names[i], names[j]))
                return false;
    }
    return true;
}
#define QX_SCALAR_NAME(entry, value, held) #entry,
constexpr const char *scalarEntries[] = {QX_MODEL_SCALARS(QX_SCALAR_NAME)};
static_assert(namesEntriesOf(scalarEntries, SCALAR),
              "scalar entries: QX_MODEL_SCALARS must name each scalar entry point of the export list once");
#define QX_BIT_FIELD_NAME(entry, shift, width) #entry,
constexpr const char *bitFieldEntries[] = {QX_MODEL_BIT_FIELDS(QX_BIT_FIELD_NAME)};
static_assert(namesEntriesOf(bitFieldEntries, BITFIELD),
              "bit-field entries: QX_MODEL_BIT_FIELDS must name each bit-field entry point of the export list once");

// ---- References a host follows ---------------------------------------------

// A row check names the first row that breaks it: the check is a template
// instantiated with that row, which the compiler's message shows
// ("statusInfoRow<1>"), -1 where every row keeps it.

// Every status code that a status code row yields keys a status
// information row. The check is named by the code, which an author looks
// up in both tables, and by the row that yields it first
// ("statusCodeKeysNoInfoRow<99, 4>": code 99, status code row 4).
struct UnkeyedStatusCode {
    int32_t code;
    int row; // -1: every yielded code keys a row
};
constexpr UnkeyedStatusCode firstUnkeyedStatusCode() {
    for (size_t row = 0; row < qx::rows_of(model::statusCodes); ++row)
        if (!qx::some_row(model::statusInfo, [&](const QxStatusInfo &info) {
                return info.statusCode == model::statusCodes[row].statusCode;
            }))
            return {model::statusCodes[row].statusCode, static_cast<int>(row)};
    return {0, -1};
}
template <int32_t Code, int Row> struct statusCodeKeysNoInfoRow {
    static_assert(Row == -1, "a yielded status code keys no status information row "
                             "(the code and the status code row yielding it, as in "
                             "statusCodeKeysNoInfoRow<CODE, ROW>)");
};
template struct statusCodeKeysNoInfoRow<firstUnkeyedStatusCode().code,
                                        firstUnkeyedStatusCode().row>;
QX_ROW_FOLDER(statusCodes, firstUnkeyedStatusCode().row);

// Every picture class that a status information row names has a printer
// picture row that names a bitmap (a terminator row, class 0, names none).
constexpr int firstUnpicturedStatusInfoRow() {
    for (size_t row = 0; row < qx::rows_of(model::statusInfo); ++row)
        if (!qx::some_row(model::printerBitmaps, [&](const QxPrinterBmp &picture) {
                return picture.pictureClass == model::statusInfo[row].pictureClass &&
                       picture.bitmapId != 0;
            }))
            return static_cast<int>(row);
    return -1;
}
template <int Row> struct statusInfoRow {
    static_assert(Row == -1, "a picture class has no printer picture row "
                             "(the class of status information row N, as in statusInfoRow<N>)");
};
template struct statusInfoRow<firstUnpicturedStatusInfoRow()>;
QX_ROW_FOLDER(statusInfo, firstUnpicturedStatusInfoRow());

// The host finds a notification-area picture under setting 1004.
static_assert(qx::some_row(model::monitorSettings,
                           [](const QxMonitorSetting &setting) { return setting.settingId == 1004; }),
              "the monitor setting table has no setting 1004");

} // namespace
