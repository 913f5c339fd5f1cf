// The getter of the monitor settings.
#include "model.h"
#include "protocol.h"

#include "monitor_settings.h"

extern "C" {

int GetMonitorSettingInfo(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::monitorSettings>(buffer, bufferSize, rowCount);
}

} // extern "C"
