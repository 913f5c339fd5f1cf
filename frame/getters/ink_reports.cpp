// The getters of the ink condition and report tables.
#include "model.h"
#include "table_getters.h"

#include "ink_reports.h"

#define QX_GETTERS_OF_ink_reports QX_THIS_HEADER

extern "C" {

QX_MODEL_TABLES(QX_SIZED_GETTER)

} // extern "C"
