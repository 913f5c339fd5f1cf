// The getters of the status road's three tables.
#include "model.h"
#include "table_getters.h"

#include "status_road.h"

#define QX_GETTERS_OF_status_road QX_THIS_HEADER

extern "C" {

QX_MODEL_TABLES(QX_SIZED_GETTER)

} // extern "C"
