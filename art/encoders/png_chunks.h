// A PNG file written chunk by chunk, in exactly the order it is given:
// length, type, data, CRC-32 over type and data.
#pragma once

#include <string_view>

#include "encoders/bytes.h"
#include "encoders/palette.h"
#include "primitives/image.h"

namespace art {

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
// White point, then red, green and blue primaries, each x and y times 100000.
Bytes chrm(const uint32_t (&chromaticities)[8]);

// An 8-bit palette of `entries` colours: `palette`, then black.
Bytes plte(const Palette &palette, size_t entries);
// Alpha for `entries` palette entries: all opaque but `transparent`.
Bytes trns(size_t entries, size_t transparent);

// The image data before compression: every row behind filter byte 0
// (None), as suits palette images.
Bytes unfiltered_scanlines(const IndexedImage &image);

} // namespace art
