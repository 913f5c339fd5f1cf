// Byte copy without a C runtime. "rep movsb" is the fast string copy on
// every x86 since the Pentium Pro and costs no code to keep in step with
// the compiler's own memcpy expansion.
#pragma once

#include <stdint.h>

namespace qx {

inline void copy_bytes(void *destination, const void *source, uint32_t count) {
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
}

inline void fill_bytes(void *destination, uint8_t value, uint32_t count) {
    asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
}

} // namespace qx
