// The getters of the cartridge tables.
#include "model.h"
#include "table_getters.h"

#include "cartridges.h"

#define QX_GETTERS_OF_cartridges QX_THIS_HEADER

extern "C" {

QX_MODEL_TABLES(QX_SIZED_GETTER)

} // extern "C"
