// The getters of the cartridge tables.
#include "model.h"
#include "protocol.h"

#include "cartridges.h"

extern "C" {

// The table is a template argument, so its type and size come from the array itself and no length
// has to be kept in step here.
int GetInkCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkCart>(buffer, bufferSize, rowCount);
}

int GetInkCsicCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkCsicCart>(buffer, bufferSize, rowCount);
}

// inkIOCartSx and inkIOCart are separate arrays, each checked against its own size and row count.
int GetInkIOCartSxTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkIOCartSx>(buffer, bufferSize, rowCount);
}

int GetInkIOCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkIOCart>(buffer, bufferSize, rowCount);
}

} // extern "C"
