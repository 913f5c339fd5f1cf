/*
 * Describes the family's records as columns that read their fields from raw bytes, and says which
 * getter hands over which record. The record_columns specializations list the columns by hand;
 * table_layouts() and block_layouts() expand the header's export list, keep the entries of one
 * shape and attach columns and size. model_tables() and model_blocks() come from
 * frame/model_tables.h instead, and static_asserts compare the getter names of both sources. Each
 * of these lists is built on its first call and kept.
 */
#include "family/tables.h"

#include <cstddef>

#include "common/text.h"
#include "frame/model_tables.h"

namespace qxdump {

std::wstring Cell::text() const {
    std::wstring result;
    // A field filled to its end has no NUL; then all its units are taken.
    for (uint16_t unit : units) {
        if (unit == 0)
            break;
        result += static_cast<wchar_t>(unit);
    }
    return result;
}

namespace {

// One token gives both the printed name and the member pointer, so a member renamed in the header
// fails to compile here until its column follows.
#define QXDUMP_COLUMN(Record, field) column(#field, &Record::field)

// Each record struct's columns in the header's order, and for a table's
// record the columns that tell a reader which row it is.
struct RecordColumns {
    std::vector<Column> columns;
    // Plain strings, unlike the columns: when a member is renamed, its key must be changed by hand
    // to match.
    std::vector<const char *> keyFields;
};

// Left without a body, so a sized or fixed record in the export list needs a specialization below
// before the program builds.
template <typename Record> RecordColumns record_columns();

template <> RecordColumns record_columns<QxCartColorCode>() {
    using R = QxCartColorCode;
    return {{QXDUMP_COLUMN(R, colorCode), QXDUMP_COLUMN(R, colorOrder)}, {"colorCode"}};
}
template <> RecordColumns record_columns<QxColorNotify>() {
    using R = QxColorNotify;
    // Filler and reserved members are listed like the others, so what the module holds there can
    // be shown as well.
    return {{QXDUMP_COLUMN(R, inkPosition), QXDUMP_COLUMN(R, colorOrder),
             QXDUMP_COLUMN(R, colorCode), QXDUMP_COLUMN(R, filler0),
             QXDUMP_COLUMN(R, pairedColorOrder), QXDUMP_COLUMN(R, colorRank)},
            {"inkPosition"}};
}
template <> RecordColumns record_columns<QxCsicCheck>() {
    using R = QxCsicCheck;
    return {{QXDUMP_COLUMN(R, inkBit), QXDUMP_COLUMN(R, inkPosition),
             QXDUMP_COLUMN(R, checkIndex)},
            {"inkPosition"}};
}
template <> RecordColumns record_columns<QxCartridge>() {
    using R = QxCartridge;
    return {{QXDUMP_COLUMN(R, cartridgeId), QXDUMP_COLUMN(R, colorIndex),
             QXDUMP_COLUMN(R, colorCode), QXDUMP_COLUMN(R, inkPosition)},
            {"cartridgeId"}};
}
template <> RecordColumns record_columns<QxInkCondition>() {
    using R = QxInkCondition;
    return {{QXDUMP_COLUMN(R, inkId), QXDUMP_COLUMN(R, codeA), QXDUMP_COLUMN(R, codeB),
             QXDUMP_COLUMN(R, codeC), QXDUMP_COLUMN(R, inkCode)},
            {"inkId"}};
}
template <> RecordColumns record_columns<QxInkReport>() {
    using R = QxInkReport;
    // The one record with two key columns: a row is told by both together.
    return {{QXDUMP_COLUMN(R, conditionMask), QXDUMP_COLUMN(R, inkId),
             QXDUMP_COLUMN(R, reportCode), QXDUMP_COLUMN(R, flagA), QXDUMP_COLUMN(R, flagB),
             QXDUMP_COLUMN(R, flagC), QXDUMP_COLUMN(R, reserved1)},
            {"conditionMask", "inkId"}};
}
template <> RecordColumns record_columns<QxInkStatusInfo>() {
    using R = QxInkStatusInfo;
    return {{QXDUMP_COLUMN(R, colorCode), QXDUMP_COLUMN(R, label)}, {"colorCode"}};
}
template <> RecordColumns record_columns<QxMonitorSetting>() {
    using R = QxMonitorSetting;
    return {{QXDUMP_COLUMN(R, settingId), QXDUMP_COLUMN(R, settingValue)}, {"settingId"}};
}
template <> RecordColumns record_columns<QxPrinterBmp>() {
    using R = QxPrinterBmp;
    return {{QXDUMP_COLUMN(R, pictureClass), QXDUMP_COLUMN(R, bitmapId),
             QXDUMP_COLUMN(R, pictureValue), QXDUMP_COLUMN(R, reserved1),
             QXDUMP_COLUMN(R, reserved2)},
            {"pictureClass"}};
}
template <> RecordColumns record_columns<QxStatusCode>() {
    using R = QxStatusCode;
    return {{QXDUMP_COLUMN(R, key0), QXDUMP_COLUMN(R, key1), QXDUMP_COLUMN(R, key2),
             QXDUMP_COLUMN(R, key3), QXDUMP_COLUMN(R, key4), QXDUMP_COLUMN(R, key5),
             QXDUMP_COLUMN(R, reserved1), QXDUMP_COLUMN(R, detail),
             QXDUMP_COLUMN(R, statusCode), QXDUMP_COLUMN(R, reserved2)},
            {"statusCode"}};
}
template <> RecordColumns record_columns<QxStatusInfo>() {
    using R = QxStatusInfo;
    return {{QXDUMP_COLUMN(R, group), QXDUMP_COLUMN(R, statusCode), QXDUMP_COLUMN(R, kindA),
             QXDUMP_COLUMN(R, kindB), QXDUMP_COLUMN(R, numberA), QXDUMP_COLUMN(R, numberB),
             QXDUMP_COLUMN(R, pictureClass), QXDUMP_COLUMN(R, valueA),
             QXDUMP_COLUMN(R, valueB), QXDUMP_COLUMN(R, reserved1),
             QXDUMP_COLUMN(R, reserved2), QXDUMP_COLUMN(R, numberC),
             QXDUMP_COLUMN(R, numberD)},
            {"statusCode"}};
}
template <> RecordColumns record_columns<QxCheckBeforePrinting>() {
    using R = QxCheckBeforePrinting;
    // The key list is empty; block_layout() takes only the columns, so keys count just for a
    // table's record.
    return {{QXDUMP_COLUMN(R, checkCount), QXDUMP_COLUMN(R, checkValues)}, {}};
}
template <> RecordColumns record_columns<QxCompileSw>() {
    using R = QxCompileSw;
    return {{QXDUMP_COLUMN(R, switchValues)}, {}};
}

// The two names are kept as pointers, so they must outlive the layout; the macros below pass
// string literals. The size is sizeof, which includes any padding in the struct.
template <typename Record> TableLayout table_layout(const char *getter, const char *record) {
    RecordColumns r = record_columns<Record>();
    return {getter, record, static_cast<uint32_t>(sizeof(Record)), std::move(r.columns),
            std::move(r.keyFields)};
}

// Same as table_layout() for a block, which has no rows to tell apart: the key fields are left
// behind.
template <typename Block> BlockLayout block_layout(const char *getter, const char *record) {
    return {getter, record, static_cast<uint32_t>(sizeof(Block)), record_columns<Block>().columns};
}

} // namespace

// Which getter hands over which record is the export list's.
// QXDUMP_<SHAPE>_<shape>(...): what it is given where the two are one shape.
#define QXDUMP_KEEP(...) __VA_ARGS__
// For a SIZED entry, QXDUMP_SIZED_##shape becomes QXDUMP_SIZED_SIZED, which is KEEP, and the
// element stays with its trailing comma. For a SCALAR entry it becomes DROP and both vanish, so
// the list stays well formed and no layout is asked for that entry's record. A new shape word
// needs a line in both groups.
#define QXDUMP_DROP(...)
#define QXDUMP_SIZED_SIZED QXDUMP_KEEP
#define QXDUMP_SIZED_FIXED QXDUMP_DROP
#define QXDUMP_SIZED_SCALAR QXDUMP_DROP
#define QXDUMP_SIZED_BITFIELD QXDUMP_DROP
#define QXDUMP_FIXED_SIZED QXDUMP_DROP
#define QXDUMP_FIXED_FIXED QXDUMP_KEEP
#define QXDUMP_FIXED_SCALAR QXDUMP_DROP
#define QXDUMP_FIXED_BITFIELD QXDUMP_DROP

const std::vector<TableLayout> &table_layouts() {
// The element holds commas of its own, which is why KEEP and DROP are variadic.
#define QXDUMP_TABLE(ordinal, name, shape, record) \
    QXDUMP_SIZED_##shape(table_layout<record>(#name, #record), )
    static const std::vector<TableLayout> layouts = {QX_FAMILY_EXPORTS(QXDUMP_TABLE)};
    return layouts;
}

const std::vector<BlockLayout> &block_layouts() {
// The same export list passed through the FIXED group, so an entry lands in the tables, in the
// blocks or in neither.
#define QXDUMP_BLOCK(ordinal, name, shape, record) \
    QXDUMP_FIXED_##shape(block_layout<record>(#name, #record), )
    static const std::vector<BlockLayout> layouts = {QX_FAMILY_EXPORTS(QXDUMP_BLOCK)};
    return layouts;
}

namespace {

// std::strcmp cannot be used in a static_assert, hence this constexpr loop. It stops at the first
// difference or at the end of both; "ab" and "abc" stop at NUL against 'c' and differ.
constexpr bool same_text(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The same names, each once, in any order.
template <size_t Count, size_t Placed>
constexpr bool same_names(const char *const (&names)[Count], const char *const (&placed)[Placed]) {
    if (Count != Placed)
        return false;
    for (const char *name : placed) {
        size_t found = 0;
        for (const char *other : names)
            found += same_text(name, other);
        if (found != 1)
            return false;
    }
    return true;
}

#define QXDUMP_TABLE_NAME(ordinal, name, shape, record) QXDUMP_SIZED_##shape(#name, )
#define QXDUMP_BLOCK_NAME(ordinal, name, shape, record) QXDUMP_FIXED_##shape(#name, )
#define QXDUMP_PLACED_NAME(getter, file, name, stem) #getter,
// Names alone, in constexpr arrays, because the vectors of table_layouts() and block_layouts()
// exist only at run time and a static_assert cannot read them.
constexpr const char *familyTables[] = {QX_FAMILY_EXPORTS(QXDUMP_TABLE_NAME)};
constexpr const char *placedTables[] = {QX_MODEL_TABLES(QXDUMP_PLACED_NAME)};
constexpr const char *familyBlocks[] = {QX_FAMILY_EXPORTS(QXDUMP_BLOCK_NAME)};
constexpr const char *placedBlocks[] = {QX_MODEL_BLOCKS(QXDUMP_PLACED_NAME)};
static_assert(same_names(familyTables, placedTables),
              "frame/model_tables.h places each sized table of the family once");
static_assert(same_names(familyBlocks, placedBlocks),
              "frame/model_tables.h places each fixed block of the family once");

} // namespace

// The order must be that of ModelPlace's fields: all four are strings, so a swapped pair would
// still compile.
#define QXDUMP_PLACE(getter, file, name, stem) {#getter, #file, #name, #stem},

// These follow the order of frame/model_tables.h, while table_layouts() follows the export list;
// match entries of the two by getter, not by index.
const std::vector<ModelPlace> &model_tables() {
    static const std::vector<ModelPlace> places = {QX_MODEL_TABLES(QXDUMP_PLACE)};
    return places;
}

const std::vector<ModelPlace> &model_blocks() {
    static const std::vector<ModelPlace> places = {QX_MODEL_BLOCKS(QXDUMP_PLACE)};
    return places;
}

} // namespace qxdump
