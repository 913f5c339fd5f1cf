// The model's single-number facts, the two bit-field helpers and the
// colour-code pairs: the smallest table, one pair per ink.
#include "qx_tbl07.h"

#include "protocol.h"

namespace {

// These two are values fixed at build time rather than literals, each in a
// variable of its own; volatile keeps the two getters from compiling to the
// same code even though both answer 1. GCC would put a volatile object in
// writable data, so it is placed in read-only data by name.
#define QX_READ_ONLY __attribute__((section(".rdata")))
QX_READ_ONLY constinit const volatile int32_t countryId = 1;
QX_READ_ONLY constinit const volatile int32_t paperPathInfoTypeId = 1;

// Rows in InkPosition order: BK, Y, M, C. No terminator.
constexpr QxCartColorCode cartColorCodes[] = {
    //  colorCode  colorOrder
    {1, 0}, // 0 BK
    {5, 3}, // 1 Y
    {4, 2}, // 2 M
    {3, 1}, // 3 C
};
static_assert(sizeof cartColorCodes == QX_CART_COLOR_CODE_SIZE);

} // namespace

extern "C" {

int GetPrinterTypeID() { return 705; }
int GetCountryID() { return countryId; }
int GetPaperPathInfoTypeID() { return paperPathInfoTypeId; }
int GetInkCount() { return 4; } // also GetInkCountMax, GetInkCountRemain
int RCALLCOLOR() { return 0xF; }
int GetInkGrayOut() { return 18; }

int GETW3RDPARTY(uint32_t value) { return static_cast<int>((value >> 8) & 0xF); }
int GETWRCMASK(uint32_t value) { return static_cast<int>(value & 0xF); } // also GETWREFILLED

int GetCartColorCode(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<cartColorCodes>(buffer, bufferSize, rowCount);
}

} // extern "C"
