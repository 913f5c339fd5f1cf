// Calls a function with three 32-bit stack arguments and measures how many
// bytes of them the callee removed: 0 for the C calling convention (the
// caller cleans up), 12 for a callee that pops its three arguments
// (stdcall). The call is made in assembly because a compiler may restore
// ESP from a frame pointer or reserve argument space once per function,
// which would hide a callee that pops the wrong amount.
#pragma once

#include <cstdint>

namespace qxprotocol {

struct StackedCall {
    int result;
    uint32_t calleePopped;
};

inline StackedCall call_with_three_arguments(const void *function, uint32_t first,
                                              uint32_t second, uint32_t third) {
#if !defined(__i386__)
#error "the stack checks are written for 32-bit x86"
#endif
    const uint32_t arguments[3] = {first, second, third};
    int result;
    uint32_t remaining;
    // EDI is callee-saved in both conventions, so it carries ESP across the
    // call; ESP is then put back whatever the callee did to it.
    asm volatile("movl %%esp, %%edi\n\t"
                 "pushl 8(%[arguments])\n\t"
                 "pushl 4(%[arguments])\n\t"
                 "pushl (%[arguments])\n\t"
                 "call *%[function]\n\t"
                 "movl %%edi, %%ecx\n\t"
                 "subl %%esp, %%ecx\n\t"
                 "movl %%edi, %%esp\n\t"
                 : "=a"(result), "=c"(remaining)
                 : [function] "r"(function), [arguments] "r"(arguments)
                 : "edx", "edi", "memory", "cc");
    return {result, 12u - remaining};
}

} // namespace qxprotocol
