// QX_TBL09's own values as a host receives them: the cartridge table, whose
// black cartridge is this model's (4190), written out by hand.
#include "qxtest.h"

#include QX_MODEL_HEADER

#include <cstdint>

namespace {

// GetInkCartTable: cartridgeId, colorIndex, colorCode, inkPosition, each a
// little-endian 32-bit integer, then the terminator row -1, 17, 0, -1.
const uint8_t inkCart[] = {
    0x5E, 0x10, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, // 4190 BK
    0x37, 0x10, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, // 4151 Y
    0x38, 0x10, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, // 4152 M
    0x39, 0x10, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, // 4153 C
    0xFF, 0xFF, 0xFF, 0xFF, 17, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
};

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    auto fn = module.get<QxSizedTableGetter>("GetInkCartTable");
    uint8_t buffer[sizeof inkCart] = {};
    uint32_t size = sizeof inkCart;
    int32_t rows = 0;
    if (ok(fn != nullptr, "GetInkCartTable does not resolve") &&
        ok(fn(buffer, &size, &rows) == 1, "GetInkCartTable: a copy of %u bytes fails", size)) {
        ok(rows == 5, "GetInkCartTable gives %d rows, expected 5", rows);
        ok_bytes(buffer, inkCart, sizeof inkCart, "GetInkCartTable");
    }
    return qxtest::finish("values");
}
