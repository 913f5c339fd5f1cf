// The one implementation of the two table-handing calling shapes.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace qx {

// A table as the getter hands it out: N bytes of C records, terminator
// row included where the table has one.
struct TableImage {
    const void *bytes;
    uint32_t size;
    int32_t rows;
};

template <typename Record, size_t Rows>
constexpr TableImage table_image(const Record (&records)[Rows]) {
    return {records, static_cast<uint32_t>(sizeof records), static_cast<int32_t>(Rows)};
}

// Null buffer: report N and C. Otherwise the declared size must be exactly
// N; any other value fails with nothing written. A null bufferSize or
// rowCount also fails with nothing written.
int serve_sized_table(const TableImage &image, void *buffer, uint32_t *bufferSize,
                      int32_t *rowCount);

// Copies a block of fixed size. A null buffer fails with nothing written.
int serve_fixed_block(const void *block, uint32_t size, void *buffer);

} // namespace qx
