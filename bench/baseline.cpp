// Baselines: calls of the module's shapes that do nothing, and the plain
// copies a copy call is held against. Compiled apart, and called through
// pointers, so the compiler cannot see through them.
#include <cstdint>

namespace {

// An unrolled vector loop, four registers per step, as a hand-written
// memcpy does; the last register's worth is copied again from the end,
// overlapping, so any count of at least one register needs no byte loop.
// Always inlined, so it is compiled for the instruction set of its caller.
template <unsigned Width>
__attribute__((always_inline)) inline void copyUnrolled(void *destination, const void *source,
                                                        uint32_t count) {
    typedef char Register __attribute__((vector_size(Width)));
    auto *to = static_cast<char *>(destination);
    auto *from = static_cast<const char *>(source);
    // By reference: a vector passed by value would change the ABI.
    const auto load = [&](Register &r, uint32_t at) { __builtin_memcpy(&r, from + at, Width); };
    const auto store = [&](uint32_t at, const Register &r) { __builtin_memcpy(to + at, &r, Width); };
    Register a, b, c, d;
    uint32_t done = 0;
    for (; done + 4 * Width <= count; done += 4 * Width) {
        load(a, done);
        load(b, done + Width);
        load(c, done + 2 * Width);
        load(d, done + 3 * Width);
        store(done, a);
        store(done + Width, b);
        store(done + 2 * Width, c);
        store(done + 3 * Width, d);
    }
    for (; done + Width <= count; done += Width) {
        load(a, done);
        store(done, a);
    }
    if (done < count) {
        load(a, count - Width);
        store(count - Width, a);
    }
}

} // namespace

extern "C" {

__attribute__((noinline)) int emptySizedTable(void *, uint32_t *, int32_t *) { return 1; }

// The least a size query of the protocol can do: test its three pointers
// and store N and C.
__attribute__((noinline)) int leastSizeAnswer(void *buffer, uint32_t *size, int32_t *rows) {
    if (size == nullptr || rows == nullptr || buffer != nullptr)
        return 0;
    *size = 1768;
    *rows = 34;
    return 1;
}
__attribute__((noinline)) int emptyScalar() { return 1; }

// What the module itself does: the fast string copy.
__attribute__((noinline)) void copyRepMovsb(void *destination, const void *source, uint32_t count) {
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
}

// Four bytes at a time, then the tail.
__attribute__((noinline)) void copyRepMovsd(void *destination, const void *source, uint32_t count) {
    uint32_t words = count / 4, tail = count % 4;
    asm volatile("rep movsl\n\tmov %3, %%ecx\n\trep movsb"
                 : "+D"(destination), "+S"(source), "+c"(words)
                 : "r"(tail)
                 : "memory");
}

__attribute__((noinline, target("sse2"))) void copySse2(void *destination, const void *source,
                                                       uint32_t count) {
    copyUnrolled<16>(destination, source, count);
}

// Only called where the processor has AVX.
__attribute__((noinline, target("avx"))) void copyAvx(void *destination, const void *source,
                                                     uint32_t count) {
    copyUnrolled<32>(destination, source, count);
}

} // extern "C"
