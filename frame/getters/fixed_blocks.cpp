// The getters of the two fixed blocks, copied whole with no size or row
// count.
#include "model.h"
#include "protocol.h"

#include "fixed_blocks.h"

extern "C" {

int GetCheckBeforePrintingTable(void *buffer) {
    return qx::serve_fixed_block(&model::checkBeforePrinting, sizeof model::checkBeforePrinting, buffer);
}

int GetCompileSw(void *buffer) {
    return qx::serve_fixed_block(&model::compileSw, sizeof model::compileSw, buffer);
}

} // extern "C"
