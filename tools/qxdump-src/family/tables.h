// The tables and blocks of the family, described field by field over the
// record structs of the public header.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "qx_family.h"


namespace qxdump {

// One field of one record, ready to print.
struct Cell {
    enum class Kind { Integer, Mask64, List, Label } kind = Kind::Integer;
    int64_t integer = 0;           // Integer
    uint64_t mask = 0;             // Mask64: printed in hex
    std::vector<int64_t> list;     // List: array fields
    bool hexList = false;          // List printed as hex bytes (detail)
    std::vector<uint16_t> units;   // Label: UTF-16 code units of the field
    std::wstring text() const;     // Label: the units up to the first NUL
};

struct Column {
    const char *name;
    const char *type; // the member's C type, an array's of its elements
    uint32_t count;   // an array's elements; 0 for a member of one value
    std::function<Cell(const uint8_t *record)> read;
};

// The fixed-width types the records are made of, by the header's names.
template <typename T> constexpr const char *c_type_name() {
    if constexpr (std::is_same_v<T, int8_t>)
        return "int8_t";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "uint8_t";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "int16_t";
    else if constexpr (std::is_same_v<T, uint16_t>)
        return "uint16_t";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int32_t";
    else if constexpr (std::is_same_v<T, uint32_t>)
        return "uint32_t";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "int64_t";
    else if constexpr (std::is_same_v<T, uint64_t>)
        return "uint64_t";
    else
        static_assert(sizeof(T) == 0, "a record member of a type the document cannot name");
}

inline Cell to_cell(uint64_t value) {
    Cell cell;
    cell.kind = Cell::Kind::Mask64;
    cell.mask = value;
    return cell;
}
template <typename T>
    requires(std::is_integral_v<T> && sizeof(T) <= 4)
Cell to_cell(T value) {
    Cell cell;
    cell.integer = value;
    return cell;
}
template <size_t K> Cell to_cell(const uint8_t (&bytes)[K]) {
    Cell cell;
    cell.kind = Cell::Kind::List;
    cell.hexList = true;
    cell.list.assign(bytes, bytes + K);
    return cell;
}
template <size_t K> Cell to_cell(const int32_t (&values)[K]) {
    Cell cell;
    cell.kind = Cell::Kind::List;
    cell.list.assign(values, values + K);
    return cell;
}
template <size_t K> Cell to_cell(const uint16_t (&units)[K]) {
    Cell cell;
    cell.kind = Cell::Kind::Label;
    cell.units.assign(units, units + K);
    return cell;
}

// A column read from a member of a record struct; the record is copied out
// of the byte image first, so the image needs no alignment.
template <typename Record, typename Member>
Column column(const char *name, Member Record::*member) {
    return {name, c_type_name<std::remove_extent_t<Member>>(),
            static_cast<uint32_t>(std::extent_v<Member>), [member](const uint8_t *bytes) {
                Record record;
                std::memcpy(&record, bytes, sizeof record);
                return to_cell(record.*member);
            }};
}

struct TableLayout {
    const char *getter;
    const char *record;  // the header's struct
    uint32_t recordSize; // its size, the header's QX_..._RECORD
    std::vector<Column> columns;
    // The columns that tell a reader which row it is: what the host looks
    // a row up by, or what the row is about. A row's number alone says
    // little once rows are added or removed.
    std::vector<const char *> keyFields;
};

struct BlockLayout {
    const char *getter;
    const char *record; // the header's struct
    uint32_t size;      // its size, the header's QX_..._SIZE
    std::vector<Column> columns;
};

// All 15 sized tables and both fixed blocks, in ordinal order.
const std::vector<TableLayout> &table_layouts();
const std::vector<BlockLayout> &block_layouts();

// Where a model folder states a table or a block (frame/model_tables.h).
struct ModelPlace {
    const char *getter;
    const char *file;     // the folder's header tables/FILE.h
    const char *name;     // the table's array, the block's variable
    const char *sizeStem; // of its size names: QX_<STEM>_SIZE, a table's QX_<STEM>_ROWS
};

// In the order a model folder states them.
const std::vector<ModelPlace> &model_tables();
const std::vector<ModelPlace> &model_blocks();

// What the two protocol calls gave.
struct TableRead {
    int queryResult = 0;
    uint32_t size = 0;     // N from the size query
    int32_t rows = 0;      // C from the size query
    int copyResult = 0;
    int32_t copiedRows = 0; // C from the copy call
    std::vector<uint8_t> image;
    std::string problem;   // empty when every call behaved
};

// Whole records of the image, decoded as Record (a header struct).
template <typename Record> std::vector<Record> records(const TableRead &table) {
    std::vector<Record> result(table.image.size() / sizeof(Record));
    if (!result.empty())
        std::memcpy(result.data(), table.image.data(), result.size() * sizeof(Record));
    return result;
}

} // namespace qxdump
