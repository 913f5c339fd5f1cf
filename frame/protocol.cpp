/*
 * Finishes a table copy after serve_sized_table has checked the pointers and size.
 */
#include "protocol.h"

namespace qx {

int copy_table(void *buffer, const void *bytes, uint32_t size, int32_t *rowCount, int32_t rows) {
    copy_bytes(buffer, bytes, size);
    *rowCount = rows;
    return 1;
}

} // namespace qx
