// The standard sRGB IEC61966-2.1 display profile (ICC version 2.1, 3144
// bytes, perceptual intent), generated from its published structure.
#pragma once

#include "encoders/bytes.h"

namespace art {

inline constexpr size_t srgb_profile_size = 3144;

// Byte-identical to the widely shipped profile of that name; its published
// checksums are CRC-32 0x182EA552 and Adler-32 0xF784F3FB.
Bytes srgb_iec61966_profile();

} // namespace art
