// The one implementation of the two table-handing calling shapes. It is a
// template over the table so that each getter compiles to the protocol over
// its own constants: one body of code, no second call for a size query.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "copy_bytes.h"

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

// The copy path, out of line: it needs the string-copy registers, and the
// size query should not pay for saving them. Its five arguments give every
// getter a stack frame (sub/add on esp), which make bench shows costs the
// size query nothing: it runs as fast as a hand-written path of three tests
// and two stores with no frame at all. A three-argument helper taking the
// image by one pointer and reached by a tail jump was measured too: GCC 12
// then saves a register on every path and the copy loads its size through
// the pointer, a cycle more per size query and 10% more per copy.
int copy_table(void *buffer, const void *bytes, uint32_t size, int32_t *rowCount, int32_t rows);

// Null buffer: report N and C. Otherwise the declared size must be exactly
// N; any other value fails with nothing written. A null bufferSize or
// rowCount also fails with nothing written.
template <const auto &Records>
inline int serve_sized_table(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    constexpr TableImage image = table_image(Records);
    if (bufferSize == nullptr || rowCount == nullptr)
        return 0;
    if (buffer == nullptr) {
        *bufferSize = image.size;
        *rowCount = image.rows;
        return 1;
    }
    // An exact-match token, not a capacity: a larger buffer fails too.
    if (*bufferSize != image.size)
        return 0;
    return copy_table(buffer, image.bytes, image.size, rowCount, image.rows);
}

// Copies a block of fixed size. A null buffer fails with nothing written.
inline int serve_fixed_block(const void *block, uint32_t size, void *buffer) {
    if (buffer == nullptr)
        return 0;
    copy_bytes(buffer, block, size);
    return 1;
}

} // namespace qx
