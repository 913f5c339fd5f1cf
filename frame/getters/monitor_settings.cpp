// The getter of the monitor settings.
#include "model.h"
#include "table_getters.h"

#include "monitor_settings.h"

#define QX_GETTERS_OF_monitor_settings QX_THIS_HEADER

extern "C" {

QX_MODEL_TABLES(QX_SIZED_GETTER)

} // extern "C"
