// Colours as the drawings name them. The sixteen standard colours are
// named here once (encoders/palette.cpp builds the standard table from these
// names, in its fixed order); a drawing's own colours are named beside it.
#pragma once

#include <cstdint>

namespace art {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
    friend auto operator<=>(const Rgb &, const Rgb &) = default;
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    Rgb rgb() const { return {r, g, b}; }
    friend bool operator==(const Rgba &, const Rgba &) = default;
};

// This colour, opaque.
constexpr Rgba opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }

// A transparent pixel: alpha 0, stored black wherever a format has no alpha.
constexpr Rgba transparent_pixel{0, 0, 0, 0};

// The standard sixteen.
constexpr Rgb black{0, 0, 0};
constexpr Rgb dark_red{128, 0, 0};
constexpr Rgb dark_green{0, 128, 0};
constexpr Rgb dark_yellow{128, 128, 0};
constexpr Rgb dark_blue{0, 0, 128};
constexpr Rgb dark_magenta{128, 0, 128};
constexpr Rgb dark_cyan{0, 128, 128};
constexpr Rgb light_grey{192, 192, 192};
constexpr Rgb dark_grey{128, 128, 128};
constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};
constexpr Rgb yellow{255, 255, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb magenta{255, 0, 255}; // also the key colour of gauges and cartridges
constexpr Rgb cyan{0, 255, 255};
constexpr Rgb white{255, 255, 255};

// The neutral grey of `level`, 0 (black) to 255 (white).
constexpr Rgb grey(int level) {
    return {static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level)};
}

// `t` of the way from `a` to `b`, each channel rounded.
constexpr Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

} // namespace art
