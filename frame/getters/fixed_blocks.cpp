// The getters of the two fixed blocks, copied whole with no size or row
// count.
#include "model.h"
#include "table_getters.h"

#include "fixed_blocks.h"

#define QX_GETTERS_OF_fixed_blocks QX_THIS_HEADER

extern "C" {

QX_MODEL_BLOCKS(QX_FIXED_GETTER)

} // extern "C"
