// Banner 17541: the low-ink reminder, a 575 x 120 indexed-colour PNG whose
// every chunk has a fixed size, the whole file 29307 bytes.
#include <cstdio>

#include "banner/scene.h"
#include "encoders/exact_zlib.h"
#include "encoders/png_chunks.h"
#include "encoders/quantise.h"
#include "encoders/srgb_profile.h"
#include "primitives/fonts.h"
#include "program/fail.h"
#include "program/registry.h"

namespace art::banner {
namespace {

constexpr size_t file_size = 29307;
constexpr size_t iccp_size = 2617, idat_size = 25492;
constexpr size_t palette_entries = 256;
constexpr uint8_t transparent_entry = 255; // in the palette, used by no pixel

// 21 characters: with the profile at zlib level 9 (2594 bytes), the name,
// its terminator and the method byte fill the chunk's 2617 bytes.
constexpr std::string_view profile_name = "Standard sRGB profile";

// sRGB's white point and primaries, times 100000, as cHRM stores them.
constexpr uint32_t chromaticities[8] = {31269, 32899, 63999, 33001, 30000, 60000, 15000, 5999};
constexpr uint32_t gamma_45454 = 45454;
constexpr uint32_t pixels_per_metre = 2835; // 72 per inch

void expect_size(const char *what, size_t got, size_t expected) {
    if (got != expected)
        fail("banner: %s is %zu bytes, expected %zu", what, got, expected);
}

// Every entry below the transparent one is used; the named colours stay
// exact and the quantiser fills the rest.
IndexedImage reduce_to_palette(const Image &picture, Palette &palette) {
    const QuantiseRequest request{
        .colours = transparent_entry,
        .table_size = transparent_entry,
        .fixed = {ground_white, ground_shade, under_blue, tag_red, number_grey, rule_grey,
                  ink_cyan, ink_magenta, ink_yellow, ink_black},
    };
    Quantised quantised = quantise(picture, request, "banner");
    palette = std::move(quantised.table);
    return std::move(quantised.image);
}

void draw_banner(Output &output) {
    require_font("Noto Sans CJK JP", "NotoSansCJK-Regular.ttc");
    require_font("Noto Sans CJK JP:bold", "NotoSansCJK-Bold.ttc");

    const Image picture = draw_scene();
    Palette palette;
    const IndexedImage indexed = reduce_to_palette(picture, palette);
    if (palette.size() > transparent_entry)
        fail("banner: %zu palette entries used, expected %d at most", palette.size(), transparent_entry);

    const Bytes raw = unfiltered_scanlines(indexed);
    const std::optional<Bytes> idat = zlib_of_size(raw, idat_size);
    if (!idat)
        fail("banner: no exact packing of the image data into %zu bytes (%zu at level 9)", idat_size,
             zlib_level9(raw).size());

    const Bytes iccp_data = iccp(profile_name, zlib_level9(srgb_iec61966_profile()));
    expect_size("iCCP", iccp_data.size(), iccp_size);

    PngFile png;
    png.chunk("IHDR", ihdr_indexed8(banner_width, banner_height));
    png.chunk("pHYs", phys_per_metre(pixels_per_metre, pixels_per_metre));
    png.chunk("iCCP", iccp_data);
    png.chunk("gAMA", gama(gamma_45454));
    png.chunk("cHRM", chrm(chromaticities));
    png.chunk("PLTE", plte(palette, palette_entries));
    png.chunk("tRNS", trns(palette_entries, transparent_entry));
    png.chunk("IDAT", *idat);
    png.chunk("IEND", {});
    expect_size("banner PNG", png.bytes().size(), file_size);

    output.file("banner/17541.png", png.bytes());
    std::fprintf(stderr, "qxart: banner: %zu palette entries used, image data %zu bytes at level 9 -> %zu\n",
                 palette.size(), zlib_level9(raw).size(), idat->size());
}

} // namespace
} // namespace art::banner

ART_FAMILY(banner, "the low-ink reminder banner 17541, a PNG file", art::banner::draw_banner);
