// The scalar getters and bit-field helpers of the model, one function per
// entry point its lists name.
#include "model.h"

#include "model_constants.h"

namespace {

// GCC would put a volatile object in writable data, so a VARIABLE value is
// placed in read-only data by name; volatile keeps its getter reading it.
#define QX_READ_ONLY __attribute__((section(".rdata")))
#define QX_HELD_CONSTANT(entry, value)
#define QX_HELD_VARIABLE(entry, value) QX_READ_ONLY constinit const volatile int32_t entry##_value = value;
#define QX_SCALAR_DATA(entry, value, held) QX_HELD_##held(entry, value)
QX_MODEL_SCALARS(QX_SCALAR_DATA)

template <unsigned Shift, unsigned Width>
constexpr int bit_field(uint32_t value) {
    static_assert(Width >= 1 && Width <= 31 && Shift + Width <= 32, "a bit field lies within 32 bits");
    return static_cast<int>((value >> Shift) & ((uint32_t{1} << Width) - 1));
}

} // namespace

extern "C" {

#define QX_ANSWER_CONSTANT(entry, value) return value;
#define QX_ANSWER_VARIABLE(entry, value) return entry##_value;
#define QX_SCALAR_GETTER(entry, value, held) \
    int entry() { QX_ANSWER_##held(entry, value) }
QX_MODEL_SCALARS(QX_SCALAR_GETTER)

#define QX_BIT_FIELD_HELPER(entry, shift, width) \
    int entry(uint32_t value) { return bit_field<shift, width>(value); }
QX_MODEL_BIT_FIELDS(QX_BIT_FIELD_HELPER)

} // extern "C"
