// One line of text through pango with fixed font options (grey
// anti-aliasing, slight hinting, unhinted metrics), so that rendering does
// not follow the machine's fontconfig or desktop preferences. Each drawing
// checks its fonts with require_font() first.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "primitives/image.h"

namespace art {

struct Font {
    const char *family = nullptr; // as pango is given it, e.g. "Noto Sans CJK JP"
    bool bold = false;
    double pixels = 12;   // absolute size
    double stretch = 1.0; // horizontal scale; < 1 condenses
    double letter_spacing = 0;
};

// The box the glyphs cover (pango's ink extents), relative to the layout
// origin.
struct TextBox {
    double x, y, width, height;
};

// A layout of `text` for `cr` as it is transformed now; `font.stretch` is
// left to the caller. Release it with g_object_unref().
PangoLayout *text_layout(cairo_t *cr, const Font &font, std::string_view text);

// Measures `text` as drawn with `font`.
TextBox measure_text(cairo_t *cr, const Font &font, std::string_view text);

// Draws `text` so that its glyph box has its top left corner at (x, y).
void draw_text(cairo_t *cr, const Font &font, std::string_view text, double x, double y, Rgb colour);

enum class Centring {
    exact,        // the glyph box as measured
    whole_pixels, // the glyph box rounded out to whole pixels; `font.stretch` must be 1
};

// Draws `text` with its glyph box centred on (cx, cy), so that a digit sits
// in the middle of its circle whatever its shape.
void draw_text_centred(cairo_t *cr, const Font &font, std::string_view text, double cx, double cy, Rgb colour,
                       Centring centring = Centring::exact);

} // namespace art
