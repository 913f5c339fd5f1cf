// A stand-in module: all 28 names of the family as separate functions that
// answer 0. The .def it is linked with decides which of them are exported.
#include <windows.h>

#include "qx_family.h"

#define STUB_SCALAR(name) int QX_CDECL name(void) { return 0; }
#define STUB_BITFIELD(name) int QX_CDECL name(uint32_t) { return 0; }
#define STUB_SIZED(name) int QX_CDECL name(void *, uint32_t *, int32_t *) { return 0; }
#define STUB_FIXED(name) int QX_CDECL name(void *) { return 0; }
#define STUB(ordinal, name, shape, record) STUB_##shape(name)

extern "C" {
QX_FAMILY_EXPORTS(STUB)

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
}
