/*
 * Packs rows of palette indices into runs of a count byte and pixel nibbles, and unpacks such a
 * stream again. Indices must be 0 to 15, since two share a byte. put_row() picks the kind of run
 * from the lengths run_at() finds; the decoder accepts only the escapes the encoder writes, and
 * checks that every row comes out at full width and that the stream stops right after its end
 * mark.
 */
#include "encoders/rle4.h"

#include "program/fail.h"

namespace art {

namespace {

// A run's length is stored in one byte; 600 equal pixels become runs of 255, 255 and 90.
constexpr int max_run = 255;

// Length of the one-colour run starting at x.
int run_at(const uint8_t *row, int width, int x) {
    int n = 1;
    while (x + n < width && n < max_run && row[x + n] == row[x])
        ++n;
    return n;
}

void put_encoded(Bytes &out, const uint8_t *pixels, int n) {
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(pixels[0] << 4 | pixels[0]));
}

void put_absolute(Bytes &out, const uint8_t *pixels, int n) {
    // Values 0, 1 and 2 after a zero byte are escapes, so `n` must be at least 3.
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(n));
    const size_t start = out.size();
    for (int i = 0; i < n; i += 2)
        out.push_back(static_cast<uint8_t>(pixels[i] << 4 | (i + 1 < n ? pixels[i + 1] : 0)));
    // Absolute data fills whole 16-bit words: 5 pixels take 3 bytes and one pad byte, 7 take 4 and
    // none.
    if ((out.size() - start) % 2)
        out.push_back(0);
}

void put_row(Bytes &out, const uint8_t *row, int width, Rle4Runs runs) {
    for (int x = 0; x < width;) {
        int lone = 0;
        // run_at() is 1 where the next pixel differs: 1 2 3 4 4 gives three lone pixels and then a
        // run, while 1 2 3 3 gives only two, too few for an absolute run.
        if (runs == Rle4Runs::lone_pixels_absolute)
            while (x + lone < width && lone < max_run && run_at(row, width, x + lone) == 1)
                ++lone;
        if (lone >= 3) {
            put_absolute(out, row + x, lone);
            x += lone;
        } else {
            const int n = run_at(row, width, x);
            put_encoded(out, row + x, n);
            x += n;
        }
    }
    out.push_back(0);
    out.push_back(0);
}

} // namespace

Bytes rle4_encode(const IndexedImage &image, Rle4Runs runs) {
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y)
        put_row(out, &image.indices[size_t(y) * image.width], image.width, runs);
    out.push_back(0);
    out.push_back(1);
    return out;
}

IndexedImage rle4_decode(int width, int height, const Bytes &stream, const char *what,
                         Rle4Stats *stats) {
    IndexedImage image(width, height);
    Rle4Stats counted;
    size_t at = 0;
    auto next = [&]() -> uint8_t {
        if (at >= stream.size())
            fail("%s: RLE4 stream ends early at byte %zu", what, at);
        return stream[at++];
    };
    for (int y = height - 1; y >= 0; --y) {
        int x = 0;
        for (;;) {
            const uint8_t count = next();
            const uint8_t value = next();
            if (count == 0 && value == 0)
                break;
            // The pair 0, 0 was caught above, which leaves end of bitmap (1) and delta (2).
            if (count == 0 && value < 3)
                fail("%s: RLE4 stream holds an escape other than end of line at byte %zu", what, at - 2);
            const int n = count != 0 ? count : value;
            if (x + n > width)
                fail("%s: RLE4 stream runs past the end of a row at byte %zu", what, at - 2);
            if (count != 0) {
                for (int i = 0; i < n; ++i)
                    image.at(x + i, y) = i % 2 ? value & 0x0F : value >> 4;
                ++counted.encoded_runs;
            } else {
                uint8_t packed = 0;
                for (int i = 0; i < n; ++i) {
                    if (i % 2 == 0)
                        packed = next();
                    image.at(x + i, y) = i % 2 ? packed & 0x0F : packed >> 4;
                }
                // Skips the pad byte that put_absolute() adds when the number of data bytes, (n +
                // 1) / 2, is odd.
                if ((n + 1) / 2 % 2)
                    next();
                ++counted.absolute_runs;
            }
            x += n;
        }
        if (x != width)
            fail("%s: RLE4 stream has a row shorter than the picture at byte %zu", what, at - 2);
    }
    // The || operator reads the two bytes in order; `at` must then equal the stream's size, so
    // trailing bytes are refused too.
    if (next() != 0 || next() != 1 || at != stream.size())
        fail("%s: RLE4 stream does not end with end of bitmap at byte %zu", what, at);
    if (stats)
        *stats = counted;
    return image;
}

} // namespace art
