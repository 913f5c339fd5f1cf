// Cartridge identifiers. Three per-ink tables of one shape and one table
// naming no ink; all four share the terminator row -1, 17, 0, -1.
#include "qx_tbl07.h"

#include "protocol.h"
#include "table_checks.h"

namespace {

// A row that names no ink: colorIndex 17, colorCode 0, inkPosition -1.
constexpr QxCartridge noInk(int32_t cartridgeId) { return {cartridgeId, 17, 0, -1}; }
constexpr QxCartridge terminator = noInk(-1);

// Per-ink rows: colorIndex is colorCode - 1.
constexpr QxCartridge inkCart[] = {
    // cartridgeId colorIndex colorCode inkPosition
    {4150, 0, 1, 0}, // 0 BK
    {4151, 4, 5, 1}, // 1 Y
    {4152, 3, 4, 2}, // 2 M
    {4153, 2, 3, 3}, // 3 C
    terminator,
};
QX_CHECK_TABLE(inkCart, QX_INK_CART_SIZE, QX_INK_CART_ROWS);

constexpr QxCartridge inkCsicCart[] = {
    {30665, 0, 1, 0}, // 0 BK
    {30666, 4, 5, 1}, // 1 Y
    {30667, 3, 4, 2}, // 2 M
    {30668, 2, 3, 3}, // 3 C
    terminator,
};
QX_CHECK_TABLE(inkCsicCart, QX_INK_CART_SIZE, QX_INK_CART_ROWS);

constexpr QxCartridge inkIOCartSx[] = {
    {31400, 0, 1, 0}, // 0 BK
    {31401, 4, 5, 1}, // 1 Y
    {31402, 3, 4, 2}, // 2 M
    {31403, 2, 3, 3}, // 3 C
    terminator,
};
QX_CHECK_TABLE(inkIOCartSx, QX_INK_CART_SIZE, QX_INK_CART_ROWS);

// The same row twice, as the host expects it.
constexpr QxCartridge inkIOCart[] = {
    noInk(31398),
    noInk(31398),
    terminator,
};
QX_CHECK_TABLE(inkIOCart, QX_INK_IO_CART_SIZE, QX_INK_IO_CART_ROWS);

} // namespace

extern "C" {

int GetInkCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<inkCart>(buffer, bufferSize, rowCount);
}

int GetInkCsicCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<inkCsicCart>(buffer, bufferSize, rowCount);
}

int GetInkIOCartSxTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<inkIOCartSx>(buffer, bufferSize, rowCount);
}

int GetInkIOCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return qx::serve_sized_table<inkIOCart>(buffer, bufferSize, rowCount);
}

} // extern "C"
