// A PNG file written chunk by chunk, in exactly the order it is given:
// length, type, data, CRC-32 over type and data.
#pragma once

#include <string_view>

#include "encoders/bytes_be.h"

namespace art::banner {

class PngFile {
public:
    PngFile();
    void chunk(std::string_view type, const Bytes &data);
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Data of the fixed-layout chunks.
Bytes ihdr_indexed8(uint32_t width, uint32_t height);
Bytes phys_per_metre(uint32_t x, uint32_t y);
Bytes gama(uint32_t gamma_times_100000);
Bytes iccp(std::string_view profile_name, const Bytes &zlib_profile);

} // namespace art::banner
