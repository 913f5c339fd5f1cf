// The getters of the ink colour tables.
#include "model.h"
#include "protocol.h"

#include "ink_colors.h"

extern "C" {

// The arguments pass through unchanged and the result comes straight back, so how a call is judged
// and answered is decided in serve_sized_table alone.
int GetCartColorCode(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::cartColorCodes>(buffer, bufferSize, rowCount);
}

int GetInkStatusInfo(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkStatusInfo>(buffer, bufferSize, rowCount);
}

int GetColorNotifyTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::colorNotify>(buffer, bufferSize, rowCount);
}

// Serves csicCheck, a different array from the inkCsicCart table behind GetInkCsicCartTable.
int GetCsicCheck(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::csicCheck>(buffer, bufferSize, rowCount);
}

} // extern "C"
