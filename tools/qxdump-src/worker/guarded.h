// Buffers handed to the module's getters, in the worker: each ends where a
// run of no-access pages begins, lies above another, and is filled with a
// known pattern first, so a write even one byte past its declared size is
// seen, and measured, and one far below it faults.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxdump {

class Guarded {
public:
    // Each buffer of a call has a fixed place in memory (so that a getter
    // that reads its buffer's address reads the same every run), or, when
    // that place is taken, wherever the system puts it.
    enum class Place { Buffer, Integers };
    Guarded(uint32_t size, Place place); // size at most protocol::largestCopy
    ~Guarded();
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    uint8_t *data() const { return end_ - size_; }
    uint32_t size() const { return size_; }
    // Bytes before the buffer, in its first page, that no longer hold the pattern.
    uint32_t before() const;
    // How far past the end the last byte written lies (0: nothing written past it).
    uint32_t past() const;

    // For the exception handler: a write into the guard pages of a live
    // buffer opens that page and the write goes on (true); a touch of the
    // page after them gives where it lies past which buffer, and a touch of
    // the no-access pages below its first page how far before it.
    static bool open_guard(uintptr_t address);
    static const Guarded *beyond(uintptr_t address, uint32_t &past, bool &below);

private:
    uint8_t *low_ = nullptr;  // the no-access pages below the first page
    uint8_t *base_ = nullptr; // the buffer's first page
    uint8_t *end_ = nullptr; // one past the buffer; the guard pages start here
    size_t dataPages_ = 0;
    uint32_t size_ = 0;
    bool opened_[32] = {};
};

// Calls a cdecl function with `count` 32-bit arguments through a thunk that
// sees what the callee did to the stack and to the registers it must keep.
// The call runs in the same context every time: on a stack of its own at a
// fixed place, filled with the pattern, the arguments at its top; eax, ecx
// and edx holding the pattern, ebx, esi, edi and ebp fixed marks, the flags
// clear, the x87 unit reset and the SSE registers zero. So a getter that reads registers or stack it was never given reads
// the same garbage every run, and faults, if it does, at the same address.
struct CallTrace {
    int32_t result;
    uint32_t popped;    // bytes of arguments the callee removed
    uint32_t registers; // bit 0 ebx, 1 esi, 2 edi, 3 ebp: not preserved; 4: direction flag set
};
CallTrace traced_call(void *function, const uint32_t *args, uint32_t count);
// For the exception handler: the address lies in the guard page below the
// calls' stack, so the call overflowed it.
bool in_call_stack_guard(uintptr_t address);

} // namespace qxdump
