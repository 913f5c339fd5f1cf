// The getters of the ink colour tables.
#include "model.h"
#include "table_getters.h"

#include "ink_colors.h"

#define QX_GETTERS_OF_ink_colors QX_THIS_HEADER

extern "C" {

QX_MODEL_TABLES(QX_SIZED_GETTER)

} // extern "C"
