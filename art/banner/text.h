// Text through pango with fixed font options, so rendering does not follow
// the machine's fontconfig preferences.
#pragma once

#include <cairo.h>

#include <string_view>

#include "core/image.h"

namespace art::banner {

inline constexpr const char *japanese_family = "Noto Sans CJK JP";

struct TextBox {
    double x, y, width, height; // ink extents, relative to the layout origin
};

struct Font {
    bool bold = false;
    double pixels = 12;
    double stretch = 1.0; // horizontal scale; < 1 condenses
    double letter_spacing = 0;
};

// Measures `text` as drawn with `font`.
TextBox measure_text(cairo_t *cr, const Font &font, std::string_view text);

// Draws `text` so that its ink box has its top left corner at (x, y).
void draw_text(cairo_t *cr, const Font &font, std::string_view text, double x, double y, Rgb colour);

// Draws `text` with its ink box centred on (cx, cy).
void draw_text_centred(cairo_t *cr, const Font &font, std::string_view text, double cx, double cy, Rgb colour);

} // namespace art::banner
