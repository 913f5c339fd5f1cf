// The getters of the status road's three tables.
#include "model.h"
#include "protocol.h"

#include "status_road.h"

extern "C" {

// Each statusCode in these rows must key a row of statusInfo.
int GetStatusCode(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::statusCodes>(buffer, bufferSize, rowCount);
}

// Each row's pictureClass leads on to printerBitmaps.
int GetStatusInfo(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::statusInfo>(buffer, bufferSize, rowCount);
}

// Several rows may share a class; one with a nonzero bitmapId satisfies the build's check.
int GetPrinterBmpTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::printerBitmaps>(buffer, bufferSize, rowCount);
}

} // extern "C"
