// The platform's 4-bit run-length encoding (BI_RLE4), written and read back
// byte-exact. Rows go bottom first; every row ends with the end-of-line
// escape (0, 0) and the picture with end-of-bitmap (0, 1). No deltas are
// written, so every pixel is in the stream.
#pragma once

#include "encoders/bmp.h"
#include "primitives/image.h"

namespace art {

enum class Rle4Runs {
    // One-colour encoded runs only: the length is then 2 per run, plus 2
    // per row, plus 2, and follows from the picture alone.
    encoded_only,
    // One-colour encoded runs, except that three or more pixels in a row,
    // each unlike both neighbours, go into one absolute run (where an
    // encoded run would spend two bytes on a single pixel).
    lone_pixels_absolute,
};

Bytes rle4_encode(const IndexedImage &image, Rle4Runs runs);

// What a stream holds, for the program's own check of what it wrote.
struct Rle4Stats {
    int encoded_runs = 0;
    int absolute_runs = 0;
};

// Decodes a stream of the structure above; stops the run, naming `what`,
// on anything else (deltas, rows of the wrong width, a missing end).
IndexedImage rle4_decode(int width, int height, const Bytes &stream, const char *what,
                         Rle4Stats *stats = nullptr);

} // namespace art
