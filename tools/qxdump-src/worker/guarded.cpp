#include "worker/guarded.h"

#include <windows.h>

#include <cstring>

#include "protocol/protocol.h"

namespace qxdump {

namespace {

constexpr size_t page = 4096;
// Buffers alive at once: a copy call's buffer and its two integers.
const Guarded *live[4];

// Where a call's stack and buffers lie: far from the worker's own stack,
// heap and images, and above its stack (Wine takes an exception on a stack
// below the thread's own for an overflow).
constexpr uintptr_t stackPlace = 0x30000000;
constexpr size_t stackBytes = 256 * 1024;
constexpr uintptr_t bufferPlace = 0x30100000; // up to 1 MiB and its guard pages
constexpr uintptr_t integersPlace = 0x30300000;

// Below the call's stack, a guard page and room for the exception that
// touching it raises to be handled in (a stack overflow, as on a thread's
// own stack, where the system keeps such room).
constexpr size_t overflowRoom = 64 * 1024;
uint8_t *guardPage = nullptr;

// The call's stack, its guard page armed; null when its place is taken (the
// call then runs on the worker's own stack).
uint8_t *call_stack() {
    static uint8_t *stack = [] {
        auto *low = static_cast<uint8_t *>(VirtualAlloc(reinterpret_cast<void *>(stackPlace),
                                                        overflowRoom + page + stackBytes,
                                                        MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        guardPage = low ? low + overflowRoom : nullptr;
        return guardPage ? guardPage + page : nullptr;
    }();
    DWORD old = 0;
    if (stack && !VirtualProtect(guardPage, page, PAGE_READWRITE | PAGE_GUARD, &old))
        return nullptr;
    return stack;
}

} // namespace

bool in_call_stack_guard(uintptr_t address) {
    const auto guard = reinterpret_cast<uintptr_t>(guardPage);
    return guardPage && address >= guard && address < guard + page;
}

// No-access pages below the buffer's first page: a write there faults.
constexpr size_t lowPages = protocol::guardPages + 1;

Guarded::Guarded(uint32_t size, Place place) : size_(size) {
    dataPages_ = size ? (size + page - 1) / page : 1;
    const size_t total = (lowPages + dataPages_ + protocol::guardPages + 1) * page;
    void *fixed = reinterpret_cast<void *>(place == Place::Buffer ? bufferPlace : integersPlace);
    low_ = static_cast<uint8_t *>(
        VirtualAlloc(fixed, total, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (low_ == nullptr)
        low_ = static_cast<uint8_t *>(
            VirtualAlloc(nullptr, total, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (low_ == nullptr)
        return;
    std::memset(low_, protocol::pattern, total);
    base_ = low_ + lowPages * page;
    end_ = base_ + dataPages_ * page;
    DWORD old = 0;
    VirtualProtect(low_, lowPages * page, PAGE_NOACCESS, &old);
    VirtualProtect(end_, (protocol::guardPages + 1) * page, PAGE_NOACCESS, &old);
    for (auto &slot : live)
        if (slot == nullptr) {
            slot = this;
            break;
        }
}

Guarded::~Guarded() {
    for (auto &slot : live)
        if (slot == this)
            slot = nullptr;
    if (low_)
        VirtualFree(low_, 0, MEM_RELEASE);
}

uint32_t Guarded::before() const {
    uint32_t changed = 0;
    for (const uint8_t *p = base_; p < data(); ++p)
        changed += *p != protocol::pattern;
    return changed;
}

uint32_t Guarded::past() const {
    for (size_t g = protocol::guardPages; g-- > 0;) {
        if (!opened_[g])
            continue;
        const uint8_t *start = end_ + g * page;
        for (size_t i = page; i-- > 0;)
            if (start[i] != protocol::pattern)
                return static_cast<uint32_t>(g * page + i + 1);
    }
    return 0;
}

bool Guarded::open_guard(uintptr_t address) {
    for (const Guarded *c : live) {
        if (c == nullptr || c->base_ == nullptr)
            continue;
        auto start = reinterpret_cast<uintptr_t>(c->end_);
        if (address < start || address >= start + protocol::guardPages * page)
            continue;
        size_t g = (address - start) / page;
        DWORD old = 0;
        if (!VirtualProtect(c->end_ + g * page, page, PAGE_READWRITE, &old))
            return false;
        const_cast<Guarded *>(c)->opened_[g] = true;
        return true;
    }
    return false;
}

const Guarded *Guarded::beyond(uintptr_t address, uint32_t &past, bool &below) {
    for (const Guarded *c : live) {
        if (c == nullptr || c->base_ == nullptr)
            continue;
        auto start = reinterpret_cast<uintptr_t>(c->end_);
        if (address >= start && address < start + (protocol::guardPages + 1) * page) {
            past = static_cast<uint32_t>(address - start + 1);
            below = false;
            return c;
        }
        auto low = reinterpret_cast<uintptr_t>(c->low_);
        auto first = reinterpret_cast<uintptr_t>(c->data());
        if (address >= low && address < reinterpret_cast<uintptr_t>(c->base_)) {
            past = static_cast<uint32_t>(first - address);
            below = true;
            return c;
        }
    }
    return nullptr;
}

} // namespace qxdump

// The thunk keeps what it needs across the call in these, not on the stack
// or in registers the callee might spoil (the worker makes one call at a time).
extern "C" {
uint32_t qxdump_expected_esp, qxdump_saved_ebp, qxdump_callee, qxdump_after[6];
uint32_t qxdump_mxcsr = 0x1F80; // every SSE exception masked, round to nearest
}

// int qxdump_thunk(void *function, const uint32_t *args, uint32_t count, void *stackTop)
// stackTop null: the call runs on this stack.
asm(R"(
    .text
    .globl _qxdump_thunk
_qxdump_thunk:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%ebp), %eax
    testl %eax, %eax
    jz 1f
    movl %eax, %esp
1:  movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
3:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%edx,%ecx,4)
    jmp 3b
2:  movl %esp, _qxdump_expected_esp
    movl %ebp, _qxdump_saved_ebp
    movl 8(%ebp), %eax
    movl %eax, _qxdump_callee
    fninit
    ldmxcsr _qxdump_mxcsr
    xorps %xmm0, %xmm0
    xorps %xmm1, %xmm1
    xorps %xmm2, %xmm2
    xorps %xmm3, %xmm3
    xorps %xmm4, %xmm4
    xorps %xmm5, %xmm5
    xorps %xmm6, %xmm6
    xorps %xmm7, %xmm7
    pushl $0x202
    popfl
    movl $0xCDCDCDCD, %eax
    movl %eax, %ecx
    movl %eax, %edx
    movl $0x5EB05EB0, %ebx
    movl $0x5E515E51, %esi
    movl $0x5ED15ED1, %edi
    movl $0x5EBD5EBD, %ebp
    call *_qxdump_callee
    pushfl
    popl _qxdump_after+20
    cld
    movl %esp, _qxdump_after
    movl %ebx, _qxdump_after+4
    movl %esi, _qxdump_after+8
    movl %edi, _qxdump_after+12
    movl %ebp, _qxdump_after+16
    movl _qxdump_saved_ebp, %ebp
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" int qxdump_thunk(void *function, const uint32_t *args, uint32_t count, void *stackTop);

namespace qxdump {

CallTrace traced_call(void *function, const uint32_t *args, uint32_t count) {
    CallTrace trace{};
    uint8_t *stack = call_stack();
    if (stack)
        std::memset(stack, protocol::pattern, stackBytes);
    trace.result = qxdump_thunk(function, args, count, stack ? stack + stackBytes : nullptr);
    trace.popped = qxdump_after[0] - qxdump_expected_esp;
    trace.registers = (qxdump_after[1] != 0x5EB05EB0u ? 1 : 0) |
                      (qxdump_after[2] != 0x5E515E51u ? 2 : 0) |
                      (qxdump_after[3] != 0x5ED15ED1u ? 4 : 0) |
                      (qxdump_after[4] != 0x5EBD5EBDu ? 8 : 0) | (qxdump_after[5] & 0x400 ? 16 : 0);
    return trace;
}

} // namespace qxdump
