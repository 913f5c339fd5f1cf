// Pixel buffers the drawings work in: rows top first, x from the left, as
// every picture is described. Encoders flip to bottom-up themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitives/colours.h"

namespace art {

// True-colour picture (alpha used only where a format carries it).
struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Rgba &at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Rgba &at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Palette-indexed picture.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;

    IndexedImage() = default;
    IndexedImage(int w, int h, uint8_t fill = 0) : width(w), height(h), indices(size_t(w) * h, fill) {}
    uint8_t &at(int x, int y) { return indices[size_t(y) * width + x]; }
    uint8_t at(int x, int y) const { return indices[size_t(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

} // namespace art
