// Baselines: calls of the module's shapes that do nothing, compiled apart so
// the compiler cannot see through them.
#include <cstdint>

extern "C" {

__attribute__((noinline)) int emptySizedTable(void *, uint32_t *, int32_t *) { return 1; }
__attribute__((noinline)) int emptyScalar() { return 1; }

}
