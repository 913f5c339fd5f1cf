// The public header compiled as C++ (C++11, the oldest mode it supports):
// the same checks as from C, plus what only C++ can ask of the types.
#include "tables_header_checks.h"

#include <type_traits>

namespace {

// A host copies tables straight into arrays of these records.
#define QX_COPYABLE_RECORD(type, size)                                          \
    static_assert(std::is_standard_layout<type>::value &&                       \
                      std::is_trivially_copyable<type>::value && sizeof(type) == (size), \
                  #type " is not a plain record of " #size " bytes");
QX_EXPECTED_RECORDS(QX_COPYABLE_RECORD)
#undef QX_COPYABLE_RECORD

// Each prototype has exactly the type that holds its shape.
#define QX_PROTOTYPE_TYPE(ordinal, name, entry, shape)                             \
    static_assert(std::is_same<decltype(&name), QX_SHAPE_TYPE_##shape>::value,     \
                  #name " is not declared as its shape's pointer type");
QX_MODEL_EXPORTS(QX_PROTOTYPE_TYPE)
#undef QX_PROTOTYPE_TYPE

static_assert(std::is_signed<decltype(QxStatusCode::key0)>::value &&
                  std::is_unsigned<decltype(QxInkReport::conditionMask)>::value &&
                  std::is_unsigned<decltype(QxColorNotify::colorCode)>::value,
              "field signedness");

} // namespace

int main(int argc, char **argv) {
    return qx_run_header_checks("header_cpp", argc, argv);
}
