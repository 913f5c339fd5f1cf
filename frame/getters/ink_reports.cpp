// The getters of the ink condition and report tables.
#include "model.h"
#include "protocol.h"

#include "ink_reports.h"

extern "C" {

// The compile-time checks use a getter's name only in their messages, so naming the wrong table in
// one of these three bodies would still build.
int GetInkConditionIDTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkCondition>(buffer, bufferSize, rowCount);
}

int GetInkErrReportIDTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkErrReport>(buffer, bufferSize, rowCount);
}

int GetInkWrnReportIDTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<model::inkWrnReport>(buffer, bufferSize, rowCount);
}

} // extern "C"
