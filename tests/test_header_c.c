/* The public header compiled as C (built once per C standard by
 * header.cmake): layouts, constants, export list and function pointer
 * types checked against the running module. */
#include "tables_header_checks.h"

#ifndef QX_HEADER_TEST_NAME
#define QX_HEADER_TEST_NAME "header_c"
#endif

int main(int argc, char **argv) {
    return qx_run_header_checks(QX_HEADER_TEST_NAME, argc, argv);
}
