#include "protocol.h"

namespace qx {

int copy_table(void *buffer, const TableImage *image, int32_t *rowCount) {
    copy_bytes(buffer, image->bytes, image->size);
    *rowCount = image->rows;
    return 1;
}

} // namespace qx
