#include "protocol.h"

#include "copy_bytes.h"

namespace qx {

int serve_sized_table(const TableImage &image, void *buffer, uint32_t *bufferSize,
                      int32_t *rowCount) {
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
    copy_bytes(buffer, image.bytes, image.size);
    *rowCount = image.rows;
    return 1;
}

int serve_fixed_block(const void *block, uint32_t size, void *buffer) {
    if (buffer == nullptr)
        return 0;
    copy_bytes(buffer, block, size);
    return 1;
}

} // namespace qx
