// The 28 exports as the protocol tests walk them (the contract table), the
// arguments that exercise the bit-field helpers, and a pointer type per
// calling shape.
#pragma once

#include "contract.h"
#include "qxtest.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace qxprotocol {

using ExportCase = QxContractExport;

inline constexpr auto &allExports = qx_contract;
inline constexpr size_t exportCount = QX_CONTRACT_COUNT;

// The largest table or block any export copies.
inline uint32_t largest_copy() {
    uint32_t largest = 0;
    for (const auto &e : allExports)
        largest = e.size > largest ? e.size : largest;
    return largest;
}

// Bit-field helper arguments that exercise every nibble.
inline constexpr uint32_t bitFieldArguments[] = {
    0x00000000u, 0xFFFFFFFFu, 0x00000F00u, 0xFFFFF0FFu, 0x0000000Fu,
    0xFFFFFFF0u, 0x12345678u, 0xA5A5A5A5u, 0x00000508u, 0x80000001u,
};

using ScalarFn = int(__cdecl *)();
using BitFieldFn = int(__cdecl *)(uint32_t);
using SizedFn = int(__cdecl *)(void *, uint32_t *, int32_t *);
using FixedFn = int(__cdecl *)(void *);

using qxtest::as;

} // namespace qxprotocol
