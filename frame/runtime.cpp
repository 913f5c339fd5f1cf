// The module links no C runtime, yet compilers emit calls to memcpy and
// memset for their own copies (GCC at -O0, clang at any level). These are
// the only two they ask for. Not exported: the .def lists the exports.
#include <stddef.h>

#include "copy_bytes.h"

extern "C" void *memcpy(void *destination, const void *source, size_t count) {
    qx::copy_bytes(destination, source, static_cast<uint32_t>(count));
    return destination;
}

extern "C" void *memset(void *destination, int value, size_t count) {
    qx::fill_bytes(destination, static_cast<uint8_t>(value), static_cast<uint32_t>(count));
    return destination;
}
